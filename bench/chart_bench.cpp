// The chart content of a generator-default schedule (about 3,800 jobs and
// 7,400 tasks on 120 machines): the bars of the job, machine and order
// charts with every object ticked (the most there can be) and with the
// first 40 ticked (what the results window starts with), the utilisation
// chart and the EF Formula page. The goal for all three charts' bars is
// 5 ms.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "viewer/ef_formula.h"
#include "viewer/gantt_chart.h"
#include "viewer/utilisation_chart.h"

namespace {

struct Shop {
  vema::Problem problem = vema::bench::default_size_problem();
  vema::SCH schedule;
  vema::OBJ_VALUE values;
  Shop() { values = vema::bench::timed_chart_schedule(problem, schedule); }
  vema::ChartRecords records() const {
    return {schedule, problem.Orders, problem.Jobs, problem.Machines};
  }
};

const Shop& shop() {
  static const Shop s;
  return s;
}

vema::Selection ticked(int count, bool all) {
  return all ? vema::Selection(static_cast<size_t>(count) + 1, 1) : vema::default_selection(count);
}

void BM_AllThreeGanttCharts(benchmark::State& state) {
  const Shop& s = shop();
  const bool all = state.range(0) != 0;
  const vema::Selection jobs = ticked(s.schedule.n_jobs, all);
  const vema::Selection machines = ticked(s.schedule.n_machines, all);
  const vema::Selection orders = ticked(s.schedule.n_orders, all);
  vema::GanttSeries job_chart, machine_chart, order_chart;
  for (auto _ : state) {
    vema::draw_job_chart(s.records(), jobs, 0, job_chart);
    vema::draw_machine_chart(s.records(), machines, 0, machine_chart);
    vema::draw_order_chart(s.records(), orders, 0, true, order_chart);
    benchmark::DoNotOptimize(job_chart.bars.data());
    benchmark::DoNotOptimize(machine_chart.bars.data());
    benchmark::DoNotOptimize(order_chart.bars.data());
  }
  state.counters["bars"] = static_cast<double>(job_chart.bars.size() + machine_chart.bars.size() +
                                               order_chart.bars.size());
  state.counters["jobs"] = s.schedule.n_jobs;
  int tasks = 0;
  for (int m = 1; m <= s.schedule.n_machines; ++m) tasks += s.schedule.machine_count[m];
  state.counters["tasks"] = tasks;
  state.SetLabel(all ? "every object ticked" : "first 40 ticked");
}
BENCHMARK(BM_AllThreeGanttCharts)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_UtilisationAndEfFormula(benchmark::State& state) {
  const Shop& s = shop();
  for (auto _ : state) {
    vema::UtilisationChart chart =
        vema::utilisation_chart(s.schedule, s.problem.Machines, s.values.Completion_Time);
    benchmark::DoNotOptimize(chart.value[0].data());
    std::vector<std::string> lines = vema::ef_formula_lines(s.schedule, s.values.Completion_Time);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_UtilisationAndEfFormula)->Unit(benchmark::kMillisecond);

}  // namespace
