/*
 * Finds where a job, or a block of consecutive jobs of one order, is best inserted into a
 * schedule, and supplies the evaluators that score each trial placement. The full evaluator
 * re-times a twin copy of the solution. The incremental one edits and undoes a MoveEvaluator's
 * working solution. The checked one runs both and throws when they disagree. InsertionSearch::best
 * either tries every placement exactly, when few enough exist, or sweeps one-step routes and ranks
 * the rest with a beam of cheap estimates over the route's steps before evaluating the best ranked
 * exactly. Every exact result passes through judge, which keeps the best placement and breaks ties
 * at random when a generator is given.
 */
#include "search/insertion_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "schedule/timing_rules.h"
#include "search/block_share.h"
#include "search/move_evaluator.h"
#include "search/operators.h"
#include "search/tabu_search.h"

namespace vema {

// Reads the job's route from entry 0 of its assignment, then the machine and sequence position of
// each of its steps.
Placement placement_of(const SearchSolution& s, int job) {
  Placement p;
  p.job = job;
  const int* a = s.assignment(job);
  p.route = a[0];
  for (int l = 1, k = route_length(p.route); l <= k; ++l) {
    p.machine[l] = a[l];
    p.position[l] = s.position_of(job)[l];
  }
  return p;
}

// Job i of the block goes in at position[l] + i on every step, so the block lands in order, each
// job directly behind the one before: from position 3 with count 2, the jobs take positions 3 and
// 4.
void make_placement(SearchSolution& s, const Placement& p) {
  const int k = route_length(p.route);
  for (int i = 0; i < p.count; ++i) {
    const int j = p.job + i;
    s.set_route(j, p.route);
    for (int l = 1; l <= k; ++l) s.insert_job_at(j, l, p.machine[l], p.position[l] + i);
  }
}

// True only for a one-step route on a machine of that step's group where every job already
// sequenced on m is at the last step of its own route.
bool sweepable(const Problem& problem, const SearchSolution& s, int route, int m) {
  if (route_length(route) != 1 || problem.Machines[m].group != R_MG_ex[route][1]) return false;
  const int* seq = s.sequence(m);
  const int* steps = s.step_at(m);
  for (int q = 1; q <= seq[0]; ++q) {
    if (steps[q] != route_length(s.assignment(seq[q])[0])) return false;
  }
  return true;
}

namespace {

// Every change is made to both current_ and probe_, so the two stay equal between calls; each
// trial is made on probe_ and taken out again.
class FullEvaluator final : public PlacementEvaluator {
 public:
  FullEvaluator(Problem& problem, FullEvaluation evaluation)
      : problem_(problem),
        evaluation_(std::move(evaluation)),
        current_(problem.N_Order, problem.N_Job, problem.N_Machine),
        probe_(problem.N_Order, problem.N_Job, problem.N_Machine) {}

  // Both copies start from the same solution; only current_ is evaluated here.
  void reset(const SearchSolution& start) override {
    current_.assign_from(start);
    probe_.assign_from(start);
    evaluate(current_, values_);
  }
  const SearchSolution& current() const override { return current_; }
  const OBJ_VALUE& current_values() const override { return values_; }
  // The jobs are removed from the twin too, or the next trial on probe_ would still see them.
  void remove(const int* jobs, int n) override {
    for (int i = 0; i < n; ++i) {
      remove_job(current_, jobs[i]);
      remove_job(probe_, jobs[i]);
    }
    evaluate(current_, values_);
  }
  // The block's jobs come out in reverse order, last inserted first, which leaves probe_ equal to
  // current_ again.
  void try_placement(const Placement& p, OBJ_VALUE& values) override {
    ++tried_;
    make_placement(probe_, p);
    evaluate(probe_, values);
    for (int i = p.count - 1; i >= 0; --i) remove_job(probe_, p.job + i);
  }
  void place(const Placement* placements, int n) override {
    for (int i = 0; i < n; ++i) {
      make_placement(current_, placements[i]);
      make_placement(probe_, placements[i]);
    }
    evaluate(current_, values_);
  }
  // Every position tried in full, where the incremental evaluator sweeps,
  // so that both lead a search the same way.
  bool sweep(const Placement& p, int from, std::vector<OBJ_VALUE>& values,
             std::vector<char>& exact) override {
    // Refuses when a custom evaluation is set or the machine is not sweepable. Otherwise it fills
    // one value per position from..n+1: with 5 jobs and from 1 that is 6 values, all marked exact.
    if (evaluation_ || !sweepable(problem_, current_, p.route, p.machine[1])) return false;
    const int n = current_.sequence(p.machine[1])[0];
    values.resize(static_cast<size_t>(n + 2 - from));
    exact.assign(values.size(), 1);
    Placement at = p;
    for (int q = from; q <= n + 1; ++q) {
      at.position[1] = q;
      try_placement(at, values[static_cast<size_t>(q - from)]);
    }
    return true;
  }

 private:
  // A custom FullEvaluation, when given, replaces the plain timing and objectives.
  void evaluate(SearchSolution& s, OBJ_VALUE& values) {
    if (evaluation_) {
      evaluation_(s, values);
    } else {
      evaluate_into(s, problem_, values);
    }
  }

  Problem& problem_;
  FullEvaluation evaluation_;  // none: the plain timing and objectives
  SearchSolution current_;
  // current's twin, on which placements are tried so that current keeps
  // its timing.
  SearchSolution probe_;
  OBJ_VALUE values_;
};

// Works on a MoveEvaluator: a removal or a placement re-times only what it
// changed, a placement is tried on the working solution and undone.
class IncrementalEvaluator final : public PlacementEvaluator {
 public:
  // frozen may be null; it is passed to the MoveEvaluator unchanged.
  explicit IncrementalEvaluator(const Problem& problem, const FrozenReference* frozen = nullptr)
      : moves_(problem, frozen) {}

  void reset(const SearchSolution& start) override { moves_.reset(start); }
  const SearchSolution& current() const override { return moves_.current(); }
  const OBJ_VALUE& current_values() const override { return moves_.current_values(); }
  // The values go to scratch_ only to run the evaluation; accept commits the working solution, and
  // current_values then comes from moves_.
  void remove(const int* jobs, int n) override {
    SearchSolution& w = moves_.working();
    for (int i = 0; i < n; ++i) remove_job(w, jobs[i]);
    moves_.evaluate(scratch_);
    moves_.accept();
  }
  // undo returns the working solution to the committed one, so trials never accumulate.
  void try_placement(const Placement& p, OBJ_VALUE& values) override {
    ++tried_;
    make_placement(moves_.working(), p);
    moves_.evaluate(values);
    moves_.undo();
  }
  void place(const Placement* placements, int n) override {
    SearchSolution& w = moves_.working();
    for (int i = 0; i < n; ++i) make_placement(w, placements[i]);
    moves_.evaluate(scratch_);
    moves_.accept();
  }
  // Fails when the MoveEvaluator cannot sweep this block and machine, and the caller then tries
  // positions another way.
  bool sweep(const Placement& p, int from, std::vector<OBJ_VALUE>& values,
             std::vector<char>& exact) override {
    if (!moves_.sweep(p.job, p.count, p.route, p.machine[1], from, values, exact)) return false;
    // The positions whose values are not exact are counted when tried.
    tried_ += std::count(exact.begin(), exact.end(), 1);
    return true;
  }

 private:
  MoveEvaluator moves_;
  OBJ_VALUE scratch_;
};

// Every value the searches compare: objectives 1..9 and the scheduled jobs.
bool same_values(const OBJ_VALUE& a, const OBJ_VALUE& b) {
  // Any difference in these ten values counts as a mismatch.
  for (int i = 1; i <= 9; ++i) {
    if (a.objective(i) != b.objective(i)) return false;
  }
  return a.n_of_Scheduled_Jobs == b.n_of_Scheduled_Jobs;
}

// Formats the ten values for the mismatch message.
std::string values_text(const OBJ_VALUE& v) {
  std::string text;
  for (int i = 1; i <= 9; ++i) text += std::to_string(v.objective(i)) + ' ';
  return text + "scheduled " + std::to_string(v.n_of_Scheduled_Jobs);
}

// Does everything on both evaluators and compares what they say.
class CheckedEvaluator final : public PlacementEvaluator {
 public:
  // The incremental evaluator gives current() and its values; the full one only shadows it for the
  // comparison.
  CheckedEvaluator(Problem& problem, FullEvaluation evaluation, const FrozenReference* frozen)
      : full_(problem, std::move(evaluation)), incremental_(problem, frozen) {}

  void reset(const SearchSolution& start) override {
    full_.reset(start);
    incremental_.reset(start);
    check(incremental_.current_values(), full_.current_values(), "after a reset");
  }
  const SearchSolution& current() const override { return incremental_.current(); }
  const OBJ_VALUE& current_values() const override { return incremental_.current_values(); }
  void remove(const int* jobs, int n) override {
    full_.remove(jobs, n);
    incremental_.remove(jobs, n);
    check(incremental_.current_values(), full_.current_values(), "after a removal");
  }
  // Both inner evaluators try the same placement, and the incremental result is what the caller
  // gets.
  void try_placement(const Placement& p, OBJ_VALUE& values) override {
    ++tried_;
    OBJ_VALUE full;
    full_.try_placement(p, full);
    incremental_.try_placement(p, values);
    check(values, full, "for a placement tried");
  }
  void place(const Placement* placements, int n) override {
    full_.place(placements, n);
    incremental_.place(placements, n);
    check(incremental_.current_values(), full_.current_values(), "after a placement");
  }
  bool sweep(const Placement& p, int from, std::vector<OBJ_VALUE>& values,
             std::vector<char>& exact) override {
    // Only exact swept values are checked here; the inexact ones go through try_placement later
    // and are checked there.
    if (!incremental_.sweep(p, from, values, exact)) return false;
    tried_ += std::count(exact.begin(), exact.end(), 1);
    Placement at = p;
    for (size_t i = 0; i < values.size(); ++i) {
      if (exact[i] == 0) continue;
      at.position[1] = from + static_cast<int>(i);
      OBJ_VALUE full;
      full_.try_placement(at, full);
      check(values[i], full, "for a position swept");
    }
    return true;
  }

 private:
  // Throws std::logic_error naming the moment and both sets of values; returns silently on
  // agreement.
  static void check(const OBJ_VALUE& incremental, const OBJ_VALUE& full, const char* when) {
    if (same_values(incremental, full)) return;
    throw std::logic_error(std::string("the incremental evaluation differs from the full one ") +
                           when + ": " + values_text(incremental) + " against " +
                           values_text(full));
  }

  FullEvaluator full_;
  IncrementalEvaluator incremental_;
};

}  // namespace

// A plain full evaluator, with no custom evaluation.
std::unique_ptr<PlacementEvaluator> make_full_evaluator(Problem& problem) {
  return std::make_unique<FullEvaluator>(problem, FullEvaluation{});
}

// An incremental evaluator with no frozen reference.
std::unique_ptr<PlacementEvaluator> make_incremental_evaluator(const Problem& problem) {
  return std::make_unique<IncrementalEvaluator>(problem);
}

// Checks the incremental evaluation against the plain full one, with no frozen reference.
std::unique_ptr<PlacementEvaluator> make_checked_evaluator(Problem& problem) {
  return std::make_unique<CheckedEvaluator>(problem, FullEvaluation{}, nullptr);
}

// A full evaluator is used when asked for, or when evaluates_incrementally rejects this problem
// and start. freeze, when given, supplies the custom full evaluation and the frozen reference for
// the incremental side; a full evaluator gets only the evaluation.
std::unique_ptr<PlacementEvaluator> make_placement_evaluator(Problem& problem, SearchEngine engine,
                                                             const SearchSolution& start,
                                                             const RescheduledEvaluation* freeze) {
  FullEvaluation full = freeze != nullptr ? freeze->full : FullEvaluation{};
  const FrozenReference* frozen = freeze != nullptr ? &freeze->reference : nullptr;
  if (engine == SearchEngine::kFull || !evaluates_incrementally(problem, start)) {
    return std::make_unique<FullEvaluator>(problem, std::move(full));
  }
  if (engine == SearchEngine::kChecked) {
    return std::make_unique<CheckedEvaluator>(problem, std::move(full), frozen);
  }
  return std::make_unique<IncrementalEvaluator>(problem, frozen);
}

// What the search knows about the job being placed.
struct InsertionSearch::Context {
  // The first job of the block being placed.
  int job = 0;
  // The block's length: jobs job .. job + count - 1.
  int count = 1;
  const ORDER* order = nullptr;
  // The route being tried and, in steps, its length.
  int route = 0;
  int steps = 0;
  // rest[l]: the least processing the steps after l need (on the fastest
  // allowed machine of each), added to a step's end to estimate the job's
  // completion.
  std::array<int64_t, kMaxRouteLen + 1> rest{};
  bool order_late = false;  // another job of the order is late already
};

// The beam buffers are reserved one above the largest width they are given. job_type_ caches each
// job's setup type by job number, leaving entry 0 at 0.
InsertionSearch::InsertionSearch(const Problem& problem, InsertionOptions options)
    : problem_(problem), options_(options) {
  const size_t keep =
      static_cast<size_t>(std::max(1, std::max(options_.beam, options_.candidates)));
  beam_.reserve(keep + 1);
  next_beam_.reserve(keep + 1);
  ranked_.reserve(keep + 1);
  suffix_row_.assign(static_cast<size_t>(problem.N_Machine) + 1, 0);
  suffix_stamp_.assign(static_cast<size_t>(problem.N_Machine) + 1, 0);
  job_type_.assign(static_cast<size_t>(problem.N_Job) + 1, 0);
  for (int j = 1; j <= problem.N_Job; ++j) {
    job_type_[j] = problem.Orders[problem.Jobs[j].O_ID].SetupType;
  }
}

namespace {

// Null when the order lists no machines for that group; callers then skip the step and so the
// whole route.
const CountedList* allowed_list(const ORDER& order, int group) {
  const CountedList& list = order.allowed_machines[group];
  return list.empty() ? nullptr : &list;
}

// Objectives 1..7 of an estimate, in the comparison's order.
using Estimate = std::array<int64_t, 8>;

// weighted_difference (base, estimate) for records that differ in
// objectives 1..7 at most.
// The values are never negative; a term whose values are equal or whose
// priority is 0 adds exactly 0, so every term is formed (without branches).
double estimated_worsening(const Estimate& base, const Estimate& e, const Priorities& p) {
  // Sums each objective's relative change in percent of the larger value, at least 1, times its
  // priority. Base 40, estimate 50, priority 2: 2 * (10 * 100 / 50) = 40. Positive means the
  // estimate is worse.
  double sum = 0;
  for (int i = 1; i <= 7; ++i) {
    const int64_t x = base[i];
    const int64_t y = e[i];
    const int64_t larger = std::max<int64_t>(std::max(x, y), 1);
    sum += p.objective[i] * (static_cast<double>(y - x) * 100.0 / static_cast<double>(larger));
  }
  return sum;
}

}  // namespace

// Sums over the feasible routes the product, over their steps, of the positions open on each
// allowed machine: sequence length + 2 - first_position. Sums and products stop at cap + 1, so any
// result above cap just means too many. Two steps with 4 places each give 16.
int64_t InsertionSearch::placement_count(const ORDER& order, const SearchSolution& s,
                                         int64_t cap) const {
  int64_t total = 0;
  for (int r = 1; r <= order.R_feasible[0]; ++r) {
    const int route = order.R_feasible[r];
    int64_t product = 1;
    for (int l = 1, k = route_length(route); l <= k; ++l) {
      const CountedList* allowed = allowed_list(order, R_MG_ex[route][l]);
      int64_t places = 0;
      if (allowed != nullptr) {
        for (int i = 1; i <= (*allowed)[0]; ++i) {
          const int m = (*allowed)[i];
          places += s.sequence(m)[0] + 2 - first_position(m);
        }
      }
      product = std::min(product * places, cap + 1);
    }
    total = std::min(total + product, cap + 1);
  }
  return total;
}

// Enumerates machine and position for each step depth first, offering each complete placement. The
// one equal to chosen, such as the first already offered, is skipped. The evaluator's solution
// stays the same throughout, because every trial is undone.
void InsertionSearch::try_all(const Context& c, PlacementEvaluator& evaluator,
                              const Priorities& priorities, Placement& p, int step,
                              Placement& chosen, OBJ_VALUE& chosen_values, bool& have) {
  if (step > c.steps) {
    if (have && p == chosen) return;
    offer(p, evaluator, priorities, chosen, chosen_values, have);
    return;
  }
  const CountedList* allowed = allowed_list(*c.order, R_MG_ex[c.route][step]);
  if (allowed == nullptr) return;
  const SearchSolution& s = evaluator.current();
  for (int i = 1; i <= (*allowed)[0]; ++i) {
    const int m = (*allowed)[i];
    p.machine[step] = m;
    for (int q = first_position(m), n = s.sequence(m)[0]; q <= n + 1; ++q) {
      p.position[step] = q;
      try_all(c, evaluator, priorities, p, step + 1, chosen, chosen_values, have);
    }
  }
  // Clears the step again so a finished branch leaves nothing behind in p.
  p.machine[step] = 0;
  p.position[step] = 0;
}

// For every position q of the machine's sequence: how many of the jobs at q
// and behind are late, their largest tardiness and the latest completion of
// a job at q or behind.
size_t InsertionSearch::suffixes(const SearchSolution& s, int machine) {
  // Cached per machine for the current search stamp. Rows are appended to flat arrays and
  // addressed by index, because growing the arrays can move them.
  if (suffix_stamp_[machine] == search_stamp_) return suffix_row_[machine];
  const int* seq = s.sequence(machine);
  const int n = seq[0];
  const size_t row = suffix_used_;
  suffix_used_ += static_cast<size_t>(n) + 2;
  if (late_behind_.size() < suffix_used_) {
    const size_t size = std::max(suffix_used_, 2 * late_behind_.size());
    late_behind_.resize(size);
    max_tardiness_behind_.resize(size);
    max_completion_behind_.resize(size);
  }
  suffix_stamp_[machine] = search_stamp_;
  suffix_row_[machine] = row;
  int* late_behind = &late_behind_[row];
  int64_t* max_tardiness_behind = &max_tardiness_behind_[row];
  int64_t* max_completion_behind = &max_completion_behind_[row];
  int late = 0;
  int64_t max_tardiness = 0;
  int64_t max_completion = std::numeric_limits<int64_t>::min();
  // Position n + 1, the end of the sequence, has nothing behind it; its minimum completion never
  // wins a max.
  late_behind[n + 1] = 0;
  max_tardiness_behind[n + 1] = 0;
  max_completion_behind[n + 1] = max_completion;
  // Walks the sequence backwards. With completions 10 and 30 and a due time of 20, position 2 gets
  // 1 late job with tardiness 10, and position 1 also gets 1 late, tardiness 10 and latest
  // completion 30.
  for (int q = n; q >= 1; --q) {
    const int j = seq[q];
    const int c = s.completion(j);
    const int64_t tardiness =
        std::max<int64_t>(0, static_cast<int64_t>(c) - problem_.Orders[problem_.Jobs[j].O_ID].CET);
    if (tardiness > 0) {
      ++late;
      max_tardiness = std::max(max_tardiness, tardiness);
    }
    max_completion = std::max<int64_t>(max_completion, c);
    late_behind[q] = late;
    max_tardiness_behind[q] = max_tardiness;
    max_completion_behind[q] = max_completion;
  }
  return row;
}

void InsertionSearch::consider(const Partial& candidate, std::vector<Partial>& into,
                               int keep) const {
  // into is kept sorted by cost, then by the growth of the completion
  // times, at most `keep` long; equal ones keep the earlier first.
  const auto before = [](const Partial& a, const Partial& b) {
    return a.cost < b.cost || (a.cost == b.cost && a.later < b.later);
  };
  // A full list keeps only candidates strictly before its last entry.
  if (static_cast<int>(into.size()) >= keep && !before(candidate, into.back())) return;
  // upper_bound places a candidate behind its equals, so earlier ones stay ahead; popping before
  // inserting keeps the size within keep.
  auto at = std::upper_bound(into.begin(), into.end(), candidate, before);
  if (static_cast<int>(into.size()) >= keep) into.pop_back();
  into.insert(at, candidate);
}

// For each allowed machine of this step and each partial placement in the beam, times the block's
// first job at each position looked at. It then estimates how the objectives change and passes the
// result to consider.
void InsertionSearch::extend(const Context& c, const SearchSolution& s, const OBJ_VALUE& base,
                             const Priorities& priorities, const std::vector<Partial>& from_beam,
                             int step, std::vector<Partial>& into, int keep) {
  const ORDER& order = *c.order;
  const CountedList* allowed = allowed_list(order, R_MG_ex[c.route][step]);
  if (allowed == nullptr) return;
  // Entry 0 is unused, so the entries line up with objectives 1..7.
  const Estimate base_estimate = {0,
                                  base.n_of_Late_Orders,
                                  base.n_of_Late_Jobs,
                                  base.sumTardiness,
                                  base.max_Tardiness,
                                  base.n_of_Setup,
                                  base.Completion_Time,
                                  base.sumAbsLateness};
  // With nothing scheduled yet, the makespan is the block's own completion.
  const bool any_job = base.n_of_Scheduled_Jobs > 0;
  for (int i = 1; i <= (*allowed)[0]; ++i) {
    const int m = (*allowed)[i];
    const MachineView machine(problem_.Machines[m]);
    const int* seq = s.sequence(m);
    const TimingRecord* rec = s.timing(m);
    const int n = seq[0];
    const size_t row = suffixes(s, m);
    const int* late_behind = &late_behind_[row];
    const int64_t* max_tardiness_behind = &max_tardiness_behind_[row];
    const int64_t* max_completion_behind = &max_completion_behind_[row];
    for (const Partial& from : from_beam) {
      Partial next = from;
      CalendarCursor cursor;
      TaskContext task;
      task.size = order.SJob;
      task.setup_type = order.SetupType;
      task.cst = order.CST;
      task.first_task = step == 1;
      task.cursor = &cursor;
      task.route_pred_end = step == 1 ? 0 : static_cast<int>(from.end);
      task.freeze = keep_frozen_;
      task.freeze_time = freeze_time_;
      int q0 = first_position(m);
      int q1 = n + 1;  // the last position before the end looked at
      // The window narrows the positions only when more than 2 * window + 2 of them exist: window
      // 3, 20 jobs and first position 1 give 22 positions, which is more than 8.
      if (options_.window > 0 && n + 2 - q0 > 2 * options_.window + 2) {
        // The last position after which the block is ready (its route
        // predecessor ended, its order released), and the last after which
        // it could still end in time; machine ends never decrease along
        // the sequence.
        const auto last_ending_by = [&](int64_t t) {
          // Finds the largest q in [lo, hi] whose predecessor record ends by t, or q0 when none
          // does; this relies on the ends rising along the sequence.
          int lo = q0, hi = n + 1;  // the answer lies in [lo, hi]
          while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (rec[mid - 1].EndT <= t) {
              lo = mid;
            } else {
              hi = mid - 1;
            }
          }
          return lo;
        };
        const int64_t ready = std::max<int64_t>(order.CST, task.route_pred_end);
        // The processing the block's jobs need on this machine plus the least the later steps
        // need; a block ending after the due time less this cannot finish in time.
        const int64_t work =
            static_cast<int64_t>(c.count) *
                (machine.speed != 0 ? processing_time(order.SJob, machine.speed) : 0) +
            c.rest[step];
        const int at_ready = last_ending_by(ready);
        const int in_time = last_ending_by(order.CET - work);
        // Looks at most window positions before the one where the block becomes ready.
        q0 = std::max(q0, at_ready - options_.window);
        // A block late wherever it goes may do least harm anywhere behind.
        if (in_time > at_ready) q1 = std::min(n + 1, in_time + options_.window);
      }
      // Visits q0..q1 one by one, then jumps to the end position n + 1 and stops after it. With q1
      // = 10 and n = 20: ..., 9, 10, 21, then 22 ends the loop. With q1 = n + 1 the end is reached
      // normally.
      for (int q = q0; q <= n + 1; q = q < q1 ? q + 1 : n + 1 + (q > n)) {
        // The block's first job is timed by the rules; the others follow it
        // without setup, one processing time apart, each no earlier than its
        // own end at the step before (the first job's end plus one pace per
        // job there). Calendars are consulted for the first job only.
        task.prev = q > 1 ? &rec[q - 1] : nullptr;
        task.prev_setup_type = q > 1 ? job_type_[seq[q - 1]] : 0;
        TimingRecord first;
        time_task(machine, task, first);
        // At later steps a job cannot follow its predecessor at this step faster than the pace of
        // the step before, so gap takes the larger of the two.
        const int64_t pace = first.ProcT;
        const int64_t gap = std::max<int64_t>(pace, step == 1 ? 0 : from.pace);
        int64_t setups = first.Setup;
        const BlockShare share = block_share(first.EndT + c.rest[step], gap, c.count, order.CET);
        const int64_t late = share.late;
        const int64_t tardiness = share.tardiness;
        const int64_t max_tardiness = share.max_tardiness;
        const int64_t abs_lateness = share.abs_lateness;
        const int64_t completions = share.completions;
        const int64_t completion = share.last;
        // The end of the block's last job at this step.
        const int64_t block_end = first.EndT + (c.count - 1) * gap;
        // The job behind takes its setup from the block now; its work starts
        // no earlier than the block ends plus that setup, and everything
        // behind it is assumed to move as much.
        int64_t delay = 0;
        // setups adds one when the job behind now needs a setup after the block, and takes one off
        // when it had one before.
        if (q <= n) {
          const TimingRecord& behind = rec[q];
          const int behind_type = job_type_[seq[q]];
          const int64_t set_t =
              machine.speed != 0 ? machine.setup_time(order.SetupType, behind_type) : 0;
          setups += (machine.speed != 0 && set_t != 0 ? 1 : 0) - (behind.Setup == 1 ? 1 : 0);
          // delay is how far the job behind must move: a block ending at 100 with setup 5, ahead
          // of a job that started at 90 with setup 8 (work from 98), gives 7.
          delay = std::max<int64_t>(
              0, block_end + set_t - (static_cast<int64_t>(behind.StartT) + behind.SetT));
        }
        next.placement.machine[step] = m;
        next.placement.position[step] = q;
        next.end = first.EndT;
        next.pace = pace;
        next.added_setups = from.added_setups + setups;
        // Only jobs behind that are already late are assumed to gain the delay as tardiness.
        next.added_tardiness = from.added_tardiness + delay * late_behind[q];
        next.max_tardiness = from.max_tardiness;
        next.max_completion = from.max_completion;
        if (delay > 0 && q <= n) {
          if (late_behind[q] > 0) {
            next.max_tardiness = std::max(next.max_tardiness, max_tardiness_behind[q] + delay);
          }
          next.max_completion = std::max(next.max_completion, max_completion_behind[q] + delay);
        }
        // The estimated values with the block placed so far (its completion
        // from here on estimated by the rest of its route).
        Estimate e = base_estimate;
        // The order adds a late order only when no other job of it is late already.
        e[1] += late > 0 && !c.order_late ? 1 : 0;
        e[2] += late;
        e[3] += tardiness + next.added_tardiness;
        e[4] = std::max({e[4], max_tardiness, next.max_tardiness});
        e[5] += next.added_setups;
        e[6] = any_job ? std::max({e[6], completion, next.max_completion}) : completion;
        e[7] += abs_lateness;
        next.cost = estimated_worsening(base_estimate, e, priorities);
        // The tie breaker: the block's completions plus the delay times the number of jobs moved
        // behind it.
        next.later = from.later + completions + delay * (n - q + 1);
        consider(next, into, keep);
      }
    }
  }
}

// Grows the beam one route step at a time, options_.beam partial placements wide. The last step
// goes into ranked_, candidates wide, which is not cleared here, so ranked_ collects the best
// candidates over all ranked routes of one search.
void InsertionSearch::rank(const Context& c, const SearchSolution& s, const OBJ_VALUE& base,
                           const Priorities& priorities) {
  beam_.clear();
  Partial start;
  start.placement.job = c.job;
  start.placement.count = c.count;
  start.placement.route = c.route;
  // The minimum makes the later max ignore this until some delay raises it.
  start.max_completion = std::numeric_limits<int64_t>::min();
  beam_.push_back(start);
  for (int l = 1; l <= c.steps; ++l) {
    const bool last = l == c.steps;
    std::vector<Partial>& into = last ? ranked_ : next_beam_;
    if (!last) next_beam_.clear();
    extend(c, s, base, priorities, beam_, l, into, last ? options_.candidates : options_.beam);
    if (!last) beam_.swap(next_beam_);
  }
}

// Evaluates the placement exactly, then judges it like any other.
void InsertionSearch::offer(const Placement& p, PlacementEvaluator& evaluator,
                            const Priorities& priorities, Placement& chosen,
                            OBJ_VALUE& chosen_values, bool& have) {
  evaluator.try_placement(p, tried_values_);
  judge(p, tried_values_, priorities, chosen, chosen_values, have);
}

// The first placement judged always wins. A better one (d > 0) restarts the tie count. With a
// generator, an equal one replaces chosen when rng_->mod of the raised count returns 0, for
// example mod(3) at the third equal one; without a generator the earlier one stays.
void InsertionSearch::judge(const Placement& p, const OBJ_VALUE& values,
                            const Priorities& priorities, Placement& chosen,
                            OBJ_VALUE& chosen_values, bool& have) {
  const double d = have ? weighted_difference(values, chosen_values, priorities) : 1.0;
  if (d > 0) {
    ties_ = 1;
  } else if (d < 0 || rng_ == nullptr || rng_->mod(++ties_) != 0) {
    return;
  }
  chosen = p;
  chosen_values = values;
  have = true;
}

// Refused when frozen jobs are kept or the step has no allowed machine. Otherwise every machine's
// positions are swept into swept_ from its current end, which is truncated back on failure and
// after use.
bool InsertionSearch::sweep_route(const Context& c, PlacementEvaluator& evaluator,
                                  const Priorities& priorities, Placement& chosen,
                                  OBJ_VALUE& chosen_values, bool& have) {
  const CountedList* allowed = allowed_list(*c.order, R_MG_ex[c.route][1]);
  if (allowed == nullptr || keep_frozen_) return false;
  // Every machine is swept before anything is offered, so that a machine
  // that cannot be leaves nothing half offered.
  const int machines = (*allowed)[0];
  const size_t start = swept_.size();
  for (int i = 1; i <= machines; ++i) {
    Placement p;
    p.job = c.job;
    p.count = c.count;
    p.route = c.route;
    p.machine[1] = (*allowed)[i];
    if (!evaluator.sweep(p, 1, sweep_values_, sweep_exact_)) {
      swept_.resize(start);
      swept_exact_.resize(start);
      return false;
    }
    swept_.insert(swept_.end(), sweep_values_.begin(), sweep_values_.end());
    swept_exact_.insert(swept_exact_.end(), sweep_exact_.begin(), sweep_exact_.end());
  }
  // Walks the machines and positions in the order they were swept: exact values are judged as they
  // are, the others are evaluated first.
  size_t at = start;
  for (int i = 1; i <= machines; ++i) {
    Placement p;
    p.job = c.job;
    p.count = c.count;
    p.route = c.route;
    p.machine[1] = (*allowed)[i];
    for (int q = 1, n = evaluator.current().sequence(p.machine[1])[0]; q <= n + 1; ++q, ++at) {
      p.position[1] = q;
      if (swept_exact_[at] != 0) {
        judge(p, swept_[at], priorities, chosen, chosen_values, have);
      } else {
        offer(p, evaluator, priorities, chosen, chosen_values, have);
      }
    }
  }
  swept_.resize(start);
  swept_exact_.resize(start);
  return true;
}

// Returns false when the order has no feasible route. Otherwise it returns whether any placement
// was judged, leaving the best in chosen and chosen_values.
bool InsertionSearch::best(int job, int count, PlacementEvaluator& evaluator,
                           const Priorities& priorities, Random* rng, const Placement* first,
                           Placement& chosen, OBJ_VALUE& chosen_values) {
  const ORDER& order = problem_.Orders[problem_.Jobs[job].O_ID];
  if (order.R_feasible[0] < 1) return false;
  const SearchSolution& s = evaluator.current();
  rng_ = rng;
  // The solution stands still during the search: each machine's suffix
  // tables are computed once.
  ++search_stamp_;
  suffix_used_ = 0;
  ties_ = 0;
  bool have = false;
  // first, when given, is judged before everything else, so it is kept unless another placement is
  // strictly better or wins a tie draw.
  if (first != nullptr) offer(*first, evaluator, priorities, chosen, chosen_values, have);

  Context c;
  c.job = job;
  c.count = count;
  c.order = &order;
  // Few enough placements: every one is tried exactly and nothing is estimated.
  if (placement_count(order, s, options_.exhaustive_limit) <= options_.exhaustive_limit) {
    for (int r = 1; r <= order.R_feasible[0]; ++r) {
      c.route = order.R_feasible[r];
      c.steps = route_length(c.route);
      Placement p;
      p.job = job;
      p.count = count;
      p.route = c.route;
      try_all(c, evaluator, priorities, p, 1, chosen, chosen_values, have);
    }
    return have;
  }

  // Rank every placement by its estimate, then try the best ranked.
  for (int f = order.FirstJob; f < order.FirstJob + order.NJob; ++f) {
    // Skips the block's own jobs and jobs not scheduled (route length 0); one late job of the
    // order is enough.
    if ((f >= job && f < job + count) || route_length(s.assignment(f)[0]) == 0) continue;
    if (s.completion(f) > order.CET) {
      c.order_late = true;
      break;
    }
  }
  const OBJ_VALUE& base = evaluator.current_values();
  ranked_.clear();
  for (int r = 1; r <= order.R_feasible[0]; ++r) {
    c.route = order.R_feasible[r];
    c.steps = route_length(c.route);
    // A one-step route on machines the evaluator can sweep has every
    // position evaluated; the others are ranked.
    if (c.steps == 1 && sweep_route(c, evaluator, priorities, chosen, chosen_values, have)) {
      continue;
    }
    // rest[l] sums over the steps after l the processing on the allowed machine with the largest
    // Speed. Later steps needing 4 and 6 give rest 0, 6 and 10 for steps 3, 2 and 1.
    c.rest.fill(0);
    for (int l = c.steps - 1; l >= 1; --l) {
      int64_t fastest = 0;
      if (const CountedList* allowed = allowed_list(order, R_MG_ex[c.route][l + 1])) {
        for (int i = 1; i <= (*allowed)[0]; ++i) {
          fastest = std::max<int64_t>(fastest, problem_.Machines[(*allowed)[i]].Speed);
        }
      }
      c.rest[l] = c.rest[l + 1] +
                  (fastest > 0 ? processing_time(order.SJob, static_cast<int>(fastest)) : 0);
    }
    rank(c, s, base, priorities);
  }
  // A ranked placement equal to chosen, such as first or a swept one, is not evaluated again.
  for (const Partial& candidate : ranked_) {
    if (have && candidate.placement == chosen) continue;
    offer(candidate.placement, evaluator, priorities, chosen, chosen_values, have);
  }
  return have;
}

}  // namespace vema
