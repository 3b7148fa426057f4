// The charts on screen for a generator-default schedule (about 3,800 jobs
// and 7,400 tasks on 120 machines), on the offscreen platform:
// - a full repaint of the machine chart at 1920 x 1080 with every machine
//   in view (goal 30 ms) and zoomed to a tenth of the time axis (goal 5 ms);
// - showing the results window again: the show sequence with the refresh
//   of every chart and the repaint of the page on screen (goal 300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include "bench_support.h"
#include "search/process_state.h"
#include "viewer/gantt_chart.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/painting/gantt_painter.h"
#include "viewer/windows/results_window.h"
#include "viewer/windows/selection_list_model.h"

namespace {

struct Shop {
  vema::Problem problem = vema::bench::default_size_problem();
  vema::ProcessState state;
  Shop() {
    state.current_values = vema::bench::timed_chart_schedule(problem, state.current_schedule);
    state.operator_priority[6] = 1;
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

// The machine chart with every machine ticked, as the painter sees it; the
// time axis shows `share` of everything, from the middle of the schedule.
void BM_MachineChartRepaint(benchmark::State& state) {
  Shop& s = shop();
  const double share = static_cast<double>(state.range(0)) / 100.0;
  const vema::ChartRecords records{s.state.current_schedule, s.problem.Orders, s.problem.Jobs,
                                   s.problem.Machines};
  vema::GanttSeries current, initial;
  vema::draw_machine_chart(
      records, vema::Selection(static_cast<size_t>(s.problem.N_Machine) + 1, 1), 0, current);
  initial.reset(0, 0.5);
  initial.active = false;
  vema::GanttExtent extent;
  extent.add(current);
  const vema::GanttView view = vema::fit_view(extent);
  vema::GanttPicture picture;
  picture.kind = vema::GanttKind::kMachine;
  picture.current = &current;
  picture.initial = &initial;
  const double lo = view.time.lo + view.time.span() * (1 - share) / 2;
  picture.time = {lo, lo + view.time.span() * share};
  picture.rows = view.rows;
  picture.marks_visible = state.range(1) != 0;
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  const QRectF area(0, 0, 1920, 1080);
  for (auto _ : state) {
    QPainter p(&image);
    vema::paint_gantt(p, area, picture);
  }
  state.counters["bars"] = static_cast<double>(current.bars.size());
  state.SetLabel(std::string(share < 1 ? "a tenth of the time axis" : "everything in view") +
                 (picture.marks_visible ? "" : ", no marks"));
}
BENCHMARK(BM_MachineChartRepaint)
    ->Args({100, 1})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({10, 0})
    ->Unit(benchmark::kMillisecond);

// Showing the results window again over the current schedule (the show
// sequence with its refresh of every chart), then painting the machine
// chart on screen; and a refresh with every object ticked.
void BM_ShowResultsWindow(benchmark::State& state) {
  Shop& s = shop();
  vema::bench::QuietUi ui;
  vema::ChartColours colours;
  const vema::WindowSet windows;
  vema::ResultsWindow window(s.problem, s.state, ui, colours, windows, nullptr);
  window.resize(1920, 1080);
  window.show_results();
  window.chart_pages()->setCurrentIndex(static_cast<int>(vema::ResultsWindow::ChartPage::kMachine));
  QApplication::processEvents();
  vema::GanttPage& machines = *window.gantt_page(vema::ResultsWindow::ChartPage::kMachine);
  const bool everything = state.range(0) != 0;
  if (everything) {
    for (auto page :
         {vema::ResultsWindow::ChartPage::kJob, vema::ResultsWindow::ChartPage::kMachine,
          vema::ResultsWindow::ChartPage::kOrder}) {
      window.gantt_page(page)->list()->tick_all(true);
    }
  }
  for (auto _ : state) {
    if (everything) {
      window.refresh();
    } else {
      window.show_results();
    }
    machines.chart()->repaint();
  }
  state.counters["jobs"] = s.problem.N_Job;
  state.SetLabel(everything ? "refresh with every job, machine and order ticked"
                            : "show sequence with its refresh (first 40 ticked)");
  window.close();
}
BENCHMARK(BM_ShowResultsWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
