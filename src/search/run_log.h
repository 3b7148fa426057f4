// The run log "__last_run__.txt": written by every run in the program's
// folder, or in the per-user data folder when the program's folder is not
// writable. A run collects its log in memory and replaces the previous log
// with it in one piece when it ends (also when it was stopped), so a run that
// fails or is killed leaves the previous log as it was, and two runs sharing
// a log never mix their lines. The last line is "End of file." without a
// line end.
#pragma once

#include <sstream>
#include <string>

#include "common/user_files.h"
#include "common/user_interface.h"
#include "problem/problem.h"
#include "schedule/objectives.h"
#include "search/operators.h"
#include "search/process_state.h"

namespace vema {

inline constexpr const char* kRunLogName = "__last_run__.txt";

class RunLog {
 public:
  // Chooses the log file and checks that it can be written there (nothing is
  // written yet); false, with error(), when neither folder takes it. When
  // the log has to go to the per-user folder, ui is told where, unless
  // `announced` already names that path (it is updated).
  bool open(const std::string& program_folder, UserInterface& ui, std::string& announced);
  // The same at an explicit path (no fallback).
  bool open_at(const std::string& path);
  // The log's text so far.
  std::ostream& out() { return out_; }
  const std::string& path() const { return path_; }
  // Adds "End of file." (no line end) and writes the text over the log file
  // (write_text_file). False, with error(), when it cannot be written.
  bool finish();
  // The complete text after finish().
  const std::string& text() const { return text_; }
  // Why the log could not be opened or written: "cannot write '<path>': ...".
  const std::string& error() const { return error_; }

 private:
  std::ostringstream out_;
  std::string path_;
  std::string text_;
  std::string error_;
};

// Opens the log of a run: at state.log_file when set, otherwise in the
// program's folder with the per-user fallback (see RunLog::open). When it
// cannot be opened, state.status.log_error says why.
bool open_run_log(RunLog& log, ProcessState& state, UserInterface& ui);
// Between two steps of a run: when the planner asked to stop, asks
// "Do You really want to stop the process?"; Yes marks the run stopped
// (status.stopped), says "Process stopped!" and gives true, No shows the
// run again and clears the request. Then the user interface handles what
// is pending.
bool stop_confirmed(ProcessState& state, UserInterface& ui);
// Finishes the log of a run (RunLog::finish); when it cannot be written the
// planner is told why. Then hands it to the run status: its path, the text
// the run wrote and the error, if any.
void finish_run_log(RunLog& log, RunStatus& status, UserInterface& ui);
// Where the log of a run without a log file of its own goes: the program's
// folder when it takes the log, else the per-user folder. Empty, with
// *error, when none takes it. Nothing is written or announced.
std::string run_log_path(const std::string& program_folder, std::string* error = nullptr);

// The ten lines of an objective-values listing. With mark_saturated a value
// held at the end of the int range shows as "≥ 2147483647 (saturated)"
// (or "≤ -2147483648 (saturated)"), as the terminal shows it; logs keep the
// plain number.
void write_values_listing(std::ostream& out, const OBJ_VALUE& v, bool mark_saturated = false);
// A value as a listing shows it (see write_values_listing).
std::string listed_value(int value, bool mark_saturated);
// The six logged objectives, each after a tab: late orders, late jobs, sum
// and maximum of tardiness, setups, completion time.
void write_six(std::ostream& out, const OBJ_VALUE& v);
// Head lines of the batch run and performance test logs, each with its line end.
// "Prob_Sizes: \tMachine:..."
void write_problem_sizes(std::ostream& out, const Problem& problem);
// "Search_Pars:  \tmaxSTEP:..."
void write_search_parameters(std::ostream& out, const RunParameters& p);
// "Nx_op_pri:\tN1: ..." for the active operators.
void write_operator_priorities(std::ostream& out, const OperatorPriorities& p);
// "ObjPri:" and the six objective priorities.
void write_objective_priorities(std::ostream& out, const Priorities& p);
// " Elapsed time: 59 (sec)" or " Elapsed time: 1 (min) and 1 (sec)".
std::string elapsed_time_text(double seconds);
// The batch log's run time: "35s" or "1min 1s".
std::string batch_time_text(double seconds);

}  // namespace vema
