// The command line's user interface: messages and check reports go to
// standard error, questions are answered from the terminal or by a fixed
// answer given on the command line, and a running search shows a live
// progress line when standard error is a terminal: its step and clock (with
// the best values when the run shows objectives), or "iteration i/N" for a
// run that counts iterations (the performance test).
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "common/user_interface.h"
#include "problem/input_checker.h"

namespace vema {
class ProcessState;
}

namespace vema::cli {

class TerminalUi : public UserInterface {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;

  // answer: the fixed answer to every question, or none to ask on the
  // terminal. now: the clock of the time limit and the progress line.
  explicit TerminalUi(std::ostream& err, std::optional<bool> answer = std::nullopt,
                      Now now = std::chrono::steady_clock::now)
      : err_(err), answer_(answer), now_(std::move(now)) {}

  void message(const std::string& text) override;
  bool ask(const std::string& text) override;
  std::optional<std::string> open_file(const FileDialogRequest& request) override;
  std::optional<std::string> save_file(const FileDialogRequest& request) override;
  void process_events() override;
  void review_input_check(InputCheckSession& session) override;
  void run_progress(RunEvent event, const RunStatus& status) override;

  // Lets Ctrl-C and the time limit reach a running search through state.
  // A time limit of 0 minutes means none. A run stopped by its time limit
  // asks nothing: the terminal says "time limit reached" in place of the
  // stop question and the stop message.
  void watch_run(ProcessState* state, int time_limit_minutes, bool live_progress);

  // How the watched run ended: "completed", "time limit" or "stopped" (an
  // interrupt), as --json reports it.
  std::string end_reason() const;

 private:
  enum class StopCause { kNone, kInterrupt, kTimeLimit };
  void request_stop(StopCause cause);

  void draw_progress(const RunStatus& status, bool force);
  // Ends an open progress line.
  void close_line();

  std::ostream& err_;
  std::optional<bool> answer_;
  Now now_;
  ProcessState* state_ = nullptr;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  int time_limit_minutes_ = 0;
  StopCause stop_cause_ = StopCause::kNone;
  bool limit_reported_ = false;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::time_point last_draw_{};
  bool live_ = false;
  bool line_open_ = false;
};

// Prints "Error list:", the errors, "Warning list:", the warnings, one a line.
void print_check_lists(std::ostream& out, const InputCheckLists& lists);

// Installs a handler for SIGINT and SIGTERM that only records the interrupt:
// a running search then stops at its next step and still writes its best
// schedule and its log.
void catch_interrupts();
bool interrupted();

}  // namespace vema::cli
