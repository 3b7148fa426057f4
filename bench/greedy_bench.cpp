// The cost of one reinsertion of the iterated greedy on a problem of the
// generator's default size (10 machine groups of about 12 machines, about
// 3,700 jobs in orders of about 10): a job (or a whole order, as one block)
// taken out of a random solution, its best place searched and the place
// made, as the local search does it. Times are processor time; the counter
// "tried" is the placements evaluated per reinsertion. The argument is the
// evaluation: 0 times and evaluates the whole solution for every placement,
// 1 only what the placement changes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_support.h"
#include "common/random.h"
#include "search/insertion_search.h"
#include "search/search_solution.h"

namespace {

using vema::bench::default_size_problem;
using vema::bench::FixedClock;

struct ReinsertionFixture {
  vema::Problem problem = default_size_problem();
  std::unique_ptr<vema::PlacementEvaluator> evaluator;
  vema::InsertionSearch search{problem};
  vema::Priorities priorities;

  explicit ReinsertionFixture(bool incremental)
      : evaluator(incremental ? vema::make_incremental_evaluator(problem)
                              : vema::make_full_evaluator(problem)) {
    FixedClock clock;
    vema::Random rng(clock);
    rng.set_fixed_seed(3);
    vema::SearchSolution s(problem.N_Order, problem.N_Job, problem.N_Machine);
    s.random_assignment(problem, rng);
    evaluator->reset(s);
  }
};

void BM_GreedyReinsertJob(benchmark::State& state) {
  ReinsertionFixture f(state.range(0) != 0);
  FixedClock clock;
  vema::Random rng(clock);
  rng.seed(7);
  const int64_t tried_before = f.evaluator->tried();
  for (auto _ : state) {
    const int job = rng.mod(f.problem.N_Job) + 1;
    const vema::Placement old = vema::placement_of(f.evaluator->current(), job);
    vema::Placement p;
    vema::OBJ_VALUE v;
    f.evaluator->remove(job);
    f.search.best(job, 1, *f.evaluator, f.priorities, &rng, &old, p, v);
    f.evaluator->place(p);
  }
  state.counters["tried"] =
      benchmark::Counter(static_cast<double>(f.evaluator->tried() - tried_before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GreedyReinsertJob)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_GreedyReinsertOrder(benchmark::State& state) {
  ReinsertionFixture f(state.range(0) != 0);
  FixedClock clock;
  vema::Random rng(clock);
  rng.seed(7);
  std::vector<int> jobs;
  const int64_t tried_before = f.evaluator->tried();
  for (auto _ : state) {
    const vema::ORDER& order = f.problem.Orders[rng.mod(f.problem.N_Order) + 1];
    jobs.clear();
    for (int j = order.FirstJob; j < order.FirstJob + order.NJob; ++j) jobs.push_back(j);
    vema::Placement p;
    vema::OBJ_VALUE v;
    f.evaluator->remove(jobs.data(), order.NJob);
    f.search.best(order.FirstJob, order.NJob, *f.evaluator, f.priorities, &rng, nullptr, p, v);
    f.evaluator->place(p);
  }
  state.counters["tried"] =
      benchmark::Counter(static_cast<double>(f.evaluator->tried() - tried_before) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GreedyReinsertOrder)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
