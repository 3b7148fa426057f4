/*
 * Builds and writes the run log and the text pieces runs put into it. run_log_path chooses the
 * file through program_or_user_file. RunLog::open or open_at then checks that target before any
 * run text exists, the run writes through out(), and finish appends the last line and writes the
 * whole text in one call. open_run_log and finish_run_log bracket a run and copy the log's error,
 * path and text into the run status. stop_confirmed is meant to be polled between steps.
 */
#include "search/run_log.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <string>

#include "common/text_file.h"
#include "common/user_files.h"

namespace vema {

std::string run_log_path(const std::string& program_folder, std::string* error) {
  return program_or_user_file(program_folder, kRunLogName, user_data_folder(), error);
}

// The message is shown only when the log falls back away from the program folder and `announced`
// does not already hold that path. `announced` is set before the message, so later runs with the
// same fallback stay silent.
bool RunLog::open(const std::string& program_folder, UserInterface& ui, std::string& announced) {
  path_ = run_log_path(program_folder, &error_);
  // An empty path means no folder takes the log; run_log_path has already put the reason into
  // error_.
  if (path_.empty()) return false;
  if (path_ != program_file(program_folder, kRunLogName) && announced != path_) {
    announced = path_;
    ui.message("The program folder is not writable; the run log is written to " + path_);
  }
  return true;
}

bool RunLog::open_at(const std::string& path) {
  path_ = path;
  const FileResult writable = check_write_target(path);
  // error_ is reset to empty on success, so error() reflects only this check.
  error_ = writable ? std::string() : cannot_write_message(path, writable.reason);
  return writable.ok;
}

bool RunLog::finish() {
  // The text gets its last line even for a stopped run. text_ is set before the write, so text()
  // holds the log even when the file cannot be written.
  out_ << "End of file.";
  text_ = out_.str();
  const FileResult written = write_text_file(path_, text_);
  if (!written) error_ = cannot_write_message(path_, written.reason);
  return written.ok;
}

bool open_run_log(RunLog& log, ProcessState& state, UserInterface& ui) {
  // An explicit log_file wins and has no per-user fallback.
  const bool opened = !state.log_file.empty()
                          ? log.open_at(state.log_file)
                          : log.open(state.program_folder, ui, state.announced_log_path);
  if (!opened) state.status.log_error = log.error();
  return opened;
}

bool stop_confirmed(ProcessState& state, UserInterface& ui) {
  // Yes returns at once without handling pending events. No shows the run as resumed and clears
  // the request, so the next call does not ask again. Events are handled both when nothing was
  // asked and after a No.
  if (state.stop_requested) {
    if (ui.ask("Do You really want to stop the process?")) {
      state.status.stopped = true;
      ui.message("Process stopped!");
      return true;
    }
    ui.run_progress(RunEvent::kResumed, state.status);
    state.stop_requested = false;
  }
  ui.process_events();
  return false;
}

void finish_run_log(RunLog& log, RunStatus& status, UserInterface& ui) {
  // The status is filled even when writing failed: the text is still shown, and log_error says why
  // the file is missing.
  if (!log.finish()) ui.message("The run log has not been saved: " + log.error());
  status.log_path = log.path();
  status.log_text = log.text();
  status.log_error = log.error();
}

void write_six(std::ostream& out, const OBJ_VALUE& v) {
  // The order differs from write_values_listing: late orders come first, then late jobs.
  out << '\t' << v.n_of_Late_Orders << '\t' << v.n_of_Late_Jobs << '\t' << v.sumTardiness << '\t'
      << v.max_Tardiness << '\t' << v.n_of_Setup << '\t' << v.Completion_Time;
}

void write_problem_sizes(std::ostream& out, const Problem& problem) {
  out << "Prob_Sizes: \tMachine:" << problem.N_Machine << "\tOrders:" << problem.N_Order
      << "\tJobs:" << problem.N_Job << "\tSetup_Types:" << problem.N_SetupType << '\n';
}

void write_search_parameters(std::ostream& out, const RunParameters& p) {
  out << "Search_Pars:  \tmaxSTEP:" << p.steps << "\tmaxLOOP:" << p.loops_per_step
      << "\tminLOOP:" << p.min_loop << "\tmaxImpless:" << p.max_steps_without_improvement
      << "\tmaxTABU:" << p.tabu_size << '\n';
}

void write_operator_priorities(std::ostream& out, const OperatorPriorities& p) {
  out << "Nx_op_pri:";
  // Operators are numbered from 1 to operator_count, and p is read at the same 1-based indices.
  for (int k = 1; k <= operator_count; ++k) out << "\tN" << k << ": " << p[k];
  out << '\n';
}

void write_objective_priorities(std::ostream& out, const Priorities& p) {
  out << "ObjPri:";
  // Only priorities 1 to 6 are written; index 0 is not read.
  for (int i = 1; i <= 6; ++i) out << '\t' << p.objective[i];
  out << '\n';
}

std::string listed_value(int value, bool mark_saturated) {
  // Only the two ends of the int range are marked, and only on request; every other value prints
  // as a plain number.
  if (mark_saturated && value == INT_MAX) return "\u2265 " + std::to_string(value) + " (saturated)";
  if (mark_saturated && value == INT_MIN) return "\u2264 " + std::to_string(value) + " (saturated)";
  return std::to_string(value);
}

void write_values_listing(std::ostream& out, const OBJ_VALUE& v, bool mark_saturated) {
  const auto shown = [mark_saturated](int value) { return listed_value(value, mark_saturated); };
  out << " n_of_Late_Jobs: " << shown(v.n_of_Late_Jobs) << '\n'
      << " n_of_Late_Orders: " << shown(v.n_of_Late_Orders) << '\n'
      << " max_Tardiness:" << shown(v.max_Tardiness) << '\n'
      << " sumTardiness: " << shown(v.sumTardiness) << '\n'
      << " sumAbsLateness: " << shown(v.sumAbsLateness) << '\n'
      << " n_of_Setup: " << shown(v.n_of_Setup) << '\n'
      << " n_of_Early_Starting_Jobs: " << shown(v.n_of_Early_Starting_Jobs) << '\n'
      << " sumEarly_Startness: " << shown(v.sumEarly_Startness) << '\n'
      << " Completion_Time: " << shown(v.Completion_Time) << '\n'
      << " n_of_Scheduled_Jobs " << shown(v.n_of_Scheduled_Jobs) << '\n';
}

std::string elapsed_time_text(double seconds) {
  std::ostringstream out;
  // Below a minute the seconds keep their fraction, as the stream prints it, for example 59.5.
  if (seconds < 60) {
    out << " Elapsed time: " << seconds << " (sec)";
  } else {
    const auto m = static_cast<long long>(seconds / 60);
    // The remainder is truncated, not rounded: 125.7 s gives m = 2 and r = 5, that is "2 (min) and
    // 5 (sec)".
    const auto r = static_cast<long long>(seconds - 60.0 * static_cast<double>(m));
    out << " Elapsed time: " << m << " (min) and " << r << " (sec)";
  }
  return out.str();
}

std::string batch_time_text(double seconds) {
  std::ostringstream out;
  if (seconds < 60) {
    out << seconds << "s";
  } else {
    const auto m = static_cast<long long>(seconds / 60);
    // The same split as elapsed_time_text: 61.9 s gives "1min 1s".
    const auto r = static_cast<long long>(seconds - 60.0 * static_cast<double>(m));
    out << m << "min " << r << "s";
  }
  return out.str();
}

}  // namespace vema
