// The performance test's 10 iterations on the generator-default problem
// (`vema generate --seed 7`) with the scheduler window's default search
// parameters (2000 steps of 100 neighbours, tabu list of 150, automatic
// stop after 20 steps without improvement), on 1 and on 2 threads, the same
// work in both. Each run reports its wall time and the processor time of
// the whole process. The 2-thread run reports its speed-up over the
// 1-thread run in wall time ("speedup_wall", which approaches the number of
// cores only when they are free) and from processor time
// ("speedup_cpu" = 2 x the 1-thread run's processor time / its own: the
// speed-up two free cores would give, were the iterations spread evenly,
// which with 10 iterations on 2 workers they nearly are).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_support.h"
#include "common/random.h"
#include "perftest/perf_test.h"
#include "search/process_state.h"

namespace {

using vema::bench::FixedClock;
using vema::bench::QuietUi;

double g_one_thread_wall = 0;
double g_one_thread_cpu = 0;

void BM_PerfTest10Iterations(benchmark::State& bench) {
  const int threads = static_cast<int>(bench.range(0));
  vema::Problem problem = vema::bench::default_size_problem();
  vema::ProcessState state;
  state.log_file = vema::bench::temp_log_path("vema_perftest_bench");
  FixedClock clock;
  QuietUi ui;
  double wall = 0, cpu = 0;
  for (auto _ : bench) {
    vema::Random rng(clock);
    rng.set_fixed_seed(7);
    const double cpu_begin = vema::bench::process_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    const vema::PerfTestResult r = vema::run_performance_test(10, threads, problem, state, ui, rng);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += vema::bench::process_cpu_seconds() - cpu_begin;
    if (r.status != 1 || r.iterations.size() != 10) bench.SkipWithError("test did not complete");
  }
  wall /= static_cast<double>(bench.iterations());
  cpu /= static_cast<double>(bench.iterations());
  if (threads == 1) {
    g_one_thread_wall = wall;
    g_one_thread_cpu = cpu;
  }
  bench.counters["jobs"] = problem.N_Job;
  bench.counters["cores"] = std::thread::hardware_concurrency();
  bench.counters["cpu_s"] = cpu;
  bench.counters["wall_s"] = wall;
  if (threads > 1 && g_one_thread_wall > 0) {
    bench.counters["speedup_wall"] = g_one_thread_wall / wall;
    bench.counters["speedup_cpu"] = threads * g_one_thread_cpu / cpu;
  }
  std::error_code ignored;
  std::filesystem::remove(state.log_file, ignored);
}
BENCHMARK(BM_PerfTest10Iterations)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
