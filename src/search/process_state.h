// What the whole process shares besides the loaded problem: the current
// schedule and its values, the priorities, the run parameters and what a
// running search shows. The application owns one; tests make as many as
// they like. Runs and windows meet only here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schedule/objectives.h"
#include "schedule/sch.h"
#include "search/operators.h"
#include "search/search_memory.h"

namespace vema {

// Parameters of a search run with the scheduler window's defaults.
struct RunParameters {
  int steps = 2000;                        // "Num. of steps"
  int loops_per_step = 100;                // "Num. of loops"; live during a run
  int tabu_size = 150;                     // "TabuList size"; live during a run
  int max_steps_without_improvement = 20;  // "Max. steps imp.less:"
  int min_loop = 10;                       // "Min. loop:"
};

// The iterated greedy run's own parameters; its number of iterations is
// RunParameters::steps ("Num. of steps:").
// The defaults did best in bench/greedy_quality (scripts/quality) on tiny,
// single-machine and generator-default problems.
struct GreedyParameters {
  // Orders taken out at random, with all their jobs, and put back one by
  // one at their best places in every iteration.
  int destroyed_orders = 8;
  // A result worse than the solution the run stands on by w (in the units
  // of weighted_difference) is accepted with probability exp(-w /
  // temperature); 0 accepts only results that are not worse.
  double temperature = 50.0;
  // After a move the local search looks again at the jobs within this many
  // positions of the places that changed (0: every job on those machines).
  int look_window = 2;
  // The run ends after this many seconds (building its start included) when
  // its iterations have not ended it before; 0: no time budget.
  double seconds = 0;
  // Searches run side by side, each on a thread of its own, sharing their
  // best schedule; 0: one per hardware thread. With the same seed and the
  // same number, a run whose iterations end it repeats itself exactly.
  int threads = 0;
};

// How the tabu search runs evaluate their neighbours. The results are the
// same; the full path and the side-by-side check are kept for the
// benchmarks and the tests.
enum class SearchEngine {
  kIncremental,  // re-time and re-evaluate only what each move changed
  kFull,         // copy, re-time and re-evaluate the whole solution for every neighbour
  kChecked,      // incremental, every step checked against a full evaluation; the
                 // first difference ends the run with std::logic_error
};

// Which run is going: it decides where the result window puts the log
// (the "Index" page for the interactive runs, "Average Obj_values" for the
// batch run and the performance test) and which charts it fills.
enum class RunKind { kSearch, kEnumeration, kBatch, kPerfTest };

// What a running search shows; filled by the run, read by the display.
struct RunStatus {
  RunKind kind = RunKind::kSearch;
  std::string title;       // "VEMA Solver"
  std::string subtitle;    // "" or "Batch scheduling mode"
  std::string start_time;  // hh:mm:ss
  int steps = 0;
  // Shown in place of steps when not empty (the enumeration's number of
  // assignment combinations, which need not fit an int).
  std::string steps_text;
  int step = 0;
  int best_step = 0;
  bool show_objectives = true;  // the "Objective functions" group
  bool show_controls = true;    // the "Control parameters" group
  // The "Rescheduling  Objective func." group: during a rescheduling run it
  // shows deviation measures 7 and 8 (late orders), 3 and 4 (late jobs) and
  // 9 and 10 (machine setups) of best_values.
  bool show_rescheduling = false;
  // A rescheduling run: the values of its starting solution, the released
  // plan frozen at the freeze time and timed in the changed shop.
  OBJ_VALUE initial_values;
  OBJ_VALUE best_values;
  OperatorCounters counters;
  // history[1 .. history_count - 1]: the step's best values after each step.
  std::vector<OBJ_VALUE> history;
  int history_count = 1;
  int history_plotted = 1;
  // improvement_list[1 .. improvement_count - 1]: late jobs at each new best.
  std::vector<int> improvement_list;
  int improvement_count = 1;
  // The run ended early because a stop was asked for and confirmed (the
  // stop button, the time limit, an interrupt), not by running its course.
  bool stopped = false;
  // The run's own time budget (the iterated greedy's "Seconds:") ended it.
  bool budget_ended = false;
  // A rescheduling run: whether the frozen tasks kept their places.
  bool frozen_part_kept = true;
  std::string log_text;  // the finished run's log, for the result window's memo
  std::string log_path;
  // Why the finished run's log could not be written ("cannot write ..."),
  // or why the run could not start it; empty when it was written.
  std::string log_error;
  // The performance test: step and steps count iterations ("Iteration:"),
  // and its "Measuring" chart gets the late jobs of the rand, heur and
  // search results of every completed iteration (iteration i at i - 1).
  bool counts_iterations = false;
  std::vector<int> measuring_rand;
  std::vector<int> measuring_heur;
  std::vector<int> measuring_search;
};

class ProcessState {
 public:
  SCH current_schedule;
  OBJ_VALUE current_values;
  Priorities priorities;  // objective_priority and deviation_priority
  OperatorPriorities operator_priority = kDefaultOperatorPriorities;
  RunParameters run;
  GreedyParameters greedy;
  SearchEngine engine = SearchEngine::kIncremental;
  RunStatus status;
  bool stop_requested = false;
  // Folder of the program: the run log "__last_run__.txt" goes there.
  std::string program_folder = ".";
  // When set, the run log goes exactly here instead.
  std::string log_file;
  // The per-user log path the planner has already been told about.
  std::string announced_log_path;
  // The memory a run may take for its solutions and tabu lists (see
  // search_memory.h); a run over a larger problem is refused.
  std::uint64_t memory_limit = kSearchMemoryLimit;
};

}  // namespace vema
