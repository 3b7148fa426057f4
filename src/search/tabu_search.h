// The tabu search runs: the interactive run, its automatic-stop variant,
// the quiet search used by batch mode and the performance test, and the
// batch run. They read the loaded problem, the priorities and the run
// parameters of the process state, show their progress through the user
// interface and publish their best solution as the current schedule.
#pragma once

#include <iosfwd>
#include <memory>

#include "common/random.h"
#include "common/user_interface.h"
#include "problem/problem.h"
#include "schedule/objectives.h"
#include "schedule/timing.h"
#include "search/process_state.h"
#include "search/search_solution.h"

namespace vema {

// The tabu search method as the planner picks it and its run log names it.
// A text the planner knows and stored logs carry, "_S" and all; it names no
// identifier of the program (the search works on SearchSolution).
inline constexpr const char* kTabuSearchMethod = "Tabu Search with _S class and do_pi";

// The result of a run refused before it started because the problem needs
// more memory than state.memory_limit allows (search_memory.h); the planner
// has been told, nothing else happened.
inline constexpr int kRunRefused = 0;

// 1 when the run completed (also when stopped), -1 when the log did not open
// (state.status.log_error says why), kRunRefused.
int run_tabu_search(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng);
int run_autostop(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng);
int run_batch(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng);

template <typename Moves>
struct TabuRun;
struct PlainMoves;

// The tables a quiet search works in, kept by a caller that runs many
// searches on one problem (the performance test's workers) so that each
// search reuses them instead of making its own. Tied to the first problem
// it is used with.
class SearchScratch {
 public:
  SearchScratch();
  ~SearchScratch();
  SearchScratch(const SearchScratch&) = delete;
  SearchScratch& operator=(const SearchScratch&) = delete;

 private:
  friend struct SearchScratchAccess;
  std::unique_ptr<TabuRun<PlainMoves>> run_;
  const Problem* problem_ = nullptr;
};

struct OneSearchResult {
  double elapsed = 0;  // seconds
  int best_step = 0;
  int best_loop = 0;
  OBJ_VALUE values;  // the objectives of the solution handed back
};

// The quiet search: starts from `solution`, overwrites it with the best
// solution found and leaves that evaluated, its objectives in the result's
// values. The tabu capacity is read once from state.run.tabu_size. With a
// scratch, the search works in its tables.
OneSearchResult run_one_search(int steps, int loops, int min_loop,
                               int max_steps_without_improvement, SearchSolution& solution,
                               Problem& problem, ProcessState& state, UserInterface& ui,
                               Random& rng, SearchScratch* scratch = nullptr);

// Times the solution and computes its objectives into values.
inline void evaluate_into(SearchSolution& s, Problem& problem, OBJ_VALUE& values) {
  s.evaluate(problem);
  s.compute_objectives(values, problem);
}

// The starting solution of a run: a random assignment on the first run,
// otherwise the current schedule when the planner wants it reloaded ("Would
// You like to reload the last Sch values?") and it fits the problem, else a
// random assignment. A random assignment is also written into J_A and
// M_wload. When log is given, the choice is written there.
SearchSolution starting_solution(Problem& problem, ProcessState& state, UserInterface& ui,
                                 Random& rng, std::ostream* log);

// The start of a logged improvement run: the generator seeded from the
// clock, the starting solution (its choice written to the log) and its
// objective values, listed in the log as those of the initialized schedule.
SearchSolution logged_starting_solution(Problem& problem, ProcessState& state, UserInterface& ui,
                                        Random& rng, std::ostream& log, OBJ_VALUE& values);

// The freeze a rescheduled schedule is timed with: the reference's timing
// and the freeze time (see evaluate_with_freeze).
struct FreezeTiming {
  TimingView reference;
  int freeze_time = 0;
};

// Times the current schedule (with the freeze when given), sets
// current_values from its objectives and returns them.
OBJ_VALUE publish_current_schedule(Problem& problem, ProcessState& state,
                                   const FreezeTiming* freeze = nullptr);

// Publishes a solution: exports it into J_A and M_wload, rebuilds the
// current schedule from them, then publish_current_schedule.
void publish_solution(const SearchSolution& solution, Problem& problem, ProcessState& state,
                      const FreezeTiming* freeze = nullptr);

}  // namespace vema
