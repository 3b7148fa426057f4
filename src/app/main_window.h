// The main window: an empty client area under the menu that opens the
// working windows. Closing it ends the application.
#pragma once

#include <QMainWindow>
#include <optional>
#include <string>

#include "app/window_set.h"

namespace vema {

class ProcessState;
class WindowsUi;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The set, the state and the interface must outlive the window.
  MainWindow(const WindowSet& windows, ProcessState& state, WindowsUi& ui);

  // The menu actions.
  void open_scheduler();
  void open_rescheduler();
  void open_generator();
  void open_about();
  // Opens a file given from outside (the command line, the desktop's "open
  // with"): a released schedule (.rsf) in the rescheduler window, any other
  // file in the scheduler window, each loading it as its Load button loads
  // a chosen file.
  void open_file(const std::string& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The scheduler and rescheduler windows, loading the file first when one
  // is given.
  void open_scheduler_loading(const std::optional<std::string>& file);
  void open_rescheduler_loading(const std::optional<std::string>& file);

  const WindowSet& windows_;
  ProcessState& state_;
  WindowsUi& ui_;
};

}  // namespace vema
