// The iterated greedy method: from a good starting solution, every
// iteration takes a few orders out (at random, or an order at random with
// orders related to it), puts each back at its best place, then moves jobs
// to their best places while that improves the schedule; the result is kept
// when it is not worse (or, now and then, when it is), and the best schedule
// of the run is published. Schedules are compared by the objective
// priorities as in every other run. A run may have several searches side by
// side (greedy_team.h) and a time budget.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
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
  // Asked before every iteration, between putting back two of the orders
  // it took out (true then undoes the iteration), when they are all back
  // and between two moves of the local search: true ends the search there,
  // with every job placed.
  virtual bool stop() { return false; }
  virtual void iteration_started(int /*iteration*/) {}
  // The values of the solution the search goes on from after the iteration.
  virtual void iteration_done(int /*iteration*/, const OBJ_VALUE& /*current*/) {}
  // A solution better than every one before (in the given iteration).
  virtual void new_best(int /*iteration*/, const OBJ_VALUE& /*best*/) {}
};

// The end of a time budget on a clock's steady seconds; without a clock
// there is none. Safe to ask from several threads.
struct Deadline {
  const Clock* clock = nullptr;
  double at = 0;

  bool passed() const { return clock != nullptr && clock->steady_seconds() >= at; }
  // The budget of `seconds` from now on the clock; none for 0 or less.
  static Deadline after(const Clock& clock, double seconds) {
    return seconds > 0 ? Deadline{&clock, clock.steady_seconds() + seconds} : Deadline{};
  }
};

struct GreedyOutcome {
  int iterations = 0;          // iterations begun (by each search of a team)
  int64_t all_iterations = 0;  // iterations begun by all searches together
  int best_iteration = 0;      // the iteration that found the best solution; 0 for the start
  int64_t evaluated = 0;       // placements tried (by all searches)
  bool stopped = false;        // the observer ended the search
  bool out_of_time = false;    // the time budget ended it
  OBJ_VALUE values;            // of the best solution, n_of_Scheduled_Jobs included
};

// Whether the search goes on from an iteration's result: always when it is
// not worse than the solution the iteration started from; otherwise, when
// it is worse by w (in the units of weighted_difference), with probability
// exp(-w / temperature), drawn from rng, and never at temperature 0.
bool accept_result(const OBJ_VALUE& result, const OBJ_VALUE& start, double temperature,
                   const Priorities& priorities, Random& rng);

class IteratedGreedy {
 public:
  // The problem must outlive the search. Without an evaluator every run
  // makes its own, incremental where that is exact (make_placement_evaluator);
  // a given one must suit every solution the search is run from.
  IteratedGreedy(Problem& problem, const GreedyParameters& parameters,
                 std::unique_ptr<PlacementEvaluator> evaluator = nullptr,
                 const InsertionOptions& options = {});

  // Rescheduling: jobs with frozen steps stay where they are, and jobs are
  // put only after every machine's frozen tasks, starting no earlier than
  // the freeze time. The evaluator must time with the same freeze.
  void keep_frozen(int freeze_time);

  // At most `iterations` iterations from `solution`, which is then replaced
  // by the best solution found: never worse than the start. The priorities
  // are read at every comparison, so changes made while the observer is
  // called take effect at once.
  GreedyOutcome run(SearchSolution& solution, int iterations, const Priorities& priorities,
                    Random& rng, GreedyObserver& observer);

  // A run in pieces, as a team of searches takes it: start, then advance
  // as often as wanted, going on from another solution (adopt) between two
  // pieces when wanted.
  void start(const SearchSolution& solution);
  // Up to `iterations` further iterations; false when the observer ended
  // the search (which then has every job placed).
  bool advance(int iterations, const Priorities& priorities, Random& rng, GreedyObserver& observer);
  // Goes on from the solution (of the same problem) with every job looked
  // at anew.
  void adopt(const SearchSolution& solution);

  int iterations_done() const { return iteration_; }
  int best_iteration() const { return best_iteration_; }
  int64_t evaluated() const;
  // The best solution so far and its values (n_of_Scheduled_Jobs included).
  const SearchSolution& best() const { return best_; }
  const OBJ_VALUE& best_values() const { return best_values_; }
  // The solution the next iteration starts from.
  const SearchSolution& current() const { return evaluator_->current(); }
  const OBJ_VALUE& current_values() const { return evaluator_->current_values(); }

 private:
  // Moves jobs and orders whose place may have become improvable to their
  // best places while that improves; true when the observer stopped it.
  bool local_search(const Priorities& priorities, Random& rng, GreedyObserver& observer);
  // One job to its best place; true when that improved the schedule.
  bool move_job(int job, const Priorities& priorities, Random& rng);
  // All jobs of an order together, as one block, to its best place; true
  // when that improved the schedule.
  bool move_order(int order, const Priorities& priorities, Random& rng);
  // Puts the first d entries of orders_ to the orders the iteration takes
  // out: at random, or, every other time on average, an order at random (a
  // late one when there are any) and the orders nearest to it in due time
  // among those on its machines.
  void choose_destroyed(int d, Random& rng);
  // The jobs near the placement's places (and their orders) are to be
  // looked at again.
  void look_around(const Placement& p);
  void note_best(GreedyObserver& observer);
  // Whether the job may leave its place in s.
  bool movable(const SearchSolution& s, int job) const;

  Problem& problem_;
  GreedyParameters parameters_;
  std::unique_ptr<PlacementEvaluator> evaluator_;
  bool own_evaluator_ = false;
  InsertionSearch insertion_;
  bool keep_frozen_ = false;
  SearchSolution incumbent_;  // the solution an iteration starts from
  SearchSolution best_;
  OBJ_VALUE incumbent_values_;
  OBJ_VALUE best_values_;
  OBJ_VALUE found_values_;
  bool best_is_current_ = false;  // best_values_ are the current solution's, best_ is stale
  int iteration_ = 0;
  int best_iteration_ = 0;
  int64_t tried_before_ = 0;
  // The local search's units: jobs 1..J, and J + o for an order o of
  // several jobs moved as one block.
  std::vector<int> units_;    // units the local search may move
  std::vector<int> orders_;   // orders the destruction may take out
  std::vector<int> order_;    // the units to look at, in the order they are looked at
  std::vector<char> look_;    // per unit: to be looked at by the local search
  std::vector<int> removed_;  // jobs taken out together
  std::vector<Placement> places_, restore_;
  std::vector<int> slot_;                  // per order: its index in orders_, or -1
  std::vector<int> late_orders_;           // indices in orders_ of late orders
  std::vector<std::pair<int, int>> near_;  // related orders: due-time distance, order
};

// Shows an interactive run through the user interface (each iteration, the
// values it goes on from, every new best) and asks the stop question.
class GreedyProgress final : public GreedyObserver {
 public:
  // Both must outlive the observer.
  GreedyProgress(ProcessState& state, UserInterface& ui) : state_(state), ui_(ui) {}

  bool stop() override;
  void iteration_started(int iteration) override;
  void iteration_done(int iteration, const OBJ_VALUE& current) override;
  void new_best(int iteration, const OBJ_VALUE& best) override;

 private:
  ProcessState& state_;
  UserInterface& ui_;
};

// The searches a run of the problem may have side by side: the threads the
// parameters ask for (every hardware thread for 0), or one when the start
// cannot be evaluated incrementally.
int greedy_searches(const GreedyParameters& parameters, SearchEngine engine, const Problem& problem,
                    const SearchSolution& start);

// The solutions a search of the engine holds (for the memory check).
int greedy_solutions(SearchEngine engine);

// The lines of a run log that name the run's parameters.
void write_greedy_parameters(std::ostream& out, const ProcessState& state, int searches);

// The run log's tail: elapsed time, evaluations, best iteration and values.
void write_greedy_tail(std::ostream& out, int64_t seconds, const GreedyOutcome& outcome);

// The best start a run can build without searching: the best under the
// priorities of the six constructive methods and the ATCS rule (the first
// of equally good ones), evaluated (its values in `values`, the problem's
// job and order times written). Draws from rng. `description` names it.
SearchSolution best_constructed_start(Problem& problem, const Priorities& priorities, Random& rng,
                                      OBJ_VALUE& values, std::string& description);

// The interactive run: the starting solution (the kept schedule when the
// planner wants it reloaded, otherwise the best constructed start), the
// progress shown live through the user interface, the stop question, the
// run log and the best schedule published. Iterations come from
// state.run.steps, the rest from state.greedy. 1 when the run completed
// (also when stopped), -1 when the log did not open (state.status.log_error
// says why), kRunRefused when the problem needs more memory than allowed.
int run_iterated_greedy(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng);

}  // namespace vema
