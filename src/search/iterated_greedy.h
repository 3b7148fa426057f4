// The iterated greedy method: from the starting solution a tabu run would
// take, every iteration removes a few jobs at random, puts each back at its
// best place, then moves jobs to their best places while that improves the
// schedule; the result is kept when it is not worse (or, now and then, when
// it is), and the best schedule of the run is published. Schedules are
// compared by the objective priorities as in every other run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/random.h"
#include "common/user_interface.h"
#include "problem/problem.h"
#include "search/insertion_search.h"
#include "search/obj_value.h"
#include "search/process_state.h"
#include "search/search_solution.h"

namespace vema {

// The method as the planner picks it and its run log names it.
inline constexpr const char* kIteratedGreedyMethod = "Iterated greedy with insertion search";

// What the search tells the one who runs it and asks it; by default
// nothing is shown and nothing stops the search.
class GreedyObserver {
 public:
  virtual ~GreedyObserver() = default;
  // Asked before every iteration and between two moves of the local search,
  // with every job placed: true ends the search there.
  virtual bool stop() { return false; }
  virtual void iteration_started(int /*iteration*/) {}
  // The values of the solution the search goes on from after the iteration.
  virtual void iteration_done(int /*iteration*/, const OBJ_VALUE& /*current*/) {}
  // A solution better than every one before (in the given iteration).
  virtual void new_best(int /*iteration*/, const OBJ_VALUE& /*best*/) {}
};

struct GreedyOutcome {
  int iterations = 0;      // iterations begun
  int best_iteration = 0;  // the iteration that found the best solution; 0 for the start
  int64_t evaluated = 0;   // placements tried
  bool stopped = false;    // the observer ended the search
  OBJ_VALUE values;        // of the best solution, n_of_Scheduled_Jobs included
};

class IteratedGreedy {
 public:
  // The problem must outlive the search. Without an evaluator every run
  // makes its own, incremental where that is exact (make_placement_evaluator);
  // a given one must suit every solution the search is run from.
  IteratedGreedy(Problem& problem, const GreedyParameters& parameters,
                 std::unique_ptr<PlacementEvaluator> evaluator = nullptr,
                 const InsertionOptions& options = {});

  // At most `iterations` iterations from `solution`, which is then replaced
  // by the best solution found: never worse than the start. The priorities
  // are read at every comparison, so changes made while the observer is
  // called take effect at once.
  GreedyOutcome run(SearchSolution& solution, int iterations, const Priorities& priorities,
                    Random& rng, GreedyObserver& observer);

 private:
  // Moves jobs and orders whose place may have become improvable to their
  // best places while that improves; true when the observer stopped it.
  bool local_search(int iteration, const Priorities& priorities, Random& rng,
                    GreedyObserver& observer);
  // One job to its best place; true when that improved the schedule.
  bool move_job(int job, const Priorities& priorities, Random& rng);
  // All jobs of an order together, as one block, to its best place; true
  // when that improved the schedule.
  bool move_order(int order, const Priorities& priorities, Random& rng);
  // The jobs near the placement's places (and their orders) are to be
  // looked at again.
  void look_around(const Placement& p);
  void note_best(int iteration, GreedyObserver& observer);

  Problem& problem_;
  GreedyParameters parameters_;
  std::unique_ptr<PlacementEvaluator> evaluator_;
  bool own_evaluator_ = false;
  InsertionSearch insertion_;
  SearchSolution incumbent_;  // the solution an iteration starts from
  SearchSolution best_;
  OBJ_VALUE incumbent_values_;
  OBJ_VALUE best_values_;
  OBJ_VALUE found_values_;
  bool best_is_current_ = false;  // best_values_ are the current solution's, best_ is stale
  int best_iteration_ = 0;
  // The local search's units: jobs 1..J, and J + o for an order o of
  // several jobs moved as one block.
  std::vector<int> units_;    // units the local search may move
  std::vector<int> orders_;   // orders the destruction may take out
  std::vector<int> order_;    // the units to look at, in the order they are looked at
  std::vector<char> look_;    // per unit: to be looked at by the local search
  std::vector<int> removed_;  // jobs taken out together
  std::vector<Placement> places_, restore_;
};

// The interactive run: the starting solution as in the tabu search run, the
// progress shown live through the user interface, the stop question, the
// run log and the best schedule published. Iterations come from
// state.run.steps, the rest from state.greedy. 1 when the run completed
// (also when stopped), -1 when the log did not open (state.status.log_error
// says why), kRunRefused when the problem needs more memory than allowed.
int run_iterated_greedy(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng);

}  // namespace vema
