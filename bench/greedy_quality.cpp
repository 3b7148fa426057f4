// Quality of the iterated greedy run against the default tabu search run
// at equal processor time, on problems the generator makes:
//
//   one-machine  single-machine problems with setups and tight due dates
//                ("Spec: one machine" with one machine and one job per order)
//   tiny         problems small enough for the enumeration, whose optimum
//                the iterated greedy should reach
//   default      problems of the generator's default size ("Basic Method")
//
// For every problem and seed the default tabu run (2000 steps, 100 loops,
// tabu list of 150, from the random start of that seed) is run first and its
// processor time taken as the budget of the iterated greedy, which starts
// from the same random start. Times are the thread's processor time, so
// other work on the machine does not distort the comparison. The
// enumeration of the tiny problems runs without a budget.
//
// Usage: vema_quality [--suite one-machine|tiny|default|all] [--seeds N]
//          [--first-seed S] [--budget F] [--destroy D] [--temperature T]
//          [--candidates K] [--beam B] [--exhaustive E] [--priorities a,b,c,d,e,f]
//   --budget F    the iterated greedy gets F times the tabu run's time (1)
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "generator/generator.h"
#include "problem/input_reader.h"
#include "search/enumeration.h"
#include "search/iterated_greedy.h"
#include "search/process_state.h"
#include "search/tabu_search.h"

namespace {

using vema::bench::FixedClock;
using vema::bench::QuietUi;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Options {
  std::string suite = "all";
  int seeds = 10;
  int first_seed = 1;
  double budget = 1.0;
  vema::GreedyParameters greedy;
  vema::InsertionOptions insertion;
  vema::Priorities priorities;
  bool verbose = false;
  // Best sums of tardiness known per problem, read and updated when given.
  std::string best_known;
};

std::string priorities_key(const vema::Priorities& p) {
  std::string key;
  for (int k = 1; k <= 6; ++k) key += (k > 1 ? "," : "") + std::to_string(p.objective[k]);
  return key;
}

// "suite seed priorities sumT" lines.
class BestKnown {
 public:
  explicit BestKnown(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    std::ifstream in(path_);
    std::string key;
    int value = 0;
    while (in >> key >> value) values_[key] = value;
  }
  ~BestKnown() {
    if (path_.empty()) return;
    std::ofstream out(path_);
    for (const auto& [key, value] : values_) out << key << ' ' << value << '\n';
  }
  BestKnown(const BestKnown&) = delete;
  BestKnown& operator=(const BestKnown&) = delete;
  bool enabled() const { return !path_.empty(); }
  // Records a sum found; returns the best known.
  int offer(const std::string& key, int value) {
    auto [it, inserted] = values_.emplace(key, value);
    if (!inserted) it->second = std::min(it->second, value);
    return it->second;
  }

 private:
  std::string path_;
  std::map<std::string, int> values_;
};

void print_six(const char* name, const vema::OBJ_VALUE& v) {
  std::printf(
      "       %-5s late orders %d, late jobs %d, sumT %d, maxT %d, setups %d, completion %d\n",
      name, v.n_of_Late_Orders, v.n_of_Late_Jobs, v.sumTardiness, v.max_Tardiness, v.n_of_Setup,
      v.Completion_Time);
}

vema::Problem read_generated(const vema::GeneratedProblem& generated, const std::string& name) {
  std::istringstream in(vema::input_file_text(generated));
  vema::Problem problem;
  if (!vema::read_input(in, problem)) {
    std::cerr << name << ": the generated problem does not read\n";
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
  return read_generated(vema::generate_problem(parameters, method, rng), name);
}

// One machine, one job per order, a setup type for every few jobs and due
// dates so tight that most schedules have late jobs.
vema::GeneratorParameters one_machine_parameters() {
  vema::GeneratorParameters p;
  p.setup_types = 20;
  p.setup_average = 20;
  p.setup_deviation = 100;
  p.machines_average = 1;
  p.speed_average = 1;
  p.speed_deviation = 0;
  p.calendar_count = 1;
  p.first_start_limit = 1;
  p.availability_average = 10000;
  p.availability_deviation = 0;
  p.orders_average = 50;
  p.jobs_average = 1;
  p.jobs_deviation = 0;
  p.size_average = 20;
  p.size_deviation = 100;
  p.start_limit_average = 0;
  p.window_average = 600;
  p.window_deviation = 100;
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

// Runs the default tabu search from the random start of `seed`: its values
// and its processor time.
struct TabuResult {
  vema::OBJ_VALUE values;
  double seconds = 0;
};

TabuResult run_tabu(vema::Problem problem, const Options& o, uint64_t seed) {
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  vema::ProcessState state;
  state.priorities = o.priorities;
  state.log_file = vema::bench::temp_log_path("vema_quality_tabu");
  QuietUi ui;
  const double t0 = cpu_seconds();
  vema::run_tabu_search(problem, state, ui, rng);
  TabuResult r;
  r.seconds = cpu_seconds() - t0;
  r.values = state.current_values;
  std::filesystem::remove(state.log_file);
  return r;
}

// The random start every first run of `seed` begins with.
vema::SearchSolution random_start(const vema::Problem& problem, vema::Random& rng) {
  vema::SearchSolution s(problem.N_Order, problem.N_Job, problem.N_Machine);
  s.fill_random(problem, rng);
  return s;
}

class BudgetObserver : public vema::GreedyObserver {
 public:
  explicit BudgetObserver(double seconds) : end_(cpu_seconds() + seconds) {}
  bool stop() override { return cpu_seconds() >= end_; }

 private:
  double end_;
};

struct GreedyResult {
  vema::OBJ_VALUE values;
  double seconds = 0;
  int iterations = 0;
};

GreedyResult run_greedy(vema::Problem& problem, const Options& o, uint64_t seed, double budget,
                        int iterations = 9999) {
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  rng.seed_from_clock();
  vema::SearchSolution s = random_start(problem, rng);
  const double t0 = cpu_seconds();
  vema::IteratedGreedy search(problem, o.greedy, nullptr, o.insertion);
  BudgetObserver observer(budget);
  const vema::GreedyOutcome outcome = search.run(s, iterations, o.priorities, rng, observer);
  GreedyResult r;
  r.seconds = cpu_seconds() - t0;
  r.values = outcome.values;
  r.iterations = outcome.iterations;
  return r;
}

double relative_gap(int value, int reference) {
  if (value == reference) return 0;
  return static_cast<double>(value - reference) / std::max(reference, 1);
}

void compare_with_tabu(const std::string& suite, const Options& o,
                       vema::Problem (*make)(uint64_t)) {
  std::printf("%s: iterated greedy against the default tabu run at equal processor time\n",
              suite.c_str());
  std::printf("%6s %8s %8s %8s %10s %10s %9s %10s %6s\n", "seed", "jobs", "tabu s", "ig s",
              "tabu sumT", "ig sumT", "sumT gap", "weighted", "iters");
  int better = 0;
  double sum_gap = 0;
  double sum_weighted = 0;
  BestKnown known(o.best_known);
  double sum_known_gap = 0;
  int known_count = 0;
  int zeros = 0;
  int zeros_solved = 0;
  for (int i = 0; i < o.seeds; ++i) {
    const uint64_t seed = static_cast<uint64_t>(o.first_seed + i);
    vema::Problem problem = make(seed);
    const TabuResult tabu = run_tabu(problem, o, seed);
    const GreedyResult ig = run_greedy(problem, o, seed, tabu.seconds * o.budget);
    const double gap = relative_gap(ig.values.sumTardiness, tabu.values.sumTardiness);
    // Positive when the iterated greedy's schedule is the better one.
    const double weighted = vema::weighted_difference(ig.values, tabu.values, o.priorities);
    better += weighted > 0 ? 1 : 0;
    sum_gap += gap;
    sum_weighted += weighted;
    std::printf("%6llu %8d %8.2f %8.2f %10d %10d %8.1f%% %10.1f %6d\n",
                static_cast<unsigned long long>(seed), problem.N_Job, tabu.seconds, ig.seconds,
                tabu.values.sumTardiness, ig.values.sumTardiness, 100 * gap, weighted,
                ig.iterations);
    if (o.verbose) {
      print_six("tabu", tabu.values);
      print_six("ig", ig.values);
    }
    if (known.enabled()) {
      const std::string key =
          suite + "/" + std::to_string(seed) + "/" + priorities_key(o.priorities);
      known.offer(key, tabu.values.sumTardiness);
      const int best = known.offer(key, ig.values.sumTardiness);
      if (best == 0) {
        ++zeros;
        zeros_solved += ig.values.sumTardiness == 0 ? 1 : 0;
      } else {
        ++known_count;
        sum_known_gap += relative_gap(ig.values.sumTardiness, best);
      }
      std::printf("       best known sumT %d, iterated greedy %.2f%% above\n", best,
                  100 * relative_gap(ig.values.sumTardiness, best));
    }
    std::fflush(stdout);
  }
  if (known.enabled()) {
    std::printf(
        "%s: iterated greedy %.2f%% above the best known sumT on average over %d problems; "
        "%d of %d with a best known of 0 solved\n",
        suite.c_str(), known_count > 0 ? 100 * sum_known_gap / known_count : 0.0, known_count,
        zeros_solved, zeros);
  }
  std::printf(
      "%s: iterated greedy better by the weighted comparison in %d of %d; mean sumT gap %.2f%%; "
      "mean weighted difference %.1f (positive: iterated greedy better)\n\n",
      suite.c_str(), better, o.seeds, 100 * sum_gap / o.seeds, sum_weighted / o.seeds);
}

vema::Problem one_machine_problem(uint64_t seed) {
  return generate(one_machine_parameters(), vema::GenerationMethod::kOneStage, seed,
                  "one-machine-" + std::to_string(seed));
}

// A quarter of the default size: four machines per group, ten orders of each
// execution type.
vema::Problem medium_problem(uint64_t seed) {
  vema::GeneratorParameters p;
  p.machines_average = 4;
  p.orders_average = 10;
  return generate(p, vema::GenerationMethod::kBasic, seed, "medium-" + std::to_string(seed));
}

// The generator's one-stage method with its default parameters.
vema::Problem one_stage_problem(uint64_t seed) {
  return generate(vema::GeneratorParameters{}, vema::GenerationMethod::kOneStage, seed,
                  "one-stage-" + std::to_string(seed));
}

vema::Problem default_problem(uint64_t seed) {
  return generate(vema::GeneratorParameters{}, vema::GenerationMethod::kBasic, seed,
                  "default-" + std::to_string(seed));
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
  return read_generated(g, "tiny-" + std::to_string(seed));
}

void tiny_suite(const Options& o) {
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
      // The optimum under the priorities.
      FixedClock clock;
      vema::Random rng(clock);
      rng.set_fixed_seed(seed);
      vema::ProcessState state;
      state.priorities = o.priorities;
      state.log_file = vema::bench::temp_log_path("vema_quality_enumeration");
      QuietUi ui;
      vema::EnumerationSummary summary;
      vema::Problem enumerated = problem;
      vema::run_enumeration(enumerated, state, ui, rng, &summary);
      std::filesystem::remove(state.log_file);
      const vema::OBJ_VALUE optimum = state.current_values;

      const TabuResult tabu = run_tabu(problem, o, seed);
      const GreedyResult ig = run_greedy(problem, o, seed, tabu.seconds * o.budget);
      const bool ok = !vema::better_than(optimum, ig.values, o.priorities);
      const bool tabu_ok = !vema::better_than(optimum, tabu.values, o.priorities);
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

// How often the ranked candidates contain the best placement: for every
// order (as a block) and every job of a random solution, the best ranked
// placement against the best of all placements.
void diagnose(vema::Problem problem, const Options& o, uint64_t seed) {
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  rng.seed_from_clock();
  vema::SearchSolution s = random_start(problem, rng);
  auto ev = vema::make_incremental_evaluator(problem);
  vema::InsertionOptions all;
  all.exhaustive_limit = 1 << 30;
  vema::InsertionSearch exact(problem, all);
  vema::InsertionSearch ranked(problem, o.insertion);
  int same = 0, worse = 0, total = 0;
  double loss = 0;
  for (int unit = 1; unit <= problem.N_Job + problem.N_Order && total < 200; unit += 7) {
    const bool block = unit > problem.N_Job;
    const int first = block ? problem.Orders[unit - problem.N_Job].FirstJob : unit;
    const int count = block ? problem.Orders[unit - problem.N_Job].NJob : 1;
    ev->reset(s);
    std::vector<int> jobs;
    for (int i = 0; i < count; ++i) jobs.push_back(first + i);
    ev->remove(jobs.data(), count);
    vema::Placement p1, p2;
    vema::OBJ_VALUE v1, v2;
    exact.best(first, count, *ev, o.priorities, nullptr, nullptr, p1, v1);
    ranked.best(first, count, *ev, o.priorities, nullptr, nullptr, p2, v2);
    const double c = vema::weighted_difference(v2, v1, o.priorities);
    ++total;
    if (c >= 0) {
      ++same;
    } else {
      ++worse;
      loss += vema::weighted_difference(v1, v2, o.priorities);
    }
  }
  std::printf(
      "diagnose: ranked best as good as the exhaustive best in %d of %d, worse in %d "
      "(mean loss %.2f)\n",
      same, total, worse, worse > 0 ? loss / worse : 0.0);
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
    } else if (a == "--budget") {
      o.budget = std::atof(v);
    } else if (a == "--destroy") {
      o.greedy.destroyed_orders = std::atoi(v);
    } else if (a == "--temperature") {
      o.greedy.temperature = std::atof(v);
    } else if (a == "--window") {
      o.greedy.look_window = std::atoi(v);
    } else if (a == "--candidates") {
      o.insertion.candidates = std::atoi(v);
    } else if (a == "--beam") {
      o.insertion.beam = std::atoi(v);
    } else if (a == "--exhaustive") {
      o.insertion.exhaustive_limit = std::atoi(v);
    } else if (a == "--best-known") {
      o.best_known = v;
    } else if (a == "--verbose") {
      o.verbose = std::atoi(v) != 0;
    } else if (a == "--priorities") {
      std::istringstream in(v);
      for (int k = 1; k <= 6; ++k) {
        char comma = 0;
        in >> o.priorities.objective[k];
        if (k < 6) in >> comma;
      }
    } else {
      return false;
    }
    ++i;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
  if (help || !parse(argc, argv, o)) {
    std::cerr << "usage: vema_quality [--suite one-machine|tiny|default|all] [--seeds N] "
                 "[--first-seed S] [--budget F] [--destroy D] [--temperature T] [--window W] "
                 "[--candidates K] [--beam B] [--exhaustive E] [--priorities a,b,c,d,e,f] "
                 "[--best-known FILE] [--verbose 1]\n";
    return help ? 0 : 64;
  }
  std::printf(
      "destroyed orders %d, temperature %g, look window %d, candidates %d, beam %d, exhaustive up "
      "to %d\n\n",
      o.greedy.destroyed_orders, o.greedy.temperature, o.greedy.look_window, o.insertion.candidates,
      o.insertion.beam, o.insertion.exhaustive_limit);
  if (o.suite == "tiny" || o.suite == "all") tiny_suite(o);
  if (o.suite == "one-machine" || o.suite == "all") {
    compare_with_tabu("one-machine", o, one_machine_problem);
  }
  if (o.suite == "diagnose-one-stage") diagnose(one_stage_problem(1), o, 1);
  if (o.suite == "diagnose-one-machine") diagnose(one_machine_problem(1), o, 1);
  if (o.suite == "diagnose-medium") diagnose(medium_problem(1), o, 1);
  if (o.suite == "medium") compare_with_tabu("medium", o, medium_problem);
  if (o.suite == "one-stage") compare_with_tabu("one-stage", o, one_stage_problem);
  if (o.suite == "default" || o.suite == "all") compare_with_tabu("default", o, default_problem);
  return 0;
}
