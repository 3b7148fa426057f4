// Incremental evaluation of moves. A MoveEvaluator keeps the solution a
// search stands on (current) timed and evaluated, and a working copy on
// which one move at a time is tried:
//
//   SearchSolution& w = evaluator.working();  // change it with the building blocks
//   evaluator.evaluate(values);               // times and evaluates only what changed
//   evaluator.keep_move();                    // optionally: remember it as the pick
//   evaluator.undo();                         // working equals current again
//   ...
//   evaluator.commit_kept();                  // current becomes the kept neighbour
//
// or, to take a move at once, evaluate() then accept().
//
// A move re-times, on each machine whose sequence it changed, the positions
// from the first changed one on, and the route successors of every task
// whose end moved, in the order of the full timing; a task whose inputs
// (its machine predecessor's end and setup type, its route predecessor's
// end) are those it had keeps its times, and a chain stops where a task's
// end comes out unchanged. The objective values are running totals over
// the jobs, changed by the jobs whose times or placement the move changed.
// The results equal a full evaluate and compute_objectives (or the
// freeze-aware timing and the deviation measures) exactly; nothing is
// written into the problem's job and order records.
//
// The evaluator reads the problem and, for a rescheduling run, the
// reference solution and snapshot records it is given; all must outlive it
// and stay unchanged while it is used.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/random.h"
#include "problem/problem.h"
#include "schedule/objectives.h"
#include "search/search_solution.h"

namespace vema {

// What the freeze-aware timing and the deviation measures of a rescheduling
// run compare with: the timed reference solution R, the freeze time, and
// the reference snapshot's orders and jobs (their completion from R's
// evaluation) with the setups per machine of R.
struct FrozenReference {
  const SearchSolution* reference = nullptr;
  int freeze_time = 0;
  const std::vector<ORDER>* orders = nullptr;
  const std::vector<JOB>* jobs = nullptr;
  const std::vector<int>* setups = nullptr;
};

// Hash of machine m's sequence row (count and jobs); a solution's sequence
// hash is the sum of its machines' hashes.
uint64_t machine_sequence_hash(int m, const int* sequence);

// Whether a run on this problem from this solution can be evaluated
// incrementally with results equal to the full evaluation: every machine
// named by an order lies in the group it is named for, the jobs of an
// order are numbered consecutively, no job has two steps on one machine,
// and every job of an order with a feasible route has a route (a job
// without one keeps the times an earlier evaluation left in its record,
// which only the full evaluation reproduces).
bool evaluates_incrementally(const Problem& problem, const SearchSolution& solution);

class MoveEvaluator {
 public:
  // frozen: null for the plain timing and objectives; otherwise the
  // freeze-aware timing and the deviation measures.
  MoveEvaluator(const Problem& problem, const FrozenReference* frozen = nullptr);
  ~MoveEvaluator();
  MoveEvaluator(const MoveEvaluator&) = delete;
  MoveEvaluator& operator=(const MoveEvaluator&) = delete;

  // Starts from the solution (which must fit the problem; see
  // evaluates_incrementally): it is timed and evaluated from scratch.
  // Reuses the evaluator's tables when the dimensions are the same.
  void reset(const SearchSolution& start);

  const SearchSolution& current() const { return current_; }
  // The current solution's objectives 1..9, n_of_Scheduled_Jobs and (with
  // a frozen reference) deviation values.
  const OBJ_VALUE& current_values() const { return current_values_; }
  uint64_t current_hash() const { return current_hash_; }

  // The working solution: equal to current until a move changes it. Every
  // row a building block writes is tracked.
  SearchSolution& working() { return working_; }
  const SearchSolution& working_view() const { return working_; }
  // Whether the working solution has been changed since the last undo, and
  // the rows it changed.
  bool moved() const { return !changes_.empty(); }
  const ChangeSet& changes() const { return changes_; }
  // Sequence hash of the working solution.
  uint64_t working_hash();
  // Times the working solution where the move changed it and writes its
  // objectives 1..9, n_of_Scheduled_Jobs and (with a frozen reference) the
  // deviation values into values; nothing else of values changes.
  void evaluate(OBJ_VALUE& values);
  // Puts the working solution back to current.
  void undo();
  // Current becomes the working solution as evaluated (call after
  // evaluate).
  void accept();

  // Remembers the working solution's move (call after evaluate, before
  // undo), replacing any move kept before.
  void keep_move();
  bool has_kept() const { return kept_valid_; }
  // The rows the kept move changed.
  const ChangeSet& kept_rows() const { return kept_rows_; }
  // Current becomes the kept neighbour (working follows); the kept move is
  // forgotten. Nothing happens without one. The working solution must be
  // unchanged (undone).
  void commit_kept();

  // The late jobs of current in job order (completion after the order's
  // due time), and the number of late jobs among the scheduled ones.
  int late_job_count() const { return current_values_.n_of_Late_Jobs; }
  std::vector<int> late_jobs() const;
  // The operators' late-job pick on current: with L late jobs, t = (random
  // mod L) + 1 and the t-th late job in job order; 0, without a draw, when
  // L is 0.
  int draw_late_job(Random& rng) const;

  // What the evaluations did so far: moves evaluated, positions visited and
  // tasks timed by the timing rules (the rest kept their times).
  struct Counts {
    int64_t evaluations = 0;
    int64_t visited = 0;
    int64_t timed = 0;
  };
  Counts counts() const;

  // The values current would take with jobs job .. job + count - 1 (one
  // order's, none with a route in current) put as one block on the one-step
  // route `route`, at each position q = from .. n + 1 of machine m (n jobs):
  // values[q - from], exact where exact[q - from] is 1 (elsewhere a largest
  // value may have dropped, which only a full evaluation of the placement
  // tells). Only for a machine of the route's group on which every task is
  // the last step of its job, without a frozen reference, with the working
  // solution unchanged; false (nothing filled) otherwise. Cheaper than
  // evaluating the placements one by one: only the block and the tasks
  // behind it on m are timed, and nothing else changes.
  bool sweep(int job, int count, int route, int m, int from, std::vector<OBJ_VALUE>& values,
             std::vector<char>& exact);

  // Puts the job, which has no route in current, on the given route, step l
  // on machines[l] at position positions[l] (1..count+1 at the time it is
  // placed), evaluates and undoes the move. The working solution must be
  // unchanged. For constructive methods that try the places a job could
  // take; a job without a route counts in no objective.
  void evaluate_insertion(int job, int route, const int* machines, const int* positions,
                          OBJ_VALUE& values);

 private:
  struct Impl;
  struct MoveResult;
  // Records the working solution's sequence hashes with the last evaluation.
  void take_hashes();
  // Applies an evaluated move to current's times and totals; its rows must
  // have been copied. The new records come from timing_source, or from the
  // move when null.
  void apply(const MoveResult& move, const SearchSolution* timing_source);
  void build_late_jobs();

  const Problem& problem_;
  FrozenReference frozen_;
  bool with_freeze_ = false;
  SearchSolution current_;
  SearchSolution working_;
  SearchSolution kept_;  // rows of the kept move
  ChangeSet changes_;    // working vs current
  ChangeSet kept_rows_;
  bool kept_valid_ = false;
  OBJ_VALUE current_values_;
  uint64_t current_hash_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vema
