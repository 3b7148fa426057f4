// Explaining a generator-default schedule (`vema generate --seed 7`: 3,761
// jobs, about 7,400 tasks on 118 machines): the waits of all its tasks with
// the chain of the worst late job (goal 1 ms), and with the chains of every
// late job and the top three levers, as `vema explain --late` computes them
// (goal 100 ms). Two schedules: Arg(0) every job on its order's first
// feasible route with random machines, appended in job order (the chart
// benchmarks' schedule); Arg(1) a random assignment with random routes and
// sequences. The counters give the late jobs and the links of their chains.
// The results window's "Why late?" does the latter and marks the chain on
// the machine chart (every machine drawn) at each redraw; a task bar's
// tooltip finds the waits anew for its line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "schedule/wait_chain.h"
#include "search/search_solution.h"
#include "viewer/gantt_chart.h"
#include "viewer/why_late.h"

namespace {

struct Shop {
  vema::Problem problem = vema::bench::default_size_problem();
  vema::SCH schedule;
  std::vector<int> late;

  explicit Shop(bool random) {
    if (random) {
      vema::bench::FixedClock clock;
      vema::Random rng(clock);
      rng.set_fixed_seed(3);
      vema::SearchSolution s(problem.N_Order, problem.N_Job, problem.N_Machine);
      s.random_assignment(problem, rng);
      s.export_arrays(problem.J_A, problem.M_wload);
      schedule.build_from_assignment(problem.N_Order, problem.N_Job, problem.N_Machine, problem.J_A,
                                     problem.M_wload);
      vema::evaluate(schedule, problem);
    } else {
      vema::bench::timed_chart_schedule(problem, schedule);
    }
    late = vema::late_jobs_worst_first(schedule, problem.Orders, problem.Jobs);
    if (late.empty()) std::abort();
  }
};

const Shop& shop(int64_t which) {
  static const Shop chart(false);
  static const Shop random(true);
  return which == 0 ? chart : random;
}

void BM_ExplainOneJob(benchmark::State& state) {
  const Shop& s = shop(state.range(0));
  size_t links = 0;
  for (auto _ : state) {
    const vema::ScheduleWaits waits(s.schedule, s.problem);
    const vema::JobChain chain = waits.chain(s.late.front());
    links = chain.links.size();
    benchmark::DoNotOptimize(chain.summary.total());
  }
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_ExplainOneJob)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ExplainLateJobs(benchmark::State& state) {
  const Shop& s = shop(state.range(0));
  size_t links = 0;
  for (auto _ : state) {
    const vema::ScheduleWaits waits(s.schedule, s.problem);
    std::vector<vema::JobChain> chains;
    chains.reserve(s.late.size());
    links = 0;
    for (const int j : s.late) {
      chains.push_back(waits.chain(j));
      links += chains.back().links.size();
    }
    benchmark::DoNotOptimize(vema::top_levers(chains));
  }
  state.counters["late_jobs"] = static_cast<double>(s.late.size());
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_ExplainLateJobs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WhyLateOnTheMachineChart(benchmark::State& state) {
  const Shop& s = shop(state.range(0));
  const vema::ChartRecords records{s.schedule, s.problem.Orders, s.problem.Jobs,
                                   s.problem.Machines};
  vema::GanttSeries series;
  vema::draw_machine_chart(records, vema::Selection(s.problem.Machines.size(), 1), 0, series);
  size_t lit = 0;
  for (auto _ : state) {
    const vema::ScheduleWaits waits(s.schedule, s.problem);
    const vema::WhyLate why =
        vema::why_late(waits, s.problem.Orders, s.problem.Jobs, s.late.front());
    const vema::ChartHighlight h = vema::chart_highlight(series, why, why.job);
    lit = static_cast<size_t>(std::count(h.lit.begin(), h.lit.end(), 1));
  }
  state.counters["lit_bars"] = static_cast<double>(lit);
}
BENCHMARK(BM_WhyLateOnTheMachineChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TooltipLine(benchmark::State& state) {
  const Shop& s = shop(state.range(0));
  vema::GanttBar bar;
  bar.kind = vema::BarKind::kProcessing;
  bar.job = s.late.front();
  bar.step = s.schedule.job_last[static_cast<size_t>(bar.job)]->step;
  for (auto _ : state) {
    const vema::ScheduleWaits waits(s.schedule, s.problem);
    benchmark::DoNotOptimize(vema::bar_wait_line(bar, waits, s.problem.Jobs));
  }
}
BENCHMARK(BM_TooltipLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
