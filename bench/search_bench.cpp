// The default tabu search (2000 steps, 100 loops, tabu list of 150) on the
// generator-default problem (`vema generate --seed 7`: 118 machines, 372
// orders, 3761 jobs), with the full evaluation of every neighbour (the path
// the search had before it evaluated moves incrementally, kept as the
// engine SearchEngine::kFull) and with the incremental one, in one run.
//
// BM_DefaultSearch reports, for each engine, the thread's processor time of
// the run, evaluated schedules per processor second and the peak resident
// memory of the run; the incremental engine also reports its speed-up over
// the full one measured just before it, and both check that they wrote the
// same log. BM_Neighbour times one neighbour (operator, tabu test against a
// full list, evaluation, undo) on a random solution of the problem, and
// reports the nanoseconds of evaluation per re-timed task. Times are
// processor times, so other work on the machine distorts them little.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "common/random.h"
#include "search/move_evaluator.h"
#include "search/operators.h"
#include "search/process_state.h"
#include "search/search_solution.h"
#include "search/tabu_list.h"
#include "search/tabu_search.h"

namespace {

using vema::bench::default_size_problem;
using vema::bench::FixedClock;
using vema::bench::thread_cpu_seconds;

vema::SearchSolution random_solution(const vema::Problem& p, uint64_t seed) {
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(seed);
  vema::SearchSolution s(p);
  s.random_assignment(p, rng);
  return s;
}

int log_number(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// What the full engine's run measured, for the incremental run after it.
struct Measured {
  double seconds = 0;
  int evaluated = 0;
  std::string log;
};
Measured g_full_run;

// Arg 1: the full engine; arg 0: the incremental one (run after it).
void BM_DefaultSearch(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  vema::Problem problem = default_size_problem();
  const std::string log_path = vema::bench::temp_log_path("vema_search_bench_log");
  Measured run;
  double rss = 0;
  for (auto _ : state) {
    vema::ProcessState ps;
    ps.log_file = log_path;
    ps.engine = full ? vema::SearchEngine::kFull : vema::SearchEngine::kIncremental;
    vema::bench::QuietUi ui;
    FixedClock clock;
    vema::Random rng(clock);
    rng.set_fixed_seed(1);
    problem.first_run = true;
    vema::bench::reset_peak_rss();
    const double begin = thread_cpu_seconds();
    vema::run_tabu_search(problem, ps, ui, rng);
    run.seconds = thread_cpu_seconds() - begin;
    rss = vema::bench::peak_rss_mb();
    run.log = ps.status.log_text;
    run.evaluated = log_number(run.log, "Number of evaluated schedule: ");
    state.SetIterationTime(run.seconds);
  }
  std::filesystem::remove(log_path);
  state.counters["jobs"] = problem.N_Job;
  state.counters["evaluated"] = run.evaluated;
  state.counters["cpu_s"] = run.seconds;
  state.counters["evaluated_per_cpu_s"] = run.evaluated / run.seconds;
  state.counters["us_per_evaluated"] = 1e6 * run.seconds / run.evaluated;
  state.counters["peak_rss_MB"] = rss;
  if (full) {
    g_full_run = run;
  } else if (g_full_run.evaluated > 0) {
    state.counters["speedup_cpu"] = g_full_run.seconds / run.seconds;
    if (g_full_run.log != run.log) state.SkipWithError("the engines wrote different logs");
  }
}
BENCHMARK(BM_DefaultSearch)
    ->ArgName("full")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A solution as a run stands on it after a while: the best of a quiet
// search (the automatic stop after 20 steps without improvement) from a
// random solution. Arg 1 of BM_Neighbour starts from the random solution
// itself (the start of a run, where moves shift the most tasks).
vema::SearchSolution searched_solution(vema::Problem& problem) {
  vema::SearchSolution s = random_solution(problem, 3);
  vema::ProcessState ps;
  vema::bench::QuietUi ui;
  FixedClock clock;
  vema::Random rng(clock);
  rng.set_fixed_seed(4);
  vema::run_one_search(2000, 100, 10, 20, s, problem, ps, ui, rng);
  return s;
}

// One neighbour as the run makes it, with a full tabu list: roulette,
// operator (with the late-job pick), tabu test, remembering, evaluation and
// undo. full:1 makes it the full way (copy of the current solution,
// evaluation of the copy for the late-job pick, full hash and evaluation),
// full:0 the incremental way; start:0 is a searched solution, start:1 a
// random one.
void BM_Neighbour(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  vema::Problem problem = default_size_problem();
  const vema::SearchSolution start =
      state.range(1) == 1 ? random_solution(problem, 3) : searched_solution(problem);
  FixedClock clock;
  vema::Random rng(clock);
  rng.seed(5);
  vema::OperatorWorkspace workspace(problem.N_Job);
  vema::OperatorPriorities priorities = vema::kDefaultOperatorPriorities;
  vema::TABULIST tabu;
  vema::OBJ_VALUE values;
  vema::MoveEvaluator evaluator(problem);
  evaluator.reset(start);
  vema::SearchSolution current(start), working(start);
  current.evaluate(problem);
  // The tabu list's copies of the current solution's machines, which the
  // incremental way's views share.
  std::vector<int> copies(static_cast<size_t>(problem.N_Machine) + 1, 0);
  for (int m = 1; m <= problem.N_Machine; ++m) copies[m] = tabu.store().store(start.sequence(m));
  int64_t neighbours = 0;
  double evaluate_seconds = 0;
  const auto one = [&] {
    const int k = vema::choose_operator(vema::operator_count, priorities.data(), rng);
    if (full) {
      working.assign_from(current);
      const bool kept = vema::apply_operator(k, working, problem, values, rng, workspace);
      if (!kept) return;
      const uint64_t hash = vema::sequence_hash(working);
      if (tabu.contains(working, hash)) return;
      tabu.remember(working, hash, 150);
      const double begin = thread_cpu_seconds();
      working.evaluate(problem);
      working.compute_objectives(values, problem);
      evaluate_seconds += thread_cpu_seconds() - begin;
    } else {
      vema::SearchSolution& w = evaluator.working();
      const bool kept = vema::apply_operator_picking(
          k, w, problem, rng, workspace,
          [&](vema::SearchSolution&) { return evaluator.draw_late_job(rng); });
      const uint64_t hash = evaluator.working_hash();
      const vema::SequenceView view{&w, &copies, &evaluator.changes()};
      if (!kept || tabu.contains(view, hash)) {
        evaluator.undo();
        return;
      }
      tabu.remember(view, hash, 150);
      const double begin = thread_cpu_seconds();
      evaluator.evaluate(values);
      evaluate_seconds += thread_cpu_seconds() - begin;
      evaluator.undo();
    }
    ++neighbours;
  };
  // Fill the tabu list first, as a run has it after its first steps.
  while (tabu.count() < 150) one();
  neighbours = 0;
  evaluate_seconds = 0;
  const vema::MoveEvaluator::Counts before = evaluator.counts();
  const double begin = thread_cpu_seconds();
  for (auto _ : state) one();
  const double seconds = thread_cpu_seconds() - begin;
  const vema::MoveEvaluator::Counts after = evaluator.counts();
  const double timed = static_cast<double>(after.timed - before.timed);
  const double n = static_cast<double>(neighbours);
  state.counters["evaluated_neighbours"] = n;
  state.counters["us_per_evaluated_neighbour"] = n > 0 ? 1e6 * seconds / n : 0;
  state.counters["evaluate_us"] = n > 0 ? 1e6 * evaluate_seconds / n : 0;
  if (!full && n > 0) {
    state.counters["visited_per_neighbour"] =
        static_cast<double>(after.visited - before.visited) / n;
    state.counters["retimed_per_neighbour"] = timed / n;
    state.counters["ns_per_retimed_task"] = timed > 0 ? 1e9 * evaluate_seconds / timed : 0;
  }
}
BENCHMARK(BM_Neighbour)
    ->ArgNames({"full", "start"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// A full tabu list of neighbours of one random solution, and a neighbour
// that is not in it: the state of every membership test once a run is going.
struct TabuFixture {
  vema::Problem problem = default_size_problem();
  vema::SearchSolution current = random_solution(problem, 3);
  vema::SearchSolution probe = current;
  vema::TABULIST list;

  TabuFixture() {
    FixedClock clock;
    vema::Random rng(clock);
    rng.seed(5);
    vema::SearchSolution w(current);
    for (int i = 0; i < 150; ++i) {
      w.assign_from(current);
      vema::change_job(w, rng.mod(problem.N_Job) + 1, problem, rng);
      list.add(list.make_entry(w));
    }
    vema::change_order(probe, 1, problem, rng);
  }
};

void BM_TabuContainsFullList(benchmark::State& state) {
  TabuFixture f;
  const uint64_t hash = vema::sequence_hash(f.probe);
  for (auto _ : state) benchmark::DoNotOptimize(f.list.contains(f.probe, hash));
}
BENCHMARK(BM_TabuContainsFullList)->Unit(benchmark::kMicrosecond);

void BM_TabuContainsFullListSameHashes(benchmark::State& state) {
  // What the scan would cost without hashes: 150 entries with the probe's
  // hash and counts that differ from it only in the last two jobs of the
  // last machine, so every entry is compared to the end.
  TabuFixture f;
  vema::SearchSolution near(f.probe);
  int m = near.n_machines();
  while (near.sequence(m)[0] < 2) --m;
  int* seq = near.sequence(m);
  std::swap(seq[seq[0] - 1], seq[seq[0]]);
  const uint64_t hash = vema::sequence_hash(f.probe);
  vema::TABULIST colliding;
  for (int i = 0; i < 150; ++i) colliding.add(colliding.make_entry(near, hash));
  for (auto _ : state) benchmark::DoNotOptimize(colliding.contains(f.probe, hash));
}
BENCHMARK(BM_TabuContainsFullListSameHashes)->Unit(benchmark::kMicrosecond);

void BM_SequenceHash(benchmark::State& state) {
  TabuFixture f;
  for (auto _ : state) benchmark::DoNotOptimize(vema::sequence_hash(f.probe));
}
BENCHMARK(BM_SequenceHash)->Unit(benchmark::kMicrosecond);

void BM_TabuEntryRecycled(benchmark::State& state) {
  TabuFixture f;
  const uint64_t hash = vema::sequence_hash(f.probe);
  for (auto _ : state) {
    f.list.add(f.list.make_entry(f.probe, hash));
    f.list.remove_oldest();
  }
}
BENCHMARK(BM_TabuEntryRecycled)->Unit(benchmark::kMicrosecond);

}  // namespace
