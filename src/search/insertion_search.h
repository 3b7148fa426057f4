// Best insertion into a search solution: for one job, or for a block of
// consecutive jobs of one order that go together, the route, the machine of
// every route step and the position in each machine's sequence that give
// the best objective values under the priorities. Placements are tried
// through a PlacementEvaluator, which keeps the solution timed and
// evaluated (incrementally, or in full where that cannot be exact); when a job has few placements
// every one is tried, otherwise all are ranked by an estimate read from the solution's timing and
// the best ranked are tried.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/random.h"
#include "problem/problem.h"
#include "search/move_evaluator.h"
#include "search/obj_value.h"
#include "search/process_state.h"
#include "search/search_solution.h"

namespace vema {

// Where jobs go: jobs job .. job + count - 1 (one order's) take one route
// and, on the machine of each route step l, stand one after another from
// position[l] on (1..machine count + 1, counted on the sequence without
// them).
struct Placement {
  int job = 0;
  int count = 1;
  int route = 0;
  std::array<int, kMaxRouteLen + 1> machine{};
  std::array<int, kMaxRouteLen + 1> position{};

  bool operator==(const Placement& other) const = default;
};

// The job's placement in s (route 0 when it has none): the place it would
// be given back at after leaving its machines.
Placement placement_of(const SearchSolution& s, int job);

// Puts the placement's jobs, which have no route in s, in their places.
void make_placement(SearchSolution& s, const Placement& p);

// Whether a block on the one-step route may be swept along machine m of s
// (PlacementEvaluator::sweep): m is in the route's group and every task on
// it is the last step of its job.
bool sweepable(const Problem& problem, const SearchSolution& s, int route, int m);

// The evaluation the insertion search works through: a current solution
// kept timed and evaluated, jobs taken out of it, placements tried on it
// and made in it.
class PlacementEvaluator {
 public:
  virtual ~PlacementEvaluator() = default;
  // Starts from the solution (of the evaluator's problem), which is timed
  // and evaluated.
  virtual void reset(const SearchSolution& start) = 0;
  // The current solution with every timing record valid.
  virtual const SearchSolution& current() const = 0;
  // Its objectives 1..9 and n_of_Scheduled_Jobs.
  virtual const OBJ_VALUE& current_values() const = 0;
  // Takes the jobs (each with a route), one after another, out of current.
  virtual void remove(const int* jobs, int n) = 0;
  // The values current would have with the placement made (its jobs have
  // no route in current); current does not change.
  virtual void try_placement(const Placement& p, OBJ_VALUE& values) = 0;
  // Makes the placements one after another (their jobs have no route).
  virtual void place(const Placement* placements, int n) = 0;
  // The values of the placement `p` (a one-step route) moved along its
  // machine's sequence: values[q - from] with the block at position q =
  // from .. count + 1, exact where exact[q - from] is 1. False, with
  // nothing filled, where the evaluator cannot do that cheaply (see
  // MoveEvaluator::sweep); every position then has to be tried.
  virtual bool sweep(const Placement& /*p*/, int /*from*/, std::vector<OBJ_VALUE>& /*values*/,
                     std::vector<char>& /*exact*/) {
    return false;
  }

  void remove(int job) { remove(&job, 1); }
  void place(const Placement& p) { place(&p, 1); }
  // Placements tried so far.
  int64_t tried() const { return tried_; }

 protected:
  int64_t tried_ = 0;
};

// An evaluator that times and evaluates the whole solution for every
// placement. The problem must outlive it; its job and order times are
// written as every evaluation writes them.
std::unique_ptr<PlacementEvaluator> make_full_evaluator(Problem& problem);

// An evaluator that re-times and re-evaluates only what a removal or a
// placement changed (see move_evaluator.h), with the values of the full
// one. Every solution it is reset to must pass evaluates_incrementally; it
// writes nothing into the problem.
std::unique_ptr<PlacementEvaluator> make_incremental_evaluator(const Problem& problem);

// Works through both and throws std::logic_error at the first values they
// differ on; for the tests and the side-by-side check.
std::unique_ptr<PlacementEvaluator> make_checked_evaluator(Problem& problem);

// Times a solution in full and fills its values (objectives 1..9,
// n_of_Scheduled_Jobs and, for a rescheduling run, the deviation measures).
using FullEvaluation = std::function<void(SearchSolution&, OBJ_VALUE&)>;

// How a rescheduling run evaluates: incrementally against the reference
// (which must outlive the evaluator), or in full by `full`.
struct RescheduledEvaluation {
  FrozenReference reference;
  FullEvaluation full;
};

// The evaluator of the engine for a search from start: the full one when
// the incremental evaluation cannot reproduce it exactly. With `freeze`,
// the freeze-aware timing and the deviation measures of a rescheduling run.
std::unique_ptr<PlacementEvaluator> make_placement_evaluator(
    Problem& problem, SearchEngine engine, const SearchSolution& start,
    const RescheduledEvaluation* freeze = nullptr);

// How hard the search looks.
struct InsertionOptions {
  // A job with at most this many placements has every one tried.
  int exhaustive_limit = 16;
  // Otherwise the placements are ranked by their estimate and this many of
  // the best ranked are tried.
  int candidates = 8;
  // Partial placements of a multi-step route kept from one step to the
  // next while ranking.
  int beam = 1;
  // While ranking, the positions of a machine looked at: from this many
  // before the position where the block could start as soon as it is ready
  // (earlier ones only hold up more jobs) on, and, when it could end in
  // time somewhere behind that, only up to this many after the last such
  // position (later ones make it later), and the last; 0: every position.
  int window = 4;
};

class InsertionSearch {
 public:
  // The problem must outlive the search.
  explicit InsertionSearch(const Problem& problem, InsertionOptions options = {});

  // The best placement of jobs job .. job + count - 1 (one order's, none
  // with a route in the evaluator's current solution) as a block, and its
  // values. When `first` is given it is tried before any other, so the
  // result is never worse than it. Among equally good placements one is
  // drawn from rng, or, without one, the first tried is kept. False, with
  // nothing tried, when the order has no feasible route.
  bool best(int job, int count, PlacementEvaluator& evaluator, const Priorities& priorities,
            Random* rng, const Placement* first, Placement& chosen, OBJ_VALUE& chosen_values);

  const InsertionOptions& options() const { return options_; }

  // Rescheduling: jobs go only after every machine's frozen tasks, starting
  // no earlier than the freeze time.
  void keep_frozen(int freeze_time) {
    keep_frozen_ = true;
    freeze_time_ = freeze_time;
  }

 private:
  // A placement of the first steps of a route with its estimated effect.
  struct Partial {
    Placement placement;
    int64_t end = 0;   // end of the block's first job at its last placed step
    int64_t pace = 0;  // processing time of one job there
    int64_t added_setups = 0;
    int64_t added_tardiness = 0;  // of the jobs behind it
    int64_t max_tardiness = 0;    // largest tardiness of a job behind it, delayed
    int64_t max_completion = 0;   // latest completion of a job behind it, delayed
    double cost = 0;              // estimated worsening of the current values
    int64_t later = 0;            // estimated growth of the sum of completion times
  };
  struct Context;

  int64_t placement_count(const ORDER& order, const SearchSolution& s, int64_t cap) const;
  void try_all(const Context& c, PlacementEvaluator& evaluator, const Priorities& priorities,
               Placement& p, int step, Placement& chosen, OBJ_VALUE& chosen_values, bool& have);
  void rank(const Context& c, const SearchSolution& s, const OBJ_VALUE& base,
            const Priorities& priorities);
  // Every placement of the route's step on each allowed machine after
  // every partial placement of from_beam, the best `keep` kept in into.
  void extend(const Context& c, const SearchSolution& s, const OBJ_VALUE& base,
              const Priorities& priorities, const std::vector<Partial>& from_beam, int step,
              std::vector<Partial>& into, int keep);
  void consider(const Partial& candidate, std::vector<Partial>& into, int keep) const;
  // The suffix tables of the machine for the search in progress (computed
  // once per search): where its rows start in the three tables.
  size_t suffixes(const SearchSolution& s, int machine);
  // Tries the placement; it becomes the chosen one when it is better, or
  // when equal and drawn.
  void offer(const Placement& p, PlacementEvaluator& evaluator, const Priorities& priorities,
             Placement& chosen, OBJ_VALUE& chosen_values, bool& have);
  // The same for a placement whose values are known.
  void judge(const Placement& p, const OBJ_VALUE& values, const Priorities& priorities,
             Placement& chosen, OBJ_VALUE& chosen_values, bool& have);
  // Offers every position of every allowed machine of the one-step route
  // through the evaluator's sweep; false when a machine cannot be swept
  // (nothing offered then).
  bool sweep_route(const Context& c, PlacementEvaluator& evaluator, const Priorities& priorities,
                   Placement& chosen, OBJ_VALUE& chosen_values, bool& have);

  // The first position a job may take on the machine.
  int first_position(int machine) const {
    return keep_frozen_ ? problem_.Machines[machine].frozen_tasks + 1 : 1;
  }

  const Problem& problem_;
  InsertionOptions options_;
  bool keep_frozen_ = false;
  int freeze_time_ = 0;
  std::vector<Partial> beam_, next_beam_, ranked_;
  // Per position of each machine ranked in the search in progress (rows of
  // count + 2 entries, one after another): jobs behind it that are late,
  // their largest tardiness, and the latest completion of a job behind it.
  std::vector<int> late_behind_;
  std::vector<int64_t> max_tardiness_behind_, max_completion_behind_;
  size_t suffix_used_ = 0;
  std::vector<size_t> suffix_row_;     // per machine: its row, valid when stamped
  std::vector<int64_t> suffix_stamp_;  // per machine: the search that computed it
  int64_t search_stamp_ = 0;
  std::vector<int> job_type_;  // per job: its order's setup type
  OBJ_VALUE tried_values_;
  // The values of a machine's positions from a sweep, and of all the
  // route's machines.
  std::vector<OBJ_VALUE> sweep_values_, swept_;
  std::vector<char> sweep_exact_, swept_exact_;
  Random* rng_ = nullptr;  // of the search in progress
  int ties_ = 0;           // placements as good as the chosen one so far
};

}  // namespace vema
