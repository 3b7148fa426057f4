// Helpers shared by the window tests.
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "app/application.h"
#include "fixed_clock.h"
#include "gui/scripted_windows_ui.h"

class QWidget;

namespace vema::testing {

// Saves a PNG of the window as <folder>/<name>.png when the environment
// variable VEMA_SCREENSHOTS names a folder; does nothing otherwise.
void save_screenshot(QWidget* window, const QString& name);

// The same for the whole screen (meaningful under a real display), once
// freshly shown windows have had a moment to appear.
void save_desktop_screenshot(const QString& name);

// The path of a file in the source tree, e.g. "examples/small_shop.sif".
QString source_path(const QString& relative);

// The path of a bundled example, e.g. "busy_shop.sif".
std::string example_path(const char* name);

// Writes a released schedule file of busy_shop.sif with a random schedule
// (seed 5) as the given path; the path, or empty when it failed.
std::string write_released_busy_shop(const std::string& path);

// Shows the window, brings it to the front and waits until it is active.
void show_active(QWidget& window);

// Clicks the widget through the window system, as the planner's mouse does:
// a window that a modal one blocks takes no click.
void click_through_window(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);

// Runs `action` from the event loop once `ready` holds (checked every few
// milliseconds), e.g. inside a modal window that a click is about to open.
void when_ready(std::function<bool()> ready, std::function<void()> action);

// The base of the tests that drive the whole application: a scripted user
// interface, a fixed clock, and a fresh temporary folder as the program
// folder. The test calls start_application() from init() and
// stop_application() from cleanup().
class ApplicationTest : public QObject {
 protected:
  void start_application();
  // Ends the application before the clock and the folder it uses.
  void stop_application();
  // Reads a bundled example into the application's problem and publishes a
  // starting schedule of the given method.
  void load_example(const char* name, int method = 1);
  // Loads a problem file through the scheduler window's "Load" button.
  void load_in_scheduler(const std::string& path);
  // Shows the results window and waits until it is on screen.
  void show_results();
  // Closes the results window if it is open, with no scripted answers left.
  void close_results();

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FixedClock> clock_;
  std::unique_ptr<Application> app_;
  ScriptedWindowsUi* ui_ = nullptr;
};

}  // namespace vema::testing
