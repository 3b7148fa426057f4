// The step loop of the tabu search runs: the plain and automatic-stop runs,
// the rescheduling run and the quiet search. A run's moves (the operators it
// applies to a neighbour and how it evaluates one) are a compile-time
// policy, so a neighbour costs no virtual or indirect call; the rules that
// tell the runs apart (when a step may be left early, whether an equal step
// best replaces the best, the automatic stop) are plain values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/random.h"
#include "common/user_interface.h"
#include "problem/problem.h"
#include "schedule/objectives.h"
#include "search/move_evaluator.h"
#include "search/operators.h"
#include "search/process_state.h"
#include "search/run_log.h"
#include "search/search_solution.h"
#include "search/tabu_list.h"

namespace vema {

// When a step may end before its last loop, on a neighbour better than the
// run's best.
enum class EarlyLeave {
  kAfterFirstStep,          // from step 2 on
  kFromMinLoop,             // from step min_loop on
  kAfterFirstOrFromMinLoop  // either
};

inline bool may_leave_early(EarlyLeave rule, int step, int min_loop) {
  switch (rule) {
    case EarlyLeave::kAfterFirstStep:
      return step > 1;
    case EarlyLeave::kFromMinLoop:
      return step >= min_loop;
    case EarlyLeave::kAfterFirstOrFromMinLoop:
      return step > 1 || step >= min_loop;
  }
  return false;
}

// What a run's moves provide (Moves):
//   bool apply(int k, SearchSolution& w, const Problem& problem, Random& rng,
//              OperatorWorkspace& workspace, Pick&& pick) const
//     applies operator k to w, pick(w) giving the late job of N2..N4 (false:
//     the neighbour is dropped);
//   int pick_late_job(SearchSolution& w, Problem& problem, OBJ_VALUE& values,
//                     Random& rng) const
//     the late-job pick that evaluates w from scratch;
//   void evaluate(SearchSolution& w, Problem& problem, OBJ_VALUE& values) const
//     the full evaluation of w, writing the job and order records;
//   const FrozenReference* frozen() const
//     what the incremental evaluation needs besides the problem (null for
//     the plain timing).
//
// The state of one run. With the incremental engine the run stands on a
// MoveEvaluator: each neighbour is a move on its working solution, tried and
// undone, the step's best kept as a move and committed at the end of the
// step, and the run's best follows the rows that changed since it was last
// taken. With the full engine every neighbour is a fresh copy of the current
// solution, timed and evaluated whole. Both take the same random draws and
// reach the same results.
template <typename Moves>
struct TabuRun {
  // Starts from `start` with its values (already evaluated). A run that the
  // incremental evaluation cannot reproduce exactly (evaluates_incrementally)
  // takes the full engine.
  TabuRun(Moves run_moves, SearchSolution start, const OBJ_VALUE& start_values, Problem& problem,
          SearchEngine run_engine)
      : moves(std::move(run_moves)),
        best(std::move(start)),
        problem_(problem),
        workspace(problem.N_Job) {
    restart(start_values, run_engine);
  }

  // Starts again from the solution now in `best` with its values, keeping
  // every table of the previous run (the performance test's searches).
  void restart(const OBJ_VALUE& start_values, SearchEngine run_engine) {
    engine = run_engine;
    if (engine != SearchEngine::kFull && !evaluates_incrementally(problem_, best)) {
      engine = SearchEngine::kFull;
    }
    neighbour_values = start_values;
    step_best_values = start_values;
    best_values = start_values;
    tabu.clear();
    evaluated = 1;
    best_step = 0;
    best_loop = 0;
    step_operator = 0;
    if (engine == SearchEngine::kFull) {
      if (!full_) {
        full_ = std::make_unique<FullPath>(best);
      } else {
        full_->working.assign_from(best);
        full_->current.assign_from(best);
        full_->step_best.assign_from(best);
      }
      return;
    }
    if (!evaluator_) evaluator_ = std::make_unique<MoveEvaluator>(problem_, moves.frozen());
    evaluator_->reset(best);
    // The tabu list keeps a copy of each machine of the current solution;
    // a neighbour's view shares them for the machines it did not change.
    SequenceStore& store = tabu.store();
    for (int m = 1; m < static_cast<int>(current_copies_.size()); ++m) {
      store.release(current_copies_[m]);
    }
    const SearchSolution& current = evaluator_->current();
    current_copies_.assign(static_cast<size_t>(current.n_machines()) + 1, 0);
    for (int m = 1; m <= current.n_machines(); ++m) {
      current_copies_[m] = store.store(current.sequence(m));
    }
    since_best_.resize(problem_.N_Machine, problem_.N_Job);
    if (engine == SearchEngine::kChecked) {
      if (!scratch_) scratch_ = std::make_unique<SearchSolution>(best);
      check_current("at the start");
    }
  }

  // The neighbours of step s: up to `loops` of them, each the current
  // solution changed by a roulette-chosen operator; a dropped or tabu
  // neighbour is skipped, any other remembered (capacity `tabu_size`) and
  // evaluated. The step's best is its first evaluated neighbour or one
  // strictly better; when `may_leave` is set, a new step best better than
  // the run's best ends the step. `loops` and `tabu_size` are read where
  // they are used, so a caller passing live fields sees their changes.
  void try_neighbours(bool may_leave, const int& loops, const int& tabu_size,
                      const Priorities& priorities, const OperatorPriorities& operator_priority,
                      Problem& problem, Random& rng) {
    if (engine == SearchEngine::kFull) {
      try_full_neighbours(may_leave, loops, tabu_size, priorities, operator_priority, problem, rng);
      return;
    }
    MoveEvaluator& e = *evaluator_;
    for (int i = 1; i <= loops; ++i) {
      const int k = choose_operator(operator_count, operator_priority.data(), rng);
      SearchSolution& w = e.working();
      const bool kept = moves.apply(k, w, problem, rng, workspace,
                                    [&](SearchSolution&) { return pick_late_job(rng); });
      if (!kept) {
        e.undo();
        continue;
      }
      const uint64_t hash = e.working_hash();
      const SequenceView view{&w, &current_copies_, &e.changes()};
      if (tabu.contains(view, hash)) {
        e.undo();
        continue;
      }
      tabu.remember(view, hash, tabu_size);
      e.evaluate(neighbour_values);
      if (engine == SearchEngine::kChecked) check_neighbour(hash);
      ++evaluated;
      bool leave = false;
      if (i == 1) {
        take_step_best(k, i);
      } else if (worse_than(step_best_values, neighbour_values, priorities)) {
        take_step_best(k, i);
        leave = may_leave && better_than(step_best_values, best_values, priorities);
      }
      e.undo();
      if (engine == SearchEngine::kChecked) check_undone();
      if (leave) break;
    }
  }

  // The step's best becomes the current solution; its operator is credited.
  void finish_step(OperatorCounters& counters) {
    if (engine == SearchEngine::kFull) {
      full_->current.assign_from(full_->step_best);
    } else if (evaluator_->has_kept()) {
      since_best_.add(evaluator_->kept_rows());
      evaluator_->commit_kept();
      SequenceStore& store = tabu.store();
      for (int m : evaluator_->kept_rows().machines()) {
        store.release(current_copies_[m]);
        current_copies_[m] = store.store(evaluator_->current().sequence(m));
      }
      if (engine == SearchEngine::kChecked) check_current("after the step");
    }
    // Before any neighbour of the run was taken there is no operator to credit.
    if (step_operator != 0) {
      ++counters.total_count[step_operator];
      ++counters.total_count[0];
    }
  }

  // The step's best replaces the run's best when better than it (or, with
  // accept_equal, not worse); true when it did.
  bool improve(int s, bool accept_equal, const Priorities& priorities, OperatorCounters& counters) {
    const bool improved = accept_equal ? not_worse_than(step_best_values, best_values, priorities)
                                       : better_than(step_best_values, best_values, priorities);
    if (!improved) return false;
    best_step = s;
    best_values.take_values(step_best_values);
    if (engine == SearchEngine::kFull) {
      best.assign_from(full_->step_best);
    } else {
      // After the step the current solution is the step's best.
      best.copy_rows(evaluator_->current(), since_best_);
      since_best_.clear();
    }
    if (step_operator != 0) {
      ++counters.improve_count[step_operator];
      ++counters.improve_count[0];
    }
    return true;
  }

  Moves moves;
  SearchEngine engine = SearchEngine::kIncremental;
  SearchSolution best;
  OBJ_VALUE neighbour_values;
  OBJ_VALUE step_best_values;
  OBJ_VALUE best_values;
  TABULIST tabu;
  int evaluated = 1;  // the starting solution counts
  int best_step = 0;
  int best_loop = 0;
  int step_operator = 0;

 private:
  // The solutions of the full path: the neighbour under construction, the
  // current solution and the step's best.
  struct FullPath {
    explicit FullPath(const SearchSolution& start)
        : working(start), current(start), step_best(start) {}
    SearchSolution working, current, step_best;
  };

  void take_step_best(int k, int i) {
    step_best_values.take_values(neighbour_values);
    if (engine == SearchEngine::kFull) {
      full_->step_best.assign_from(full_->working);
    } else {
      evaluator_->keep_move();
    }
    step_operator = k;
    best_loop = i;
  }

  void try_full_neighbours(bool may_leave, const int& loops, const int& tabu_size,
                           const Priorities& priorities,
                           const OperatorPriorities& operator_priority, Problem& problem,
                           Random& rng) {
    SearchSolution& working = full_->working;
    for (int i = 1; i <= loops; ++i) {
      working.assign_from(full_->current);
      const int k = choose_operator(operator_count, operator_priority.data(), rng);
      const bool kept = moves.apply(k, working, problem, rng, workspace, [&](SearchSolution& w) {
        return moves.pick_late_job(w, problem, neighbour_values, rng);
      });
      if (!kept) continue;
      const uint64_t hash = sequence_hash(working);
      if (tabu.contains(working, hash)) continue;
      tabu.remember(working, hash, tabu_size);
      moves.evaluate(working, problem, neighbour_values);
      ++evaluated;
      if (i == 1) {
        take_step_best(k, i);
      } else if (worse_than(step_best_values, neighbour_values, priorities)) {
        take_step_best(k, i);
        if (may_leave && better_than(step_best_values, best_values, priorities)) break;
      }
    }
  }

  // The late-job pick on the current solution; checked against the pick
  // that evaluates it from scratch.
  int pick_late_job(Random& rng) {
    if (engine != SearchEngine::kChecked) return evaluator_->draw_late_job(rng);
    scratch_->assign_from(evaluator_->current());
    Random probe(rng);
    OBJ_VALUE values;
    const int expected = moves.pick_late_job(*scratch_, problem_, values, probe);
    const int j = evaluator_->draw_late_job(rng);
    if (j != expected || values.n_of_Late_Jobs != evaluator_->late_job_count()) {
      fail("the late-job pick",
           "job " + std::to_string(j) + " instead of job " + std::to_string(expected));
    }
    return j;
  }

  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw std::logic_error("incremental evaluation differs from a full evaluation in " + where +
                           ": " + what);
  }

  // The working solution's incremental timing, values and hash against a
  // full evaluation of a copy.
  void check_neighbour(uint64_t hash) {
    const SearchSolution& w = evaluator_->working_view();
    if (hash != sequence_hash(w)) fail("a neighbour", "the hash");
    scratch_->assign_from(w);
    OBJ_VALUE full;
    moves.evaluate(*scratch_, problem_, full);
    compare(w, *scratch_, neighbour_values, full, "a neighbour");
  }

  void check_current(const char* when) {
    const SearchSolution& c = evaluator_->current();
    if (evaluator_->current_hash() != sequence_hash(c)) fail(when, "the hash of current");
    scratch_->assign_from(c);
    OBJ_VALUE full;
    moves.evaluate(*scratch_, problem_, full);
    compare(c, *scratch_, evaluator_->current_values(), full, when);
  }

  // After an undo the working solution equals current, times included.
  void check_undone() {
    const SearchSolution& w = evaluator_->working_view();
    const SearchSolution& c = evaluator_->current();
    for (int m = 1; m <= c.n_machines(); ++m) {
      for (int p = 0; p <= c.sequence(m)[0]; ++p) {
        if (w.sequence(m)[p] != c.sequence(m)[p] || w.step_at(m)[p] != c.step_at(m)[p] ||
            (p > 0 && !same_timing_record(w.timing(m)[p], c.timing(m)[p]))) {
          fail("an undo", "machine " + std::to_string(m) + " position " + std::to_string(p));
        }
      }
    }
    for (int j = 1; j <= c.n_jobs(); ++j) {
      for (int l = 0; l <= route_length(c.assignment(j)[0]); ++l) {
        if (w.assignment(j)[l] != c.assignment(j)[l] ||
            w.position_of(j)[l] != c.position_of(j)[l]) {
          fail("an undo", "job " + std::to_string(j));
        }
      }
    }
  }

  static bool same_timing_record(const TimingRecord& a, const TimingRecord& b) {
    return a.Setup == b.Setup && a.StartT == b.StartT && a.SetT == b.SetT && a.ProcT == b.ProcT &&
           a.EndT == b.EndT && a.M_Calendar_OK == b.M_Calendar_OK;
  }

  void compare(const SearchSolution& incremental, const SearchSolution& full,
               const OBJ_VALUE& incremental_values, const OBJ_VALUE& full_values,
               const std::string& where) const {
    for (int m = 1; m <= full.n_machines(); ++m) {
      for (int p = 1; p <= full.sequence(m)[0]; ++p) {
        if (!same_timing_record(incremental.timing(m)[p], full.timing(m)[p])) {
          fail(where,
               "the times of machine " + std::to_string(m) + " position " + std::to_string(p));
        }
      }
    }
    for (int i = 1; i <= kObjectives; ++i) {
      if (incremental_values.objective(i) != full_values.objective(i)) {
        fail(where, "objective " + std::to_string(i) + ": " +
                        std::to_string(incremental_values.objective(i)) + " instead of " +
                        std::to_string(full_values.objective(i)));
      }
    }
    if (incremental_values.n_of_Scheduled_Jobs != full_values.n_of_Scheduled_Jobs) {
      fail(where, "the number of scheduled jobs");
    }
    if (moves.frozen() != nullptr && incremental_values.deviation != full_values.deviation) {
      fail(where, "the deviation measures");
    }
  }

  Problem& problem_;
  OperatorWorkspace workspace;
  std::unique_ptr<FullPath> full_;
  std::unique_ptr<MoveEvaluator> evaluator_;
  ChangeSet since_best_;                     // rows of current that best does not have yet
  std::vector<int> current_copies_;          // the tabu list's copies of current's machines
  std::unique_ptr<SearchSolution> scratch_;  // the checks' full evaluations
};

// The plain operators and timing.
struct PlainMoves {
  template <class Pick>
  bool apply(int k, SearchSolution& w, const Problem& problem, Random& rng,
             OperatorWorkspace& workspace, Pick&& pick) const {
    return apply_operator_picking(k, w, problem, rng, workspace, std::forward<Pick>(pick));
  }
  int pick_late_job(SearchSolution& w, Problem& problem, OBJ_VALUE& values, Random& rng) const {
    return vema::pick_late_job(w, problem, values, rng);
  }
  void evaluate(SearchSolution& w, Problem& problem, OBJ_VALUE& values) const {
    w.evaluate(problem);
    w.compute_objectives(values, problem);
  }
  const FrozenReference* frozen() const { return nullptr; }
};

// The rules of an interactive run's steps.
struct StepRules {
  int steps = 0;
  EarlyLeave leave = EarlyLeave::kAfterFirstStep;
  int min_loop = 0;
  // An equal step best replaces the run's best (otherwise only a better one).
  bool accept_equal = true;
  // The run ends, with "AutoStop: The result have not been improved!", after
  // more than max_steps_without_improvement steps without a new best.
  bool autostop = false;
  int max_steps_without_improvement = 0;
};

// The steps of an interactive run, shown through the run status: the stop
// question, the step, the step's best in the history, the operator counters
// and every new best. Loops per step and the tabu size are read live from
// state.run, the priorities from state. Returns the seconds the steps took.
template <typename Moves>
int64_t run_interactive_steps(TabuRun<Moves>& run, const StepRules& rules, Problem& problem,
                              ProcessState& state, UserInterface& ui, Random& rng) {
  RunStatus& st = state.status;
  st.best_step = 0;
  st.best_values = run.step_best_values;
  st.history.assign(static_cast<size_t>(std::max(rules.steps, 0)) + 1, OBJ_VALUE{});
  st.improvement_list.assign(static_cast<size_t>(std::max(rules.steps, 0)) + 1, 0);
  st.counters = OperatorCounters{};
  ui.run_progress(RunEvent::kCounters, st);
  ui.run_progress(RunEvent::kBest, st);

  const Clock& clock = rng.clock();
  state.stop_requested = false;
  const int64_t start_time = clock.now_seconds();
  for (int s = 1; s <= rules.steps; ++s) {
    if (stop_confirmed(state, ui)) break;
    st.step = s;
    ui.run_progress(RunEvent::kStep, st);

    run.try_neighbours(may_leave_early(rules.leave, s, rules.min_loop), state.run.loops_per_step,
                       state.run.tabu_size, state.priorities, state.operator_priority, problem,
                       rng);
    run.finish_step(st.counters);
    st.history[static_cast<size_t>(st.history_count)] = run.step_best_values;
    ++st.history_count;
    ui.run_progress(RunEvent::kCounters, st);
    if (run.improve(s, rules.accept_equal, state.priorities, st.counters)) {
      st.improvement_list[static_cast<size_t>(st.improvement_count)] =
          run.step_best_values.n_of_Late_Jobs;
      ++st.improvement_count;
      st.best_step = run.best_step;
      st.best_values = run.best_values;
      ui.run_progress(RunEvent::kCounters, st);
      ui.run_progress(RunEvent::kBest, st);
    }
    if (rules.autostop && s > run.best_step + rules.max_steps_without_improvement) {
      ui.message("AutoStop: The result have not been improved!");
      break;
    }
  }
  return clock.now_seconds() - start_time;
}

}  // namespace vema
