/*
 * Helpers shared by the GUI tests. Screenshots are saved only when VEMA_SCREENSHOTS names a
 * folder, and paths are resolved against the source tree. A released plan file can be built from
 * an example with a fixed seed, and there are helpers to activate windows, click through the
 * window system and run an action once a condition holds. The ApplicationTest fixture methods
 * start an Application on a temporary program folder with a fixed clock, load examples and open or
 * close the results window. start_application must come before the other fixture calls, and
 * stop_application undoes it in reverse order.
 */
#include "gui/gui_test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <fstream>

#include "problem/input_reader.h"
#include "schedule/schedule_file.h"
#include "search/search_solution.h"
#include "search/starting_schedules.h"
#include "search/windows/scheduler_window.h"
#include "viewer/windows/results_window.h"

namespace vema::testing {

// Returns silently when no folder is set or the window is null; processEvents lets pending paints
// finish before the grab.
void save_screenshot(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("VEMA_SCREENSHOTS");
  if (folder.isEmpty() || window == nullptr) return;
  QDir().mkpath(folder);
  QApplication::processEvents();
  // Under a real display the frame is included; offscreen grabs the contents.
  window->grab().save(QDir(folder).filePath(name + ".png"));
}

// Grabs the whole primary screen; it is skipped when there is no primary screen.
void save_desktop_screenshot(const QString& name) {
  const QString folder = qEnvironmentVariable("VEMA_SCREENSHOTS");
  if (folder.isEmpty()) return;
  // Lets freshly shown windows reach the screen first.
  QTest::qWait(100);
  QDir().mkpath(folder);
  if (QScreen* screen = QApplication::primaryScreen()) {
    screen->grabWindow(0).save(QDir(folder).filePath(name + ".png"));
  }
}

// VEMA_SOURCE_DIR is a compile-time macro naming the source tree.
QString source_path(const QString& relative) {
  return QDir(QStringLiteral(VEMA_SOURCE_DIR)).filePath(relative);
}

std::string example_path(const char* name) {
  return source_path(QStringLiteral("examples/") + QLatin1String(name)).toStdString();
}

// Gives the path on success and an empty string if loading the example or writing the file fails.
// The fixed clock and seed 5 make the random assignment repeat on every run, and export_arrays
// fills p.J_A and p.M_wload, which the schedule is built from.
std::string write_released_busy_shop(const std::string& path) {
  ScriptedUi quiet;
  Problem p;
  if (load_input_file(p, quiet, example_path("busy_shop.sif")) != kLoadDone) return {};
  FixedClock clock;
  Random rng(clock);
  rng.set_fixed_seed(5);
  SearchSolution s(p.N_Order, p.N_Job, p.N_Machine);
  s.random_assignment(p, rng);
  s.export_arrays(p.J_A, p.M_wload);
  SCH schedule;
  schedule.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, p.J_A, p.M_wload);
  if (write_released_schedule_file(path, schedule, p) != kFileDone) return {};
  return path;
}

// QVERIFY inside a helper returns only from the helper, so a failure here is recorded but the
// calling test goes on.
void show_active(QWidget& window) {
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Clicks on the top-level window's handle at the widget's centre, mapped into that window's
// coordinates, so the click arrives the way the window system delivers it.
void click_through_window(QWidget* widget, Qt::MouseButton button) {
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), button, {}, widget->mapTo(top, widget->rect().center()));
}

// The timer is heap-allocated and deletes itself once it is done. It checks ready every 5 ms and
// runs action only if ready turned true before the deadline.
void when_ready(std::function<bool()> ready, std::function<void()> action) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  // What is not ready within this time never will be: the test has failed
  // and goes on without the action.
  const QDeadlineTimer deadline(10000);
  QObject::connect(poll, &QTimer::timeout, poll,
                   [poll, deadline, ready = std::move(ready), action = std::move(action)] {
                     const bool now = ready();
                     if (!now && !deadline.hasExpired()) return;
                     poll->stop();
                     poll->deleteLater();
                     if (now) action();
                   });
  poll->start();
}

// The clock is created before the Application, which is given only a raw pointer to it. The
// program folder is the temporary directory, so the files the windows save land there.
void ApplicationTest::start_application() {
  dir_ = std::make_unique<QTemporaryDir>();
  clock_ = std::make_unique<FixedClock>();
  auto ui = std::make_unique<ScriptedWindowsUi>();
  ui_ = ui.get();
  app_ = std::make_unique<Application>(std::move(ui), clock_.get());
  app_->state().program_folder = dir_->path().toStdString();
}

// The application goes first, because it holds the clock pointer and works in the temporary
// folder.
void ApplicationTest::stop_application() {
  app_.reset();
  clock_.reset();
  dir_.reset();
}

// Reads the example straight into the problem, bypassing the windows, then builds a starting
// schedule with the given method.
void ApplicationTest::load_example(const char* name, int method) {
  std::ifstream in(example_path(name), std::ios::binary);
  QVERIFY(read_input(in, app_->problem()));
  generate_starting_schedule(method, app_->problem(), app_->state(), app_->random());
}

// The path is queued for the scripted file chooser before Load is clicked; the button's text has
// two spaces, as written.
void ApplicationTest::load_in_scheduler(const std::string& path) {
  SchedulerWindow& scheduler = *app_->windows().scheduler;
  ui_->paths.push_back(path);
  scheduler.button(QStringLiteral("Load  Input data from file"))->click();
  QCOMPARE(scheduler.status_label()->text(), QStringLiteral("Input data loaded."));
}

void ApplicationTest::show_results() {
  ResultsWindow& results = *app_->windows().results;
  results.show_results();
  QVERIFY(QTest::qWaitForWindowExposed(&results));
}

// Scripted answers left over from the test are cleared before the close, so that the close cannot
// use them.
void ApplicationTest::close_results() {
  if (app_ && app_->windows().results->isVisible()) {
    ui_->answers.clear();
    app_->windows().results->close();
  }
}

}  // namespace vema::testing
