// The user interface of the desktop application: message boxes, questions
// and file dialogs with Qt, pending events processed by Qt's event loop,
// the input checking window, and a run's progress shown in the progress
// and result chart windows.
#pragma once

#include <QPointer>
#include <chrono>
#include <vector>

#include "app/window_set.h"
#include "common/user_interface.h"

class QWidget;

namespace vema {

class ProcessState;

class WindowsUi : public UserInterface {
 public:
  WindowsUi() = default;

  // The windows and the process state must outlive this object.
  void attach(const WindowSet& windows, ProcessState& state);
  // The window a run hides at its start and shows again at its end.
  void set_run_owner(QWidget* owner) { run_owner_ = owner; }
  bool run_active() const { return run_active_; }
  // A run ended by an exception: the progress window goes and the window
  // that started the run comes back.
  void abandon_run();

  void message(const std::string& text) override;
  bool ask(const std::string& text) override;
  std::optional<std::string> open_file(const FileDialogRequest& request) override;
  std::optional<std::string> save_file(const FileDialogRequest& request) override;
  std::optional<SaveFileChoice> save_file_choice(const FileDialogRequest& request) override;
  void process_events() override;
  // Handles pending input when kEventInterval has passed since it last did.
  void process_events_now_and_then() override;
  void review_input_check(InputCheckSession& session) override;
  void run_progress(RunEvent event, const RunStatus& status) override;

 protected:
  // The window message boxes and dialogs belong to: the window the planner
  // works in (the active one, or when none is, as after a dialog has just
  // closed, the one that had the focus last and is still shown).
  QWidget* dialog_parent() const;

 private:
  // How often a loop of very short steps handles input: often enough for
  // the "Stop" button and the clock, seldom enough to cost the loop little.
  static constexpr std::chrono::milliseconds kEventInterval{50};

  // The progress window goes, the side windows close (the chart window
  // too when asked) and the window that started the run comes back.
  void end_progress(bool close_chart);
  void finish_run(const RunStatus& status);

  // The windows that had the focus, the latest first.
  std::vector<QPointer<QWidget>> recently_active_;
  WindowSet windows_;
  ProcessState* state_ = nullptr;
  QWidget* run_owner_ = nullptr;
  bool run_active_ = false;
  std::chrono::steady_clock::time_point events_handled_{};
};

}  // namespace vema
