/*
 * Improves a schedule by iterated greedy: each iteration takes a few whole orders out, puts each
 * back as one block at its best place through InsertionSearch, then runs a local search that moves
 * single jobs and whole orders near what changed. The PlacementEvaluator holds the current
 * solution throughout, and look_ marks the units near changed places so that the local search
 * revisits only those. The result of an iteration is kept or dropped by an annealing-style test
 * against the iteration's start. start must come before advance, and run joins them and returns
 * the best. The rest builds the start schedule, reports progress, and drives a logged run of a
 * team of searches.
 */
#include "search/iterated_greedy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <utility>

#include "search/atcs.h"
#include "search/greedy_team.h"
#include "search/move_evaluator.h"
#include "search/run_log.h"
#include "search/search_memory.h"
#include "search/starting_schedules.h"
#include "search/tabu_search.h"

namespace vema {

// A result not worse than the start always passes; a worse one passes with probability exp(-worse
// / temperature), with u being rng.next() scaled by 2^31. For example, a weighted worsening of 2
// at temperature 1 passes about 13.5% of the time. At temperature 0 or below, only results that
// are not worse pass.
bool accept_result(const OBJ_VALUE& result, const OBJ_VALUE& start, double temperature,
                   const Priorities& priorities, Random& rng) {
  if (not_worse_than(result, start, priorities)) return true;
  if (temperature <= 0) return false;
  const double worse = weighted_difference(start, result, priorities);
  const double u = static_cast<double>(rng.next()) / 2147483648.0;
  return u < std::exp(-worse / temperature);
}

// With no evaluator given, own_evaluator_ is set and start makes one. look_ has a flag for each
// job at 1..N_Job and for each order at N_Job + o. slot_ holds each order's index in orders_, or
// -1 when the order is not destroyable.
IteratedGreedy::IteratedGreedy(Problem& problem, const GreedyParameters& parameters,
                               std::unique_ptr<PlacementEvaluator> evaluator,
                               const InsertionOptions& options)
    : problem_(problem),
      parameters_(parameters),
      evaluator_(std::move(evaluator)),
      own_evaluator_(!evaluator_),
      insertion_(problem, options),
      incumbent_(problem.N_Order, problem.N_Job, problem.N_Machine),
      best_(problem.N_Order, problem.N_Job, problem.N_Machine),
      look_(static_cast<size_t>(problem.N_Job + problem.N_Order) + 1, 0),
      slot_(static_cast<size_t>(problem.N_Order) + 1, -1) {
  // The lists are reserved to their largest contents: units_ and order_ can hold every job and
  // every order, and the others at most every job.
  orders_.reserve(static_cast<size_t>(problem.N_Order));
  units_.reserve(static_cast<size_t>(problem.N_Job + problem.N_Order));
  order_.reserve(static_cast<size_t>(problem.N_Job + problem.N_Order));
  removed_.reserve(static_cast<size_t>(problem.N_Job));
  places_.reserve(static_cast<size_t>(problem.N_Job));
  restore_.reserve(static_cast<size_t>(problem.N_Job));
}

// Both the mover test here and the insertion search have to respect the freeze.
void IteratedGreedy::keep_frozen(int freeze_time) {
  keep_frozen_ = true;
  insertion_.keep_frozen(freeze_time);
}

// With a freeze, a job stays when it has frozen steps or when any of its tasks stands within its
// machine's first frozen_tasks positions. For example, with frozen_tasks 3, a task at position 2
// pins its whole job.
bool IteratedGreedy::movable(const SearchSolution& s, int job) const {
  if (!keep_frozen_) return true;
  if (problem_.Jobs[job].frozen_steps > 0) return false;
  // A task among its machine's frozen tasks stays, and its job with it.
  const int* a = s.assignment(job);
  for (int l = 1, k = route_length(a[0]); l <= k; ++l) {
    if (s.position_of(job)[l] <= problem_.Machines[a[l]].frozen_tasks) return false;
  }
  return true;
}

// Marks each job standing within w positions around the block on every route step's machine, and
// each such job's order. Example: position 5, count 2 and w 2 mark positions 3..8, clipped to
// 1..seq[0]. With w of 0 or less, the whole sequence is marked. Positions are read in the current
// solution, so an old placement marks whichever jobs stand there now.
void IteratedGreedy::look_around(const Placement& p) {
  const SearchSolution& s = evaluator_->current();
  const int w = parameters_.look_window;
  const int jobs = problem_.N_Job;
  for (int l = 1, k = route_length(p.route); l <= k; ++l) {
    const int* seq = s.sequence(p.machine[l]);
    const int from = w > 0 ? std::max(1, p.position[l] - w) : 1;
    const int to = w > 0 ? std::min(seq[0], p.position[l] + p.count - 1 + w) : seq[0];
    for (int q = from; q <= to; ++q) {
      const int j = seq[q];
      look_[j] = 1;
      look_[jobs + problem_.Jobs[j].O_ID] = 1;
    }
  }
}

// Only the values are recorded here. best_is_current_ defers copying the solution into best_ until
// the end of the iteration in advance, so an iteration with several improvements copies once.
void IteratedGreedy::note_best(GreedyObserver& observer) {
  best_values_ = evaluator_->current_values();
  best_is_current_ = true;
  best_iteration_ = iteration_;
  observer.new_best(iteration_, best_values_);
}

// The old place is offered first, so the job never lands worse than before. It is placed even when
// the result is only equal, but the move counts, and marks its surroundings, only when strictly
// better.
bool IteratedGreedy::move_job(int job, const Priorities& priorities, Random& rng) {
  PlacementEvaluator& ev = *evaluator_;
  const Placement old = placement_of(ev.current(), job);
  const OBJ_VALUE before = ev.current_values();
  Placement p;
  ev.remove(job);
  insertion_.best(job, 1, ev, priorities, &rng, &old, p, found_values_);
  ev.place(p);
  if (!better_than(found_values_, before, priorities)) return false;
  look_around(old);
  look_around(p);
  return true;
}

// Moves a whole order as one block. If that is not strictly better, each job is put back where it
// was.
bool IteratedGreedy::move_order(int order, const Priorities& priorities, Random& rng) {
  PlacementEvaluator& ev = *evaluator_;
  const ORDER& o = problem_.Orders[order];
  const int first = o.FirstJob;
  const int n = o.NJob;
  // Where each job stands, then where it stands when the jobs before it
  // have left: the places they are given back at, last first.
  places_.clear();
  removed_.clear();
  for (int i = 0; i < n; ++i) {
    places_.push_back(placement_of(ev.current(), first + i));
    removed_.push_back(first + i);
  }
  restore_.assign(places_.begin(), places_.end());
  // A restore position is counted on the sequence without the earlier jobs of the order, so each
  // earlier job on the same machine at a lower position lowers it by one. Example: A at 2 and B at
  // 4 on one machine give B 3. Restoring in reverse puts B back at 3 with A absent, then A at 2,
  // which pushes B to 4.
  for (int i = 1; i < n; ++i) {
    Placement& p = restore_[static_cast<size_t>(i)];
    for (int l = 1, k = route_length(p.route); l <= k; ++l) {
      int before = 0;
      for (int e = 0; e < i; ++e) {
        const Placement& earlier = places_[static_cast<size_t>(e)];
        for (int el = 1, ek = route_length(earlier.route); el <= ek; ++el) {
          if (earlier.machine[el] == p.machine[l] && earlier.position[el] < p.position[l]) {
            ++before;
          }
        }
      }
      p.position[l] -= before;
    }
  }
  std::reverse(restore_.begin(), restore_.end());

  // The block's old places need not be consecutive, so no first placement is offered. When nothing
  // feasible or strictly better is found, the saved places are restored.
  const OBJ_VALUE before = ev.current_values();
  Placement p;
  ev.remove(removed_.data(), n);
  if (insertion_.best(first, n, ev, priorities, &rng, nullptr, p, found_values_) &&
      better_than(found_values_, before, priorities)) {
    ev.place(p);
    for (const Placement& old : places_) look_around(old);
    look_around(p);
    return true;
  }
  ev.place(restore_.data(), n);
  return false;
}

// Returns true only when the observer asks to stop, and false once no unit is marked. Units
// 1..N_Job are jobs; N_Job + o stands for order o. A job is late when its completion exceeds its
// order's CET.
bool IteratedGreedy::local_search(const Priorities& priorities, Random& rng,
                                  GreedyObserver& observer) {
  PlacementEvaluator& ev = *evaluator_;
  const int jobs = problem_.N_Job;
  // The units in three kinds, looked at in this order: orders (a whole
  // order moved at once changes the most), late jobs, the other jobs.
  const auto kind = [&](int u) {
    if (u > jobs) return 0;
    return ev.current().completion(u) > problem_.Orders[problem_.Jobs[u].O_ID].CET ? 1 : 2;
  };
  // Shuffles order_ from index from to the end by swapping each entry, back to front, with one
  // drawn from those before it.
  const auto shuffle_from = [&](size_t from) {
    for (size_t i = order_.size() - from; i > 1; --i) {
      std::swap(order_[from + i - 1],
                order_[from + static_cast<size_t>(rng.mod(static_cast<int>(i)))]);
    }
  };
  for (;;) {
    // The marked orders and late jobs, each part in random order; only
    // when there are none, the other marked jobs, until a move improves
    // the schedule (which may have marked orders or late jobs again).
    order_.clear();
    // Orders come first and then late jobs, each group shuffled separately.
    for (const int wanted : {0, 1}) {
      const size_t from = order_.size();
      for (int u : units_) {
        if (look_[u] != 0 && kind(u) == wanted) order_.push_back(u);
      }
      shuffle_from(from);
    }
    const bool urgent = !order_.empty();
    if (!urgent) {
      for (int u : units_) {
        if (look_[u] != 0) order_.push_back(u);
      }
      shuffle_from(0);
    }
    if (order_.empty()) return false;
    for (int u : order_) {
      if (observer.stop()) return true;
      // The unit is unmarked before it moves, so a move that marks it again through look_around
      // brings it back in a later round.
      look_[u] = 0;
      const bool improved =
          u <= jobs ? move_job(u, priorities, rng) : move_order(u - jobs, priorities, rng);
      if (!improved) continue;
      if (better_than(ev.current_values(), best_values_, priorities)) note_best(observer);
      // In the non-urgent pass, the list is rebuilt after the first improvement, so that any
      // orders or late jobs it marked are taken first.
      if (!urgent) break;
    }
  }
}

// Moves the d orders to destroy to orders_[0..d-1]. take swaps two entries and keeps slot_ its
// inverse, so slot_[o] < chosen means the order is already chosen or not destroyable.
void IteratedGreedy::choose_destroyed(int d, Random& rng) {
  const int n = static_cast<int>(orders_.size());
  const auto take = [&](int i, int from) {
    const int a = orders_[static_cast<size_t>(i)];
    const int b = orders_[static_cast<size_t>(from)];
    orders_[static_cast<size_t>(i)] = b;
    orders_[static_cast<size_t>(from)] = a;
    slot_[a] = from;
    slot_[b] = i;
  };
  int chosen = 0;
  // When 1 < d < n, half the time the choice is clustered: a seed order, then the orders sharing
  // its machines nearest to it in CET. For example, with a seed CET of 100, an order with CET 90
  // comes before one with CET 130. late_orders_ holds indices into orders_, not order ids.
  if (d > 1 && d < n && rng.mod(2) == 1) {
    // An order at random (a late one when there are any) and the orders
    // on its machines nearest to it in due time.
    const SearchSolution& s = evaluator_->current();
    late_orders_.clear();
    for (int i = 0; i < n; ++i) {
      const ORDER& order = problem_.Orders[orders_[static_cast<size_t>(i)]];
      for (int j = order.FirstJob; j < order.FirstJob + order.NJob; ++j) {
        if (route_length(s.assignment(j)[0]) > 0 && s.completion(j) > order.CET) {
          late_orders_.push_back(i);
          break;
        }
      }
    }
    const int late = static_cast<int>(late_orders_.size());
    take(0, late > 0 ? late_orders_[static_cast<size_t>(rng.mod(late))] : rng.mod(n));
    chosen = 1;
    const ORDER& seed = problem_.Orders[orders_[0]];
    near_.clear();
    for (int j = seed.FirstJob; j < seed.FirstJob + seed.NJob; ++j) {
      const int* a = s.assignment(j);
      for (int l = 1, k = route_length(a[0]); l <= k; ++l) {
        const int* seq = s.sequence(a[l]);
        for (int q = 1; q <= seq[0]; ++q) {
          const int o = problem_.Jobs[seq[q]].O_ID;
          if (slot_[o] < chosen) continue;  // not destroyable, or chosen already
          near_.push_back({std::abs(problem_.Orders[o].CET - seed.CET), o});
        }
      }
    }
    std::sort(near_.begin(), near_.end());
    for (const auto& [distance, o] : near_) {
      if (chosen == d) break;
      // near_ may list an order more than once; the slot test skips repeats.
      if (slot_[o] >= chosen) take(chosen++, slot_[o]);
    }
  }
  // Any remaining picks are drawn uniformly from the orders not yet chosen.
  for (int i = chosen; i < d; ++i) take(i, i + rng.mod(n - i));
}

// Asks for the incremental engine, and make_placement_evaluator falls back to the full one when
// needed. tried_before_ lets evaluated() count only this run's placements.
void IteratedGreedy::start(const SearchSolution& solution) {
  if (own_evaluator_) {
    evaluator_ = make_placement_evaluator(problem_, SearchEngine::kIncremental, solution);
  }
  PlacementEvaluator& ev = *evaluator_;
  ev.reset(solution);
  tried_before_ = ev.tried();
  best_.assign_from(solution);
  best_values_ = ev.current_values();
  best_is_current_ = false;
  best_iteration_ = 0;
  iteration_ = 0;
  // The units: every job with a place that may move, and every order whose
  // jobs all have such places (one of several jobs also as a block); the
  // orders the destruction draws from.
  units_.clear();
  orders_.clear();
  std::fill(slot_.begin(), slot_.end(), -1);
  for (int o = 1; o <= problem_.N_Order; ++o) {
    const ORDER& order = problem_.Orders[o];
    // An order whose R_feasible[0] is below 1 gives no units at all, not even its jobs.
    if (order.R_feasible[0] < 1) continue;
    bool all = true;
    for (int j = order.FirstJob; j < order.FirstJob + order.NJob; ++j) {
      if (route_length(solution.assignment(j)[0]) > 0 && movable(solution, j)) {
        units_.push_back(j);
      } else {
        all = false;
      }
    }
    // An order with a pinned or unplaced job is never destroyed. A one-job order is not added as a
    // unit, since its job already is one.
    if (!all || order.NJob < 1) continue;
    slot_[o] = static_cast<int>(orders_.size());
    orders_.push_back(o);
    if (order.NJob > 1) units_.push_back(problem_.N_Job + o);
  }
  std::fill(look_.begin(), look_.end(), 1);
}

// Replaces the current solution and marks every unit. best_ and the unit lists stay as they were.
void IteratedGreedy::adopt(const SearchSolution& solution) {
  evaluator_->reset(solution);
  std::fill(look_.begin(), look_.end(), 1);
}

int64_t IteratedGreedy::evaluated() const { return evaluator_->tried() - tried_before_; }

// Returns false when the observer stops the run, and true after the iterations or at once when no
// order is destroyable.
bool IteratedGreedy::advance(int iterations, const Priorities& priorities, Random& rng,
                             GreedyObserver& observer) {
  PlacementEvaluator& ev = *evaluator_;
  for (int n = 0; n < iterations && !orders_.empty(); ++n) {
    if (observer.stop()) return false;
    const int it = ++iteration_;
    observer.iteration_started(it);
    incumbent_.assign_from(ev.current());
    incumbent_values_ = ev.current_values();

    // Destruction and construction: d orders leave their places with all
    // their jobs and come back, one by one, each as one block at its best
    // place.
    const int d =
        std::min(std::max(parameters_.destroyed_orders, 0), static_cast<int>(orders_.size()));
    choose_destroyed(d, rng);
    // All d orders leave before any comes back, so each reinsertion sees the others absent.
    for (int i = 0; i < d; ++i) {
      const ORDER& o = problem_.Orders[orders_[static_cast<size_t>(i)]];
      removed_.clear();
      for (int j = o.FirstJob; j < o.FirstJob + o.NJob; ++j) {
        look_around(placement_of(ev.current(), j));
        removed_.push_back(j);
      }
      ev.remove(removed_.data(), o.NJob);
    }
    for (int i = 0; i < d; ++i) {
      if (i > 0 && observer.stop()) {
        // Ended before every order is back: the iteration is undone.
        ev.reset(incumbent_);
        observer.iteration_done(it, ev.current_values());
        return false;
      }
      const ORDER& o = problem_.Orders[orders_[static_cast<size_t>(i)]];
      Placement p;
      insertion_.best(o.FirstJob, o.NJob, ev, priorities, &rng, nullptr, p, found_values_);
      ev.place(p);
      look_around(p);
    }
    // The local search is skipped when a stop is already asked for.
    const bool stopped = observer.stop() || local_search(priorities, rng, observer);

    // The run's best, then whether the search goes on from the result.
    const OBJ_VALUE& result = ev.current_values();
    if (better_than(result, best_values_, priorities)) note_best(observer);
    // Local moves never leave the schedule worse than the iteration's best, so the current
    // solution is at least as good as the one noted.
    if (best_is_current_) {
      best_.assign_from(ev.current());
      best_values_ = result;
      best_is_current_ = false;
    }
    // On rejection, all marks are cleared, so the next local search looks only near that
    // iteration's destroyed and rebuilt places.
    if (!accept_result(result, incumbent_values_, parameters_.temperature, priorities, rng)) {
      ev.reset(incumbent_);
      std::fill(look_.begin(), look_.end(), 0);
    }
    observer.iteration_done(it, ev.current_values());
    if (stopped) return false;
  }
  return true;
}

// If no iteration improves on the start, best_ still holds the start, and that is what is returned
// in solution.
GreedyOutcome IteratedGreedy::run(SearchSolution& solution, int iterations,
                                  const Priorities& priorities, Random& rng,
                                  GreedyObserver& observer) {
  start(solution);
  GreedyOutcome outcome;
  outcome.stopped = !advance(iterations, priorities, rng, observer);
  solution.assign_from(best_);
  outcome.iterations = iteration_;
  outcome.all_iterations = iteration_;
  outcome.best_iteration = best_iteration_;
  outcome.evaluated = evaluated();
  outcome.values = best_values_;
  return outcome;
}

// Every starting method is tried, and ties keep the earlier one; the first one is taken whatever
// its values. The best ATCS schedule then replaces the winner only when strictly better.
SearchSolution best_constructed_start(Problem& problem, const Priorities& priorities, Random& rng,
                                      OBJ_VALUE& values, std::string& description) {
  SearchSolution best(problem);
  bool have = false;
  OBJ_VALUE v;
  for (int method = 1; method <= kStartingMethods; ++method) {
    SearchSolution s(problem);
    build_starting_schedule(method, s, problem, rng);
    evaluate_into(s, problem, v);
    if (!have || better_than(v, values, priorities)) {
      best.assign_from(s);
      values = v;
      description = kStartingMethodNames[method];
      have = true;
    }
  }
  SearchSolution atcs(problem);
  const AtcsParameters k = best_atcs_schedule(atcs, problem, priorities, v);
  if (better_than(v, values, priorities)) {
    best.assign_from(atcs);
    description = atcs_description(k);
  }
  // The winner timed again, so that its times are the problem's.
  evaluate_into(best, problem, values);
  return best;
}

namespace {

// list[count] = value, count + 1; the list grows as needed.
template <class T>
void append(std::vector<T>& list, int& count, const T& value) {
  const auto at = static_cast<size_t>(count);
  if (at >= list.size()) list.resize(std::max<size_t>(2 * list.size(), at + 1));
  list[at] = value;
  ++count;
}

// A kept schedule fits only when it has arrays sized to this problem's jobs and machines.
bool fits(const SCH& schedule, const Problem& problem) {
  return schedule.has_arrays() && schedule.n_jobs == problem.N_Job &&
         schedule.n_machines == problem.N_Machine;
}

// The run's start: the kept schedule when the planner wants it reloaded,
// else the best constructed start; the choice is logged.
SearchSolution greedy_start(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng,
                            std::ostream& log, OBJ_VALUE& values) {
  rng.seed_from_clock();
  // The planner is asked before the size check, so a schedule that does not fit still prompts and
  // then falls through to construction.
  if (!problem.first_run && ui.ask("Would You like to reload the last Sch values?") &&
      fits(state.current_schedule, problem)) {
    log << "\nInitialize with last schedule!\n";
    SearchSolution start(state.current_schedule);
    evaluate_into(start, problem, values);
    return start;
  }
  std::string description;
  SearchSolution start =
      best_constructed_start(problem, state.priorities, rng, values, description);
  log << (problem.first_run ? "First running: " : "")
      << "Initialize with the best starting schedule: " << description << '\n';
  return start;
}

}  // namespace

bool GreedyProgress::stop() { return stop_confirmed(state_, ui_); }

void GreedyProgress::iteration_started(int iteration) {
  state_.status.step = iteration;
  ui_.run_progress(RunEvent::kStep, state_.status);
}

// Each finished iteration appends its current values to the status history.
void GreedyProgress::iteration_done(int /*iteration*/, const OBJ_VALUE& current) {
  RunStatus& st = state_.status;
  append(st.history, st.history_count, current);
}

void GreedyProgress::new_best(int iteration, const OBJ_VALUE& best) {
  RunStatus& st = state_.status;
  // For every new best, only its count of late jobs goes into the improvement list.
  append(st.improvement_list, st.improvement_count, best.n_of_Late_Jobs);
  st.best_step = iteration;
  st.best_values = best;
  ui_.run_progress(RunEvent::kBest, st);
}

int greedy_searches(const GreedyParameters& parameters, SearchEngine engine, const Problem& problem,
                    const SearchSolution& start) {
  // The full evaluation writes into the problem, so only the incremental
  // one runs beside others.
  if (engine != SearchEngine::kIncremental || !evaluates_incrementally(problem, start)) return 1;
  // A threads setting of 0 or less means one search per hardware thread.
  return parameters.threads > 0 ? parameters.threads : hardware_threads();
}

int greedy_solutions(SearchEngine engine) {
  // The start, the solution an iteration starts from, the best, and the
  // evaluation's: the current one and its twin in full; incrementally the
  // current, the working and the kept one; both when checked.
  return engine == SearchEngine::kFull ? 5 : engine == SearchEngine::kIncremental ? 6 : 8;
}

// Writes the run's settings, with the time budget given in seconds or shown as none.
void write_greedy_parameters(std::ostream& out, const ProcessState& state, int searches) {
  out << "Iterations: " << state.run.steps << " Destroyed orders: " << state.greedy.destroyed_orders
      << " Temperature: " << state.greedy.temperature << '\n'
      << "Threads: " << searches << " Time budget: ";
  if (state.greedy.seconds > 0) {
    out << state.greedy.seconds << " (sec)\n";
  } else {
    out << "none\n";
  }
}

void write_greedy_tail(std::ostream& out, int64_t seconds, const GreedyOutcome& outcome) {
  out << '\n' << elapsed_time_text(static_cast<double>(seconds)) << '\n';
  if (outcome.out_of_time) out << " The time budget has ended the run.\n";
  out << '\n';
  // The count printed is one more than the placements tried.
  out << "Number of evaluated schedule: " << outcome.evaluated + 1 << '\n';
  out << "best iteration: " << outcome.best_iteration << " iterations: " << outcome.iterations
      << '\n';
  out << '\n';
  write_values_listing(out, outcome.values);
}

int run_iterated_greedy(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng) {
  const Clock& clock = rng.clock();
  const Deadline deadline = Deadline::after(clock, state.greedy.seconds);
  // The memory check counts every search the run may have.
  const int wanted = state.greedy.threads > 0 ? state.greedy.threads : hardware_threads();
  // The memory check counts every search the run may use, since the actual count depends on the
  // start, which is built afterwards.
  if (!search_memory_accepted(problem, 0, wanted, state.memory_limit, ui,
                              greedy_solutions(state.engine))) {
    return kRunRefused;
  }
  RunStatus& st = state.status;
  st = RunStatus{};
  st.title = "VEMA Solver";
  // The number of loops and the tabu list size mean nothing to this run.
  st.show_controls = false;
  ui.run_progress(RunEvent::kStarted, st);

  RunLog log;
  // A log that cannot be opened ends the run with -1, while a refused memory check returns
  // kRunRefused.
  if (!open_run_log(log, state, ui)) {
    ui.run_progress(RunEvent::kLogNotOpened, st);
    return -1;
  }
  std::ostream& out = log.out();

  const int iterations = state.run.steps;
  st.steps = iterations;
  st.start_time = clock.time_of_day();
  ui.run_progress(RunEvent::kParameters, st);

  OBJ_VALUE start_values;
  // Messages about the start are buffered because the log header, which needs the search count
  // derived from the start, has to come first.
  std::ostringstream start_log;
  SearchSolution solution = greedy_start(problem, state, ui, rng, start_log, start_values);
  const int searches = greedy_searches(state.greedy, state.engine, problem, solution);
  out << kIteratedGreedyMethod << ".\n"
      << "Input file :" << problem.input_file_name << '\n'
      << "Machine: " << problem.N_Machine << " Orders: " << problem.N_Order
      << " Jobs:" << problem.N_Job << '\n';
  write_greedy_parameters(out, state, searches);
  out << start_log.str();
  out << "\n Objective values of the initialized schedule:\n";
  write_values_listing(out, start_values);
  out << '\n';

  st.best_step = 0;
  st.best_values = start_values;
  // There is a history and an improvement slot for each step, plus one for the start.
  st.history.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, OBJ_VALUE{});
  st.improvement_list.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, 0);
  ui.run_progress(RunEvent::kBest, st);

  state.stop_requested = false;
  const int64_t start_time = clock.now_seconds();
  // Each search gets its own evaluator, built from the start and the chosen engine, and uses the
  // default insertion options.
  const SearchMaker make = [&](int) {
    return std::make_unique<IteratedGreedy>(
        problem, state.greedy, make_placement_evaluator(problem, state.engine, solution));
  };
  TeamPlan plan;
  plan.searches = searches;
  plan.iterations = iterations;
  plan.deadline = deadline;
  GreedyProgress progress(state, ui);
  const GreedyOutcome outcome =
      run_greedy_team(make, solution, plan, state.priorities, rng, progress);
  // Searches side by side report their bests live in the order the threads
  // happen to find them; the step kept is the one of the team's best.
  st.best_step = outcome.best_iteration;
  st.budget_ended = outcome.out_of_time;
  write_greedy_tail(out, clock.now_seconds() - start_time, outcome);
  out << "\n\n";

  publish_solution(solution, problem, state);
  finish_run_log(log, st, ui);
  ui.run_progress(RunEvent::kFinished, st);
  // Later runs may then offer to reload the kept schedule.
  problem.first_run = false;
  return 1;
}

}  // namespace vema
