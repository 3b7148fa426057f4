#include "search/iterated_greedy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "search/run_log.h"
#include "search/tabu_search.h"

namespace vema {

IteratedGreedy::IteratedGreedy(Problem& problem, const GreedyParameters& parameters,
                               std::unique_ptr<PlacementEvaluator> evaluator,
                               const InsertionOptions& options)
    : problem_(problem),
      parameters_(parameters),
      evaluator_(evaluator ? std::move(evaluator) : make_full_evaluator(problem)),
      insertion_(problem, options),
      incumbent_(problem.N_Order, problem.N_Job, problem.N_Machine),
      best_(problem.N_Order, problem.N_Job, problem.N_Machine),
      look_(static_cast<size_t>(problem.N_Job) + 1, 0) {
  if (const char* w = std::getenv("VEMA_LOOK_WINDOW")) look_window_ = std::atoi(w);
  movable_.reserve(static_cast<size_t>(problem.N_Job));
  order_.reserve(static_cast<size_t>(problem.N_Job));
}

void IteratedGreedy::look_around(const Placement& p) {
  const SearchSolution& s = evaluator_->current();
  const int w = look_window_;
  for (int l = 1, k = route_length(p.route); l <= k; ++l) {
    const int* seq = s.sequence(p.machine[l]);
    const int from = w > 0 ? std::max(1, p.position[l] - w) : 1;
    const int to = w > 0 ? std::min(seq[0], p.position[l] + w) : seq[0];
    for (int q = from; q <= to; ++q) look_[seq[q]] = 1;
  }
}

void IteratedGreedy::note_best(int iteration, GreedyObserver& observer) {
  best_values_ = evaluator_->current_values();
  best_is_current_ = true;
  best_iteration_ = iteration;
  observer.new_best(iteration, best_values_);
}

bool IteratedGreedy::local_search(int iteration, const Priorities& priorities, Random& rng,
                                  GreedyObserver& observer) {
  PlacementEvaluator& ev = *evaluator_;
  for (;;) {
    // The jobs to look at, in random order.
    order_.clear();
    for (int j : movable_) {
      if (look_[j] != 0) order_.push_back(j);
    }
    if (order_.empty()) return false;
    for (size_t i = order_.size(); i > 1; --i) {
      std::swap(order_[i - 1], order_[static_cast<size_t>(rng.mod(static_cast<int>(i)))]);
    }
    for (int j : order_) {
      if (observer.stop()) return true;
      look_[j] = 0;
      const Placement old = placement_of(ev.current(), j);
      const OBJ_VALUE before = ev.current_values();
      Placement p;
      ev.remove(j);
      insertion_.best(j, ev, priorities, &rng, &old, p, found_values_);
      ev.place(p);
      if (!better_than(found_values_, before, priorities)) continue;
      look_around(old);
      look_around(p);
      if (better_than(ev.current_values(), best_values_, priorities))
        note_best(iteration, observer);
    }
  }
}

GreedyOutcome IteratedGreedy::run(SearchSolution& solution, int iterations,
                                  const Priorities& priorities, Random& rng,
                                  GreedyObserver& observer) {
  PlacementEvaluator& ev = *evaluator_;
  ev.reset(solution);
  const int64_t tried_before = ev.tried();
  best_.assign_from(solution);
  best_values_ = ev.current_values();
  best_is_current_ = false;
  best_iteration_ = 0;
  movable_.clear();
  for (int j = 1; j <= problem_.N_Job; ++j) {
    const ORDER& order = problem_.Orders[problem_.Jobs[j].O_ID];
    if (route_length(solution.assignment(j)[0]) > 0 && order.R_feasible[0] > 0) {
      movable_.push_back(j);
    }
  }
  std::fill(look_.begin(), look_.end(), 1);

  GreedyOutcome outcome;
  const int n = static_cast<int>(movable_.size());
  for (int it = 1; it <= iterations && n > 0; ++it) {
    if (observer.stop()) {
      outcome.stopped = true;
      break;
    }
    outcome.iterations = it;
    observer.iteration_started(it);
    incumbent_.assign_from(ev.current());
    incumbent_values_ = ev.current_values();

    // Destruction and construction: d jobs drawn at random leave their
    // places and come back, one by one, at their best places.
    const int d = std::min(std::max(parameters_.destroyed_jobs, 0), n);
    for (int i = 0; i < d; ++i) {
      std::swap(movable_[static_cast<size_t>(i)],
                movable_[static_cast<size_t>(i + rng.mod(n - i))]);
      const int j = movable_[static_cast<size_t>(i)];
      look_around(placement_of(ev.current(), j));
      ev.remove(j);
    }
    for (int i = 0; i < d; ++i) {
      const int j = movable_[static_cast<size_t>(i)];
      Placement p;
      insertion_.best(j, ev, priorities, &rng, nullptr, p, found_values_);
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

  bool stop() override {
    if (state_.stop_requested) {
      if (ui_.ask("Do You really want to stop the process?")) {
        ui_.message("Process stopped!");
        return true;
      }
      ui_.run_progress(RunEvent::kResumed, state_.status);
      state_.stop_requested = false;
    }
    ui_.process_events();
    return false;
  }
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
      << "Iterations: " << state.run.steps << " Destroyed jobs: " << state.greedy.destroyed_jobs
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

  rng.seed_from_clock();
  SearchSolution solution = starting_solution(problem, state, ui, rng, &out);
  OBJ_VALUE start_values;
  evaluate_into(solution, problem, start_values);
  out << "\n Objective values of the initialized schedule:\n";
  write_values_listing(out, start_values);
  out << '\n';

  st.best_step = 0;
  st.best_values = start_values;
  st.history.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, OBJ_VALUE{});
  st.improvement_list.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, 0);
  ui.run_progress(RunEvent::kBest, st);

  const Clock& clock = rng.clock();
  state.stop_requested = false;
  const int64_t start_time = clock.now_seconds();
  IteratedGreedy search(problem, state.greedy);
  RunObserver observer(state, ui);
  const GreedyOutcome outcome = search.run(solution, iterations, state.priorities, rng, observer);
  const int64_t seconds = clock.now_seconds() - start_time;

  write_tail(out, seconds, outcome.evaluated + 1, outcome);
  log.finish();

  publish_solution(solution, problem, state);
  take_log(st, log);
  ui.run_progress(RunEvent::kFinished, st);
  problem.first_run = false;
  return 1;
}

}  // namespace vema
