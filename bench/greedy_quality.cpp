// Quality of the iterated greedy run against the default tabu search run
// at equal time, on three kinds of problems:
//
//   default      the generator's "Basic Method" with its default parameters
//                (about 4,000 jobs on 115 machines), seeds 1..10, under the
//                default priorities
//   one-machine  32 single-machine problems with sequence-dependent setups
//                and due dates of the published kind (one_machine_instances.h),
//                sum of tardiness only, against the best sums known
//   multi-stage  60 to 100 jobs on two machines per group, routes of up to
//                four stages, setups, release and due times and no calendar
//                gaps, seeds 1..10, sum of tardiness only
//   tiny         problems small enough for the enumeration, whose optimum the
//                iterated greedy should reach
//
// For every problem: the best constructed start alone (the six methods and
// ATCS), the default tabu run (2000 steps, 100 loops, tabu list of 150, from
// the random start of the seed) whose processor time T is the budget of the
// others, the iterated greedy on one thread with T of processor time (and
// when it first reached the tabu run's values), and the iterated greedy
// with one and with N threads, each with T of wall time (their iterations
// per wall second compared). Budgets include building the start. Times are
// the calling thread's processor time where one thread runs; the machine's
// load shows in the wall-time comparison only.
//
// Usage: vema_quality [--suite default|one-machine|multi-stage|tiny|all]
//          [--seeds N] [--first-seed S] [--problem-seed P] [--threads N] [--budget F]
//          [--one-machine-seconds S] [--best-known FILE [--update-best-known 1]]
//          [--destroy D] [--temperature T] [--window W] [--candidates K]
//          [--beam B] [--exhaustive E] [--priorities a,b,c,d,e,f] [--verbose 1]
//   --budget F    the iterated greedy runs get F times the tabu run's time (1)
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "generator/generator.h"
#include "one_machine_instances.h"
#include "problem/input_reader.h"
#include "search/enumeration.h"
#include "search/greedy_team.h"
#include "search/iterated_greedy.h"
#include "search/move_evaluator.h"
#include "search/process_state.h"
#include "search/tabu_search.h"

namespace {

using vema::bench::FixedClock;
using vema::bench::QuietUi;
using vema::bench::thread_cpu_seconds;

// The calling thread's processor time as the clock budgets are measured on
// (for runs of one search on the calling thread).
class CpuClock : public vema::Clock {
 public:
  int64_t now_seconds() const override { return 1700000000; }
  std::string time_of_day() const override { return "00:00:00"; }
  double steady_seconds() const override { return thread_cpu_seconds(); }
};

// Wall time for the runs of several threads; the calendar stands still.
class WallClock : public vema::Clock {
 public:
  int64_t now_seconds() const override { return 1700000000; }
  std::string time_of_day() const override { return "00:00:00"; }
  double steady_seconds() const override { return system_.steady_seconds(); }

 private:
  vema::SystemClock system_;
};

struct Options {
  std::string suite = "all";
  int seeds = 10;
  int first_seed = 1;
  // The generator's seed of the no-late-jobs problem.
  int problem_seed = 9;
  int threads = vema::hardware_threads();
  double budget = 1.0;
  double one_machine_seconds = 2.0;
  vema::GreedyParameters greedy;
  vema::InsertionOptions insertion;
  std::optional<vema::Priorities> priorities;
  bool verbose = false;
  // Best sums of tardiness known per one-machine problem.
  std::string best_known;
  bool update_best_known = false;
  // Only the processor-time runs (no wall-time comparison of threads).
  bool quick = false;
};

// "name sumT" lines.
class BestKnown {
 public:
  BestKnown(std::string path, bool update) : path_(std::move(path)), update_(update) {
    if (path_.empty()) return;
    std::ifstream in(path_);
    std::string key;
    int value = 0;
    while (in >> key >> value) values_[key] = value;
  }
  ~BestKnown() {
    if (path_.empty() || !update_) return;
    std::ofstream out(path_);
    for (const auto& [key, value] : values_) out << key << ' ' << value << '\n';
  }
  BestKnown(const BestKnown&) = delete;
  BestKnown& operator=(const BestKnown&) = delete;
  // Records a sum found; returns the best known (-1 when none is known and
  // the file is not updated).
  int offer(const std::string& key, int value) {
    auto it = values_.find(key);
    if (!update_) return it == values_.end() ? -1 : std::min(it->second, value);
    if (it == values_.end()) return values_[key] = value;
    it->second = std::min(it->second, value);
    return it->second;
  }

 private:
  std::string path_;
  bool update_;
  std::map<std::string, int> values_;
};

void print_six(const char* name, const vema::OBJ_VALUE& v) {
  std::printf(
      "       %-6s late orders %d, late jobs %d, sumT %d, maxT %d, setups %d, completion %d\n",
      name, v.n_of_Late_Orders, v.n_of_Late_Jobs, v.sumTardiness, v.max_Tardiness, v.n_of_Setup,
      v.Completion_Time);
}

vema::Problem read_text(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  vema::Problem problem;
  if (!vema::read_input(in, problem)) {
    std::cerr << name << ": the problem does not read\n";
    std::exit(2);
  }
  problem.first_run = true;
  problem.input_file_name = name;
  return problem;
}

vema::Problem generate(const vema::GeneratorParameters& parameters, vema::GenerationMethod method,
                       uint64_t seed, const std::string& name) {
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  return read_text(vema::input_file_text(vema::generate_problem(parameters, method, rng)), name);
}

// Two machines per group, two orders of about four jobs per execution type,
// one availability interval as long as any schedule, setups as long as the
// processing or longer, release times and tight due times.
vema::GeneratorParameters multi_stage_parameters() {
  vema::GeneratorParameters p;
  p.machines_average = 2;
  p.machines_deviation = 0;
  p.calendar_count = 1;
  p.first_start_limit = 1;
  p.availability_average = 30000;
  p.availability_deviation = 0;
  p.orders_average = 2;
  p.orders_deviation = 50;
  p.jobs_average = 4;
  p.jobs_deviation = 50;
  p.start_limit_average = 300;
  p.window_average = 300;
  p.window_deviation = 80;
  p.machine_requirements = 1;
  return p;
}

// Small enough to enumerate: the basic method with two machines per group
// and one job per order (of which five orders of different execution types
// are kept), or one stage with three machines and seven jobs.
vema::GeneratorParameters tiny_parameters(bool one_stage) {
  vema::GeneratorParameters p;
  p.machines_average = one_stage ? 3 : 2;
  p.machines_deviation = 0;
  p.orders_average = one_stage ? 7 : 1;
  p.orders_deviation = 0;
  p.jobs_average = 1;
  p.jobs_deviation = 0;
  p.calendar_count = 3;
  p.availability_average = 300;
  p.window_average = one_stage ? 150 : 400;
  p.machine_requirements = 1;
  return p;
}

vema::Priorities sum_of_tardiness_only() {
  vema::Priorities p;
  p.objective = {0, 0, 0, 10, 0, 0, 0, 0, 0, 0};
  return p;
}

struct Suite {
  std::string name;
  vema::Priorities priorities;
  std::vector<std::string> names;  // per problem
  std::vector<uint64_t> seeds;     // per problem: the seed of its runs
  std::function<vema::Problem(size_t)> make;
};

// The default tabu run from the random start of `seed`: its values and its
// processor time.
struct TabuResult {
  vema::OBJ_VALUE values;
  double seconds = 0;
};

TabuResult run_tabu(vema::Problem problem, const vema::Priorities& priorities, uint64_t seed) {
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  vema::ProcessState state;
  state.priorities = priorities;
  state.log_file = vema::bench::temp_log_path("vema_quality_tabu");
  QuietUi ui;
  const double t0 = thread_cpu_seconds();
  vema::run_tabu_search(problem, state, ui, rng);
  TabuResult r;
  r.seconds = thread_cpu_seconds() - t0;
  r.values = state.current_values;
  std::filesystem::remove(state.log_file);
  return r;
}

// Notes when the best first reaches a target, and when late jobs first
// reach 0, on the calling thread's processor time.
class Watch : public vema::GreedyObserver {
 public:
  Watch(double t0, const vema::OBJ_VALUE* target, const vema::Priorities& priorities)
      : t0_(t0), target_(target), priorities_(priorities) {}
  void new_best(int, const vema::OBJ_VALUE& best) override {
    const double t = thread_cpu_seconds() - t0_;
    if (reached < 0 && target_ != nullptr && vema::not_worse_than(best, *target_, priorities_)) {
      reached = t;
    }
    if (no_late_jobs < 0 && best.n_of_Late_Jobs == 0) no_late_jobs = t;
  }
  double reached = -1;
  double no_late_jobs = -1;

 private:
  double t0_;
  const vema::OBJ_VALUE* target_;
  const vema::Priorities& priorities_;
};

struct GreedyResult {
  vema::OBJ_VALUE values;
  vema::OBJ_VALUE start;
  std::string start_name;
  double start_seconds = 0;   // processor time of the start
  double search_seconds = 0;  // of the searches after the start, on the run's clock
  int64_t iterations = 0;     // of all searches
  double reached = -1;        // when the target was first reached (one thread)
  double no_late_jobs = -1;   // when late jobs first were 0 (one thread)
};

// The iterated greedy as the run does it: the best constructed start, then
// the searches, within `budget` seconds (start included) of the calling
// thread's processor time (one thread only) or of wall time.
GreedyResult run_greedy(vema::Problem& problem, const Options& o,
                        const vema::Priorities& priorities, uint64_t seed, int threads,
                        double budget, bool wall_time, const vema::OBJ_VALUE* target = nullptr) {
  CpuClock cpu;
  WallClock wall;
  const vema::Clock& clock = wall_time ? static_cast<const vema::Clock&>(wall) : cpu;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  rng.seed_from_clock();
  const double t0 = clock.steady_seconds();
  const double cpu0 = thread_cpu_seconds();
  const vema::Deadline deadline = vema::Deadline::after(clock, budget);
  GreedyResult r;
  vema::SearchSolution s =
      vema::best_constructed_start(problem, priorities, rng, r.start, r.start_name);
  r.start_seconds = thread_cpu_seconds() - cpu0;
  const double search_start = clock.steady_seconds();
  const bool incremental = vema::evaluates_incrementally(problem, s);
  vema::TeamPlan plan;
  plan.searches = incremental ? threads : 1;
  plan.iterations = 1 << 30;
  plan.deadline = deadline;
  const vema::SearchMaker make = [&](int) {
    return std::make_unique<vema::IteratedGreedy>(
        problem, o.greedy,
        vema::make_placement_evaluator(problem, vema::SearchEngine::kIncremental, s), o.insertion);
  };
  Watch watch(cpu0, target, priorities);
  if (target != nullptr) watch.new_best(0, r.start);
  const vema::GreedyOutcome outcome = vema::run_greedy_team(make, s, plan, priorities, rng, watch);
  r.search_seconds = clock.steady_seconds() - search_start;
  (void)t0;
  r.values = outcome.values;
  r.iterations = outcome.all_iterations;
  r.reached = watch.reached;
  r.no_late_jobs = watch.no_late_jobs;
  return r;
}

double relative_gap(int value, int reference) {
  if (value == reference) return 0;
  return static_cast<double>(value - reference) / std::max(reference, 1);
}

// Positive when a is the better one.
double compare(const vema::OBJ_VALUE& a, const vema::OBJ_VALUE& b, const vema::Priorities& p) {
  return vema::weighted_difference(a, b, p);
}

void run_suite(const Suite& suite, const Options& o) {
  const vema::Priorities priorities = o.priorities.value_or(suite.priorities);
  const bool one_machine = suite.name == "one-machine";
  const int count = static_cast<int>(suite.names.size());
  std::printf(
      "%s: sums of tardiness of the start alone, the default tabu run (T s of processor time), "
      "the iterated greedy on 1 thread (T s processor time), and on 1 and on %d threads (T s wall "
      "time each); when the 1-thread run first reached the tabu run's values (of T), and the "
      "iterations per wall second on 1 and %d threads\n",
      suite.name.c_str(), o.threads, o.threads);
  std::printf("%-22s %6s %7s %10s %10s %10s %10s %10s %8s %8s %8s\n", "problem", "jobs", "T s",
              "start", "tabu", "ig-1", "ig-1 wall", "ig-N wall", "reach/T", "it-1/s", "it-N/s");
  BestKnown known(o.best_known, o.update_best_known);
  int ig_beats_tabu = 0, reached_quarter = 0, n_not_worse = 0;
  double sum_iteration_ratio = 0;
  double sum_gap_tabu_time = 0, sum_gap_goal = 0, sum_gap_tabu = 0;
  int gaps = 0, zeros = 0, zeros_solved = 0;
  for (int i = 0; i < count; ++i) {
    const uint64_t seed = suite.seeds[static_cast<size_t>(i)];
    vema::Problem problem = suite.make(static_cast<size_t>(i));
    const TabuResult tabu = run_tabu(problem, priorities, seed);
    const double budget = tabu.seconds * o.budget;
    const GreedyResult ig1 =
        run_greedy(problem, o, priorities, seed, 1, budget, false, &tabu.values);
    // The same wall time on one and on N threads, one after the other.
    GreedyResult ig1w, ign;
    if (!o.quick) {
      ig1w = run_greedy(problem, o, priorities, seed, 1, budget, true);
      ign = run_greedy(problem, o, priorities, seed, o.threads, budget, true);
    }
    const bool beats = compare(ig1.values, tabu.values, priorities) > 0;
    ig_beats_tabu += beats ? 1 : 0;
    const bool quarter = ig1.reached >= 0 && ig1.reached <= tabu.seconds / 4;
    reached_quarter += quarter ? 1 : 0;
    n_not_worse += compare(ign.values, ig1w.values, priorities) >= 0 ? 1 : 0;
    const double rate1 = static_cast<double>(ig1w.iterations) / std::max(ig1w.search_seconds, 1e-9);
    const double rate_n = static_cast<double>(ign.iterations) / std::max(ign.search_seconds, 1e-9);
    sum_iteration_ratio += rate_n / std::max(rate1, 1e-9);
    std::printf("%-22s %6d %7.2f %10d %10d %10d %10d %10d %8.2f %8.1f %8.1f\n",
                suite.names[static_cast<size_t>(i)].c_str(), problem.N_Job, tabu.seconds,
                ig1.start.sumTardiness, tabu.values.sumTardiness, ig1.values.sumTardiness,
                ig1w.values.sumTardiness, ign.values.sumTardiness,
                ig1.reached >= 0 ? ig1.reached / tabu.seconds : -1.0, rate1, rate_n);
    if (o.verbose) {
      std::printf("       start: %s (%.3f s)\n", ig1.start_name.c_str(), ig1.start_seconds);
      print_six("start", ig1.start);
      print_six("tabu", tabu.values);
      print_six("ig-1", ig1.values);
      print_six("ig-1 w", ig1w.values);
      print_six("ig-N w", ign.values);
    }
    if (one_machine) {
      const std::string& key = suite.names[static_cast<size_t>(i)];
      const GreedyResult goal =
          run_greedy(problem, o, priorities, seed, 1, o.one_machine_seconds, false);
      known.offer(key, tabu.values.sumTardiness);
      known.offer(key, ig1.values.sumTardiness);
      if (!o.quick) {
        known.offer(key, ig1w.values.sumTardiness);
        known.offer(key, ign.values.sumTardiness);
      }
      const int best = known.offer(key, goal.values.sumTardiness);
      if (best == 0) {
        // No relative gap to a sum of 0: solved or not.
        ++zeros;
        zeros_solved += goal.values.sumTardiness == 0 ? 1 : 0;
        std::printf("       best known 0; tabu %d, iterated greedy %d at T, %d at %g s\n",
                    tabu.values.sumTardiness, ig1.values.sumTardiness, goal.values.sumTardiness,
                    o.one_machine_seconds);
      } else if (best > 0) {
        const double at_t = relative_gap(ig1.values.sumTardiness, best);
        const double at_goal = relative_gap(goal.values.sumTardiness, best);
        const double tabu_gap = relative_gap(tabu.values.sumTardiness, best);
        sum_gap_tabu += tabu_gap;
        sum_gap_tabu_time += at_t;
        sum_gap_goal += at_goal;
        ++gaps;
        std::printf(
            "       best known %d; tabu %.2f%%, iterated greedy %.2f%% at T, %.2f%% at %g s (%d)\n",
            best, 100 * tabu_gap, 100 * at_t, 100 * at_goal, o.one_machine_seconds,
            goal.values.sumTardiness);
      }
    }
    std::fflush(stdout);
  }
  std::printf(
      "%s: the iterated greedy (1 thread, T s) beats the tabu run in %d of %d and reaches its "
      "values within T/4 in %d of %d; on %d threads it is at least as good as on 1 thread at equal "
      "wall time in %d of %d, with %.2f times the iterations per wall second on average\n",
      suite.name.c_str(), ig_beats_tabu, count, reached_quarter, count, o.threads, n_not_worse,
      count, sum_iteration_ratio / std::max(count, 1));
  if (one_machine && gaps > 0) {
    std::printf(
        "%s: mean gap to the best known sum of tardiness: tabu %.2f%%, iterated greedy %.2f%% at "
        "T and %.2f%% at %g s (1 thread), over %d problems; %d of %d with a best known of 0 "
        "solved at %g s\n",
        suite.name.c_str(), 100 * sum_gap_tabu / gaps, 100 * sum_gap_tabu_time / gaps,
        100 * sum_gap_goal / gaps, o.one_machine_seconds, gaps, zeros_solved, zeros,
        o.one_machine_seconds);
  }
  std::printf("\n");
}

vema::Problem tiny_problem(bool one_stage, uint64_t seed) {
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  vema::GeneratedProblem g = vema::generate_problem(
      tiny_parameters(one_stage),
      one_stage ? vema::GenerationMethod::kOneStage : vema::GenerationMethod::kBasic, rng);
  if (!one_stage) {
    // Five orders spread over the execution types.
    std::vector<vema::ORDER> kept(1);
    const int stride = std::max(1, g.N_Order / 5);
    for (int o = 1 + static_cast<int>(seed % static_cast<uint64_t>(stride));
         o <= g.N_Order && kept.size() < 6; o += stride) {
      kept.push_back(g.Orders[static_cast<size_t>(o)]);
      kept.back().ID = static_cast<int>(kept.size()) - 1;
    }
    g.Orders = kept;
    g.N_Order = static_cast<int>(kept.size()) - 1;
  }
  return read_text(vema::input_file_text(g), "tiny-" + std::to_string(seed));
}

void tiny_suite(const Options& o) {
  const vema::Priorities priorities = o.priorities.value_or(vema::Priorities{});
  std::printf(
      "tiny: iterated greedy at the default tabu run's processor time against the enumerated "
      "optimum\n");
  std::printf("%6s %6s %6s %10s %10s %10s %9s\n", "seed", "kind", "jobs", "enumerated", "tabu s",
              "optimum", "reached");
  int reached = 0;
  int tabu_reached = 0;
  int total = 0;
  for (int i = 0; i < o.seeds; ++i) {
    for (const bool one_stage : {true, false}) {
      const uint64_t seed = static_cast<uint64_t>(o.first_seed + i);
      vema::Problem problem = tiny_problem(one_stage, seed);
      if (vema::too_large_for_enumeration(problem)) continue;
      FixedClock clock;
      vema::Random rng(clock);
      rng.set_fixed_seed(seed);
      vema::ProcessState state;
      state.priorities = priorities;
      state.log_file = vema::bench::temp_log_path("vema_quality_enumeration");
      QuietUi ui;
      vema::EnumerationSummary summary;
      vema::Problem enumerated = problem;
      vema::run_enumeration(enumerated, state, ui, rng, &summary);
      std::filesystem::remove(state.log_file);
      const vema::OBJ_VALUE optimum = state.current_values;

      const TabuResult tabu = run_tabu(problem, priorities, seed);
      const GreedyResult ig =
          run_greedy(problem, o, priorities, seed, 1, tabu.seconds * o.budget, false);
      const bool ok = !vema::better_than(optimum, ig.values, priorities);
      const bool tabu_ok = !vema::better_than(optimum, tabu.values, priorities);
      reached += ok ? 1 : 0;
      tabu_reached += tabu_ok ? 1 : 0;
      ++total;
      std::printf("%6llu %6s %6d %10llu %10.3f %10d %9s\n", static_cast<unsigned long long>(seed),
                  one_stage ? "one" : "basic", problem.N_Job,
                  static_cast<unsigned long long>(summary.evaluated), tabu.seconds,
                  optimum.sumTardiness, ok ? "yes" : "NO");
      if (o.verbose && !ok) {
        print_six("opt", optimum);
        print_six("ig", ig.values);
        print_six("tabu", tabu.values);
      }
      std::fflush(stdout);
    }
  }
  std::printf("tiny: iterated greedy reached the optimum in %d of %d (tabu: %d)\n\n", reached,
              total, tabu_reached);
}

// `vema generate --seed 9` (or --problem-seed) under the default priorities:
// when the iterated greedy on one thread first has no late job, within 5 s of
// processor time, for searches with seeds --first-seed .. (--seeds of them).
void late_jobs_suite(const Options& o) {
  std::printf("no-late-jobs: the iterated greedy on 1 thread, 5 s of processor time\n");
  const std::string name = "default-" + std::to_string(o.problem_seed);
  const vema::Problem generated =
      generate(vema::GeneratorParameters{}, vema::GenerationMethod::kBasic,
               static_cast<uint64_t>(o.problem_seed), name);
  const vema::Priorities priorities = o.priorities.value_or(vema::Priorities{});
  int reached = 0;
  for (int i = 0; i < o.seeds; ++i) {
    const uint64_t seed = static_cast<uint64_t>(o.first_seed + i);
    vema::Problem problem = generated;
    const GreedyResult r = run_greedy(problem, o, priorities, seed, 1, 5.0, false);
    reached += r.no_late_jobs >= 0 ? 1 : 0;
    std::printf(
        "%s (%d jobs), search seed %llu: no late job after %.2f s (start %.3f s: %s); at 5 "
        "s: ",
        name.c_str(), problem.N_Job, static_cast<unsigned long long>(seed), r.no_late_jobs,
        r.start_seconds, r.start_name.c_str());
    print_six("", r.values);
    std::fflush(stdout);
  }
  std::printf("no-late-jobs: no late job within 5 s in %d of %d searches\n\n", reached, o.seeds);
}

// Long runs of the iterated greedy on the one-machine problems (seeds 1..N,
// --one-machine-seconds each), for the best sums known.
void best_known_suite(const Options& o) {
  BestKnown known(o.best_known, true);
  const std::vector<vema::bench::OneMachineInstance> all = vema::bench::one_machine_instances();
  const vema::Priorities priorities = o.priorities.value_or(sum_of_tardiness_only());
  for (const auto& instance : all) {
    vema::Problem problem = read_text(vema::bench::one_machine_text(instance), instance.name());
    for (int i = 0; i < o.seeds; ++i) {
      const uint64_t seed = static_cast<uint64_t>(o.first_seed + i);
      const GreedyResult r =
          run_greedy(problem, o, priorities, seed, 1, o.one_machine_seconds, false);
      const int best = known.offer(instance.name(), r.values.sumTardiness);
      std::printf("%-22s seed %llu: %d (best known %d)\n", instance.name().c_str(),
                  static_cast<unsigned long long>(seed), r.values.sumTardiness, best);
      std::fflush(stdout);
    }
  }
}

// The one-machine goal alone: the iterated greedy on one thread,
// --one-machine-seconds each, against the best sums known.
void one_machine_goal_suite(const Options& o) {
  BestKnown known(o.best_known, false);
  const vema::Priorities priorities = o.priorities.value_or(sum_of_tardiness_only());
  double sum_gap = 0;
  int gaps = 0, zeros = 0, zeros_solved = 0;
  for (const auto& instance : vema::bench::one_machine_instances()) {
    vema::Problem problem = read_text(vema::bench::one_machine_text(instance), instance.name());
    const GreedyResult r = run_greedy(problem, o, priorities, static_cast<uint64_t>(o.first_seed),
                                      1, o.one_machine_seconds, false);
    const int best = known.offer(instance.name(), r.values.sumTardiness);
    if (best == 0) {
      ++zeros;
      zeros_solved += r.values.sumTardiness == 0 ? 1 : 0;
    } else if (best > 0) {
      sum_gap += relative_gap(r.values.sumTardiness, best);
      ++gaps;
    }
    if (o.verbose) {
      std::printf("%-22s %d (best known %d, %.2f%%), %lld iterations\n", instance.name().c_str(),
                  r.values.sumTardiness, best, 100 * relative_gap(r.values.sumTardiness, best),
                  static_cast<long long>(r.iterations));
    }
  }
  std::printf(
      "one-machine goal: mean gap %.2f%% at %g s over %d problems; %d of %d with a best known of 0 "
      "solved\n",
      gaps > 0 ? 100 * sum_gap / gaps : 0.0, o.one_machine_seconds, gaps, zeros_solved, zeros);
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (v == nullptr) return false;
    if (a == "--suite") {
      o.suite = v;
    } else if (a == "--seeds") {
      o.seeds = std::atoi(v);
    } else if (a == "--first-seed") {
      o.first_seed = std::atoi(v);
    } else if (a == "--problem-seed") {
      o.problem_seed = std::atoi(v);
    } else if (a == "--threads") {
      o.threads = std::max(1, std::atoi(v));
    } else if (a == "--budget") {
      o.budget = std::atof(v);
    } else if (a == "--one-machine-seconds") {
      o.one_machine_seconds = std::atof(v);
    } else if (a == "--destroy") {
      o.greedy.destroyed_orders = std::atoi(v);
    } else if (a == "--temperature") {
      o.greedy.temperature = std::atof(v);
    } else if (a == "--look") {
      o.greedy.look_window = std::atoi(v);
    } else if (a == "--candidates") {
      o.insertion.candidates = std::atoi(v);
    } else if (a == "--beam") {
      o.insertion.beam = std::atoi(v);
    } else if (a == "--exhaustive") {
      o.insertion.exhaustive_limit = std::atoi(v);
    } else if (a == "--best-known") {
      o.best_known = v;
    } else if (a == "--update-best-known") {
      o.update_best_known = std::atoi(v) != 0;
    } else if (a == "--quick") {
      o.quick = std::atoi(v) != 0;
    } else if (a == "--window") {
      o.insertion.window = std::atoi(v);
    } else if (a == "--verbose") {
      o.verbose = std::atoi(v) != 0;
    } else if (a == "--priorities") {
      vema::Priorities p;
      std::istringstream in(v);
      for (int k = 1; k <= 6; ++k) {
        char comma = 0;
        in >> p.objective[k];
        if (k < 6) in >> comma;
      }
      o.priorities = p;
    } else {
      return false;
    }
    ++i;
  }
  return true;
}

Suite default_suite(const Options& o) {
  Suite s;
  s.name = "default";
  for (int i = 0; i < o.seeds; ++i) {
    s.seeds.push_back(static_cast<uint64_t>(o.first_seed + i));
    s.names.push_back("default-" + std::to_string(o.first_seed + i));
  }
  s.make = [seeds = s.seeds](size_t i) {
    return generate(vema::GeneratorParameters{}, vema::GenerationMethod::kBasic, seeds[i],
                    "default-" + std::to_string(seeds[i]));
  };
  return s;
}

Suite multi_stage_suite(const Options& o) {
  Suite s;
  s.name = "multi-stage";
  s.priorities = sum_of_tardiness_only();
  for (int i = 0; i < o.seeds; ++i) {
    s.seeds.push_back(static_cast<uint64_t>(o.first_seed + i));
    s.names.push_back("multi-stage-" + std::to_string(o.first_seed + i));
  }
  s.make = [seeds = s.seeds](size_t i) {
    return generate(multi_stage_parameters(), vema::GenerationMethod::kBasic, seeds[i],
                    "multi-stage-" + std::to_string(seeds[i]));
  };
  return s;
}

Suite one_machine_suite() {
  Suite s;
  s.name = "one-machine";
  s.priorities = sum_of_tardiness_only();
  const std::vector<vema::bench::OneMachineInstance> all = vema::bench::one_machine_instances();
  for (const auto& instance : all) {
    s.seeds.push_back(instance.seed);
    s.names.push_back(instance.name());
  }
  s.make = [all](size_t i) {
    return read_text(vema::bench::one_machine_text(all[i]), all[i].name());
  };
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
  if (help || !parse(argc, argv, o)) {
    std::cerr << "usage: vema_quality [--suite default|one-machine|multi-stage|tiny|no-late-jobs|"
                 "all] [--seeds N] [--first-seed S] [--problem-seed P] [--threads N] [--budget F] "
                 "[--one-machine-seconds S] [--best-known FILE] [--update-best-known 1] "
                 "[--destroy D] [--temperature T] [--window W] [--candidates K] [--beam B] "
                 "[--exhaustive E] [--priorities a,b,c,d,e,f] [--verbose 1]\n";
    return help ? 0 : 64;
  }
  std::printf(
      "destroyed orders %d, temperature %g, look window %d, candidates %d, beam %d, exhaustive up "
      "to %d, threads %d\n\n",
      o.greedy.destroyed_orders, o.greedy.temperature, o.greedy.look_window, o.insertion.candidates,
      o.insertion.beam, o.insertion.exhaustive_limit, o.threads);
  const bool all = o.suite == "all";
  if (all || o.suite == "default") run_suite(default_suite(o), o);
  if (all || o.suite == "no-late-jobs") late_jobs_suite(o);
  if (all || o.suite == "one-machine") run_suite(one_machine_suite(), o);
  if (all || o.suite == "multi-stage") run_suite(multi_stage_suite(o), o);
  if (all || o.suite == "tiny") tiny_suite(o);
  if (o.suite == "best-known") best_known_suite(o);
  if (o.suite == "one-machine-goal") one_machine_goal_suite(o);
  return 0;
}
