/*
 * Connects a search run to the terminal. watch_run points the interface at a ProcessState and sets
 * up its deadlines. process_events, called again and again during the run, turns Ctrl-C, the time
 * limit and the budget from stop_after into a stop request on that state. run_progress redraws one
 * progress line on standard error that overwrites itself. Messages and questions first end any
 * open progress line, so their text never lands after the carriage return. The first recorded stop
 * cause decides what message says, and end_reason reports how the run ended.
 */
#include "cli/terminal_ui.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "problem/input_check_session.h"
#include "search/process_state.h"

namespace vema::cli {
namespace {

// A volatile sig_atomic_t is the type a signal handler may write. The flag is never reset, so once
// it is set, every later process_events requests a stop.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

}  // namespace

void catch_interrupts() {
  std::signal(SIGINT, on_interrupt);
  std::signal(SIGTERM, on_interrupt);
}
bool interrupted() { return g_interrupted != 0; }

void print_check_lists(std::ostream& out, const InputCheckLists& lists) {
  out << "Error list:\n";
  for (const std::string& e : lists.errors) out << e << '\n';
  out << "Warning list:\n";
  for (const std::string& w : lists.warnings) out << w << '\n';
}

void TerminalUi::close_line() {
  // Only a drawn progress line is open; without this check, every message would add a blank line.
  if (!line_open_) return;
  err_ << '\n';
  line_open_ = false;
}

void TerminalUi::message(const std::string& text) {
  close_line();
  // The run's stop message ("Process stopped!") right after a stop by the
  // time limit: the terminal says why instead.
  if (stops_on_its_own() && !limit_reported_ && state_ != nullptr && state_->status.stopped) {
    limit_reported_ = true;
    // The first recorded cause decides the wording: a budget stop names --seconds, and any other
    // cause names the minutes given to watch_run.
    if (stop_cause_ == StopCause::kBudget) {
      err_ << "vema: time budget (--seconds) reached; the best schedule so far is kept"
           << std::endl;
    } else {
      err_ << "vema: time limit reached (" << time_limit_minutes_
           << (time_limit_minutes_ == 1 ? " minute" : " minutes")
           << "); the best schedule so far is kept" << std::endl;
    }
    return;
  }
  err_ << text << std::endl;
}

bool TerminalUi::ask(const std::string& text) {
  close_line();
  // A stop by the time limit needs no confirmation.
  if (stops_on_its_own() && state_ != nullptr && state_->stop_requested) {
    return true;
  }
  // A fixed answer is echoed next to the question, so the output shows what was chosen.
  if (answer_) {
    err_ << "Question: " << text << (*answer_ ? " [yes]" : " [no]") << std::endl;
    return *answer_;
  }
  err_ << "Question: " << text << " [y/N] " << std::flush;
  std::string reply;
  // End of input counts as no. Any reply not starting with y or Y also counts as no: "yes" gives
  // true, while "" and "n" give false.
  if (!std::getline(std::cin, reply)) return false;
  return !reply.empty() && (reply[0] == 'y' || reply[0] == 'Y');
}

std::optional<std::string> TerminalUi::open_file(const FileDialogRequest& /*request*/) {
  return std::nullopt;  // the command line names its files as arguments
}

std::optional<std::string> TerminalUi::save_file(const FileDialogRequest& /*request*/) {
  return std::nullopt;
}

// Resets every per-run field, so one TerminalUi can watch several runs in turn, and starts the
// progress clock. For 5 minutes the deadline is started_ plus 5 minutes; 0 or less sets none.
void TerminalUi::watch_run(ProcessState* state, int time_limit_minutes, bool live_progress) {
  state_ = state;
  live_ = live_progress;
  time_limit_minutes_ = time_limit_minutes;
  stop_cause_ = StopCause::kNone;
  limit_reported_ = false;
  started_ = now_();
  if (time_limit_minutes > 0) {
    deadline_ = started_ + std::chrono::minutes(time_limit_minutes);
  } else {
    deadline_.reset();
  }
}

void TerminalUi::stop_after(double seconds) {
  // Negative seconds become 0, which puts the deadline at now, so the next process_events stops
  // the run. 1.5 gives now plus 1.5 s in the steady clock's ticks.
  budget_deadline_ = now_() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(std::max(seconds, 0.0)));
}

void TerminalUi::request_stop(StopCause cause) {
  // The first cause wins: Ctrl-C followed by the time limit stays kInterrupt. state_ must be set,
  // and process_events checks this before it gets here.
  if (stop_cause_ == StopCause::kNone) stop_cause_ = cause;
  state_->stop_requested = true;
}

std::string TerminalUi::end_reason() const {
  // A budget end is reported as a time limit before any other check.
  if (state_ != nullptr && state_->status.budget_ended) return "time limit";
  if (state_ == nullptr || !state_->status.stopped) return "completed";
  return stops_on_its_own() ? "time limit" : "stopped";
}

void TerminalUi::process_events() {
  if (state_ == nullptr) return;
  // This repeats on every call because the flag stays set; request_stop keeps the first cause.
  if (interrupted()) request_stop(StopCause::kInterrupt);
  if (deadline_ && now_() >= *deadline_) {
    // Cleared once reached, so each deadline requests a stop only once.
    deadline_.reset();
    request_stop(StopCause::kTimeLimit);
  }
  if (budget_deadline_ && now_() >= *budget_deadline_) {
    budget_deadline_.reset();
    request_stop(StopCause::kBudget);
  }
  // Keeps the clock of the progress line moving during long steps (the
  // iteration line has no clock).
  if (live_ && line_open_ && !state_->status.counts_iterations) {
    draw_progress(state_->status, false);
  }
}

void TerminalUi::review_input_check(InputCheckSession& session) {
  err_ << "Input Data Checking: " << session.path() << '\n';
  print_check_lists(err_, session.lists());
  err_.flush();
}

void TerminalUi::draw_progress(const RunStatus& st, bool force) {
  const auto now = now_();
  // Redraws at most once per 100 ms unless forced; the finished event forces a redraw so the last
  // values show.
  if (!force && now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;
  // Whole seconds since watch_run, shown as mm:ss: 125 s gives 02:05.
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - started_).count();
  const OBJ_VALUE& v = st.best_values;
  // A steps text, when given, replaces the step count after the slash.
  const std::string steps = st.steps_text.empty() ? std::to_string(st.steps) : st.steps_text;
  // snprintf cuts a longer line to 199 characters instead of writing past the buffer.
  char line[200];
  if (!st.show_objectives) {
    // The carriage return draws each line over the previous one in place.
    std::snprintf(line, sizeof line, "\rstep %d/%s  %02lld:%02lld ", st.step, steps.c_str(),
                  static_cast<long long>(elapsed / 60), static_cast<long long>(elapsed % 60));
  } else {
    std::snprintf(line, sizeof line,
                  "\rstep %d/%s  %02lld:%02lld  best step %d  late orders %d  late jobs %d  "
                  "sum tard. %d  max tard. %d  setups %d  completion %d ",
                  st.step, steps.c_str(), static_cast<long long>(elapsed / 60),
                  static_cast<long long>(elapsed % 60), st.best_step, v.n_of_Late_Orders,
                  v.n_of_Late_Jobs, v.sumTardiness, v.max_Tardiness, v.n_of_Setup,
                  v.Completion_Time);
  }
  err_ << line << std::flush;
  // Marks the line as open, so the next message or close_line starts a new line.
  line_open_ = true;
}

void TerminalUi::run_progress(RunEvent event, const RunStatus& status) {
  // Without live progress, as set by watch_run, no event draws anything.
  if (!live_) return;
  if (status.counts_iterations) {
    // The performance test: "iteration i/N" as every iteration starts.
    if (event == RunEvent::kStep) {
      err_ << "\riteration " << status.step << '/' << status.steps << std::flush;
      line_open_ = true;
    } else if (event == RunEvent::kFinished) {
      close_line();
    }
    return;
  }
  switch (event) {
    case RunEvent::kStep:
    case RunEvent::kBest:
      draw_progress(status, false);
      break;
    case RunEvent::kFinished:
      // Forced past the 100 ms limit and then closed, so the final step stays on screen.
      draw_progress(status, true);
      close_line();
      break;
    default:
      break;
  }
}

}  // namespace vema::cli
