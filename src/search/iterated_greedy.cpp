#include "search/iterated_greedy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "search/run_log.h"
#include "search/search_memory.h"
#include "search/tabu_search.h"

namespace vema {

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
      look_(static_cast<size_t>(problem.N_Job + problem.N_Order) + 1, 0) {
  orders_.reserve(static_cast<size_t>(problem.N_Order));
  units_.reserve(static_cast<size_t>(problem.N_Job + problem.N_Order));
  order_.reserve(static_cast<size_t>(problem.N_Job + problem.N_Order));
  removed_.reserve(static_cast<size_t>(problem.N_Job));
  places_.reserve(static_cast<size_t>(problem.N_Job));
  restore_.reserve(static_cast<size_t>(problem.N_Job));
}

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

void IteratedGreedy::note_best(int iteration, GreedyObserver& observer) {
  best_values_ = evaluator_->current_values();
  best_is_current_ = true;
  best_iteration_ = iteration;
  observer.new_best(iteration, best_values_);
}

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

bool IteratedGreedy::local_search(int iteration, const Priorities& priorities, Random& rng,
                                  GreedyObserver& observer) {
  PlacementEvaluator& ev = *evaluator_;
  const int jobs = problem_.N_Job;
  // The units in three kinds, looked at in this order: orders (a whole
  // order moved at once changes the most), late jobs, the other jobs.
  const auto kind = [&](int u) {
    if (u > jobs) return 0;
    const SearchSolution& s = ev.current();
    const int* a = s.assignment(u);
    const int k = route_length(a[0]);
    const int end = s.timing(a[k])[s.position_of(u)[k]].EndT;
    return end > problem_.Orders[problem_.Jobs[u].O_ID].CET ? 1 : 2;
  };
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
      look_[u] = 0;
      const bool improved =
          u <= jobs ? move_job(u, priorities, rng) : move_order(u - jobs, priorities, rng);
      if (!improved) continue;
      if (better_than(ev.current_values(), best_values_, priorities)) {
        note_best(iteration, observer);
      }
      if (!urgent) break;
    }
  }
}

GreedyOutcome IteratedGreedy::run(SearchSolution& solution, int iterations,
                                  const Priorities& priorities, Random& rng,
                                  GreedyObserver& observer) {
  if (own_evaluator_) {
    evaluator_ = make_placement_evaluator(problem_, SearchEngine::kIncremental, solution);
  }
  PlacementEvaluator& ev = *evaluator_;
  ev.reset(solution);
  const int64_t tried_before = ev.tried();
  best_.assign_from(solution);
  best_values_ = ev.current_values();
  best_is_current_ = false;
  best_iteration_ = 0;
  // The units: every job with a place, and every order whose jobs all
  // have places (one of several jobs also as a block); the orders the
  // destruction draws from.
  units_.clear();
  orders_.clear();
  for (int o = 1; o <= problem_.N_Order; ++o) {
    const ORDER& order = problem_.Orders[o];
    if (order.R_feasible[0] < 1) continue;
    bool all = true;
    for (int j = order.FirstJob; j < order.FirstJob + order.NJob; ++j) {
      if (route_length(solution.assignment(j)[0]) > 0) {
        units_.push_back(j);
      } else {
        all = false;
      }
    }
    if (!all || order.NJob < 1) continue;
    orders_.push_back(o);
    if (order.NJob > 1) units_.push_back(problem_.N_Job + o);
  }
  std::fill(look_.begin(), look_.end(), 1);

  GreedyOutcome outcome;
  for (int it = 1; it <= iterations && !orders_.empty(); ++it) {
    if (observer.stop()) {
      outcome.stopped = true;
      break;
    }
    outcome.iterations = it;
    observer.iteration_started(it);
    incumbent_.assign_from(ev.current());
    incumbent_values_ = ev.current_values();

    // Destruction and construction: d orders drawn at random leave their
    // places with all their jobs and come back, one by one, each as one
    // block at its best place.
    const int n_orders = static_cast<int>(orders_.size());
    const int d = std::min(std::max(parameters_.destroyed_orders, 0), n_orders);
    for (int i = 0; i < d; ++i) {
      std::swap(orders_[static_cast<size_t>(i)],
                orders_[static_cast<size_t>(i + rng.mod(n_orders - i))]);
      const ORDER& o = problem_.Orders[orders_[static_cast<size_t>(i)]];
      removed_.clear();
      for (int j = o.FirstJob; j < o.FirstJob + o.NJob; ++j) {
        look_around(placement_of(ev.current(), j));
        removed_.push_back(j);
      }
      ev.remove(removed_.data(), o.NJob);
    }
    for (int i = 0; i < d; ++i) {
      const ORDER& o = problem_.Orders[orders_[static_cast<size_t>(i)]];
      Placement p;
      insertion_.best(o.FirstJob, o.NJob, ev, priorities, &rng, nullptr, p, found_values_);
      ev.place(p);
      look_around(p);
    }
    const bool stopped = local_search(it, priorities, rng, observer);

    // The run's best, then whether the search goes on from the result.
    const OBJ_VALUE& result = ev.current_values();
    if (better_than(result, best_values_, priorities)) note_best(it, observer);
    if (best_is_current_) {
      best_.assign_from(ev.current());
      best_values_ = result;
      best_is_current_ = false;
    }
    bool keep = not_worse_than(result, incumbent_values_, priorities);
    if (!keep && parameters_.temperature > 0) {
      const double worse = weighted_difference(incumbent_values_, result, priorities);
      const double u = static_cast<double>(rng.next()) / 2147483648.0;
      keep = u < std::exp(-worse / parameters_.temperature);
    }
    if (!keep) {
      ev.reset(incumbent_);
      std::fill(look_.begin(), look_.end(), 0);
    }
    observer.iteration_done(it, ev.current_values());
    if (stopped) {
      outcome.stopped = true;
      break;
    }
  }
  solution.assign_from(best_);
  outcome.best_iteration = best_iteration_;
  outcome.evaluated = ev.tried() - tried_before;
  outcome.values = best_values_;
  return outcome;
}

namespace {

// Shows the run through the user interface and asks the stop question.
class RunObserver final : public GreedyObserver {
 public:
  RunObserver(ProcessState& state, UserInterface& ui) : state_(state), ui_(ui) {}

  bool stop() override { return stop_confirmed(state_, ui_); }
  void iteration_started(int iteration) override {
    state_.status.step = iteration;
    ui_.run_progress(RunEvent::kStep, state_.status);
  }
  void iteration_done(int /*iteration*/, const OBJ_VALUE& current) override {
    RunStatus& st = state_.status;
    append(st.history, st.history_count, current);
  }
  void new_best(int iteration, const OBJ_VALUE& best) override {
    RunStatus& st = state_.status;
    append(st.improvement_list, st.improvement_count, best.n_of_Late_Jobs);
    st.best_step = iteration;
    st.best_values = best;
    ui_.run_progress(RunEvent::kBest, st);
  }

 private:
  // list[count] = value, count + 1; the list grows as needed.
  template <class T>
  static void append(std::vector<T>& list, int& count, const T& value) {
    const auto at = static_cast<size_t>(count);
    if (at >= list.size()) list.resize(std::max<size_t>(2 * list.size(), at + 1));
    list[at] = value;
    ++count;
  }

  ProcessState& state_;
  UserInterface& ui_;
};

void write_head(std::ostream& out, const Problem& problem, const ProcessState& state) {
  out << kIteratedGreedyMethod << ".\n"
      << "Input file :" << problem.input_file_name << '\n'
      << "Machine: " << problem.N_Machine << " Orders: " << problem.N_Order
      << " Jobs:" << problem.N_Job << '\n'
      << "Iterations: " << state.run.steps << " Destroyed orders: " << state.greedy.destroyed_orders
      << " Temperature: " << state.greedy.temperature << '\n';
}

void write_tail(std::ostream& out, int64_t seconds, int64_t evaluated,
                const GreedyOutcome& outcome) {
  out << '\n' << elapsed_time_text(static_cast<double>(seconds)) << '\n' << '\n';
  out << "Number of evaluated schedule: " << evaluated << '\n';
  out << "best iteration: " << outcome.best_iteration << " iterations: " << outcome.iterations
      << '\n';
  out << '\n';
  write_values_listing(out, outcome.values);
  out << "\n\n";
}

}  // namespace

int run_iterated_greedy(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng) {
  // The run's solutions: the start, the solution an iteration starts from,
  // the best, and the evaluation's: the current one and its twin in full;
  // incrementally the current, the working and the kept one; both when
  // checked.
  const int solutions = state.engine == SearchEngine::kFull          ? 5
                        : state.engine == SearchEngine::kIncremental ? 6
                                                                     : 8;
  if (!search_memory_accepted(problem, 0, 1, state.memory_limit, ui, solutions)) {
    return kRunRefused;
  }
  RunStatus& st = state.status;
  st = RunStatus{};
  st.title = "VEMA Solver";
  // The number of loops and the tabu list size mean nothing to this run.
  st.show_controls = false;
  ui.run_progress(RunEvent::kStarted, st);

  RunLog log;
  if (!open_run_log(log, state, ui)) {
    ui.run_progress(RunEvent::kLogNotOpened, st);
    return -1;
  }
  std::ostream& out = log.out();
  write_head(out, problem, state);

  const int iterations = state.run.steps;
  st.steps = iterations;
  st.start_time = rng.clock().time_of_day();
  ui.run_progress(RunEvent::kParameters, st);

  OBJ_VALUE start_values;
  SearchSolution solution = logged_starting_solution(problem, state, ui, rng, out, start_values);

  st.best_step = 0;
  st.best_values = start_values;
  st.history.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, OBJ_VALUE{});
  st.improvement_list.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, 0);
  ui.run_progress(RunEvent::kBest, st);

  const Clock& clock = rng.clock();
  state.stop_requested = false;
  const int64_t start_time = clock.now_seconds();
  IteratedGreedy search(problem, state.greedy,
                        make_placement_evaluator(problem, state.engine, solution));
  RunObserver observer(state, ui);
  const GreedyOutcome outcome = search.run(solution, iterations, state.priorities, rng, observer);
  const int64_t seconds = clock.now_seconds() - start_time;

  write_tail(out, seconds, outcome.evaluated + 1, outcome);

  publish_solution(solution, problem, state);
  finish_run_log(log, st, ui);
  ui.run_progress(RunEvent::kFinished, st);
  problem.first_run = false;
  return 1;
}

}  // namespace vema
