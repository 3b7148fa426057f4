// Runs through the windows, on the offscreen platform, against the same runs
// without them:
// - one tick of the live chart after 50 to 50,000 steps (goal: the same
//   cost at every length);
// - the tabu search on the busy shop for 10,000 steps with the progress
//   window, with and without the live chart ("Chart visible" ticked from the
//   start): steps per second (goal: the chart keeps >= 90 %);
// - the enumeration of the small shop through the progress window against
//   the core loop alone, each for a few seconds: schedules per second (goal:
//   the window path >= 1 / 1.2 of the core loop).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/window_set.h"
#include "app/windows_ui.h"
#include "bench_support.h"
#include "problem/input_reader.h"
#include "search/enumeration.h"
#include "search/process_state.h"
#include "search/tabu_search.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/progress_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"

namespace {

using Clock = std::chrono::steady_clock;

vema::Problem example(const char* name) {
  vema::Problem problem;
  vema::bench::QuietUi ui;
  const std::string path = std::string(VEMA_SOURCE_DIR) + "/examples/" + name;
  if (vema::load_input_file(problem, ui, path) != vema::kLoadDone) std::abort();
  problem.first_run = true;
  return problem;
}

// The windows a run shows, on a main window filling a 1366 x 768 desktop;
// the result chart window draws its series in `columns` columns (0: as
// the application does).
struct Windows {
  vema::ProcessState& state;
  QMainWindow main;
  vema::ResultChartWindow chart;
  vema::ObjectiveFunctionsWindow objectives{state.priorities, &main};
  vema::SearchingOperatorsWindow operators{state.operator_priority, &main};
  vema::ProgressWindow progress{state, &main, chart, objectives, operators};
  vema::WindowSet set;

  explicit Windows(vema::ProcessState& s, int columns = 0) : state(s), chart(&main, columns) {
    main.setGeometry(0, 0, 1366, 728);
    main.show();
    set.main = &main;
    set.chart = &chart;
    set.objectives = &objectives;
    set.operators = &operators;
    set.progress = &progress;
  }
};

// The desktop interface answering every question with Yes and showing no
// message; with `chart` it ticks "Chart visible" as the run starts. It
// notes when the run's last step is done, before the windows show the
// result.
class BenchWindowsUi : public vema::WindowsUi {
 public:
  bool chart = false;
  // Handles pending events at every call, also where a loop asks for it
  // only now and then (as the enumeration did before it asked so).
  bool every_call = false;
  vema::ProgressWindow* progress = nullptr;
  Clock::time_point finished;
  double finished_cpu = 0;

  void message(const std::string&) override {}
  bool ask(const std::string&) override { return true; }
  void process_events_now_and_then() override {
    if (every_call) {
      process_events();
    } else {
      WindowsUi::process_events_now_and_then();
    }
  }
  void run_progress(vema::RunEvent event, const vema::RunStatus& status) override {
    if (event == vema::RunEvent::kFinished) {
      finished = Clock::now();
      finished_cpu = vema::bench::process_cpu_seconds();
    }
    WindowsUi::run_progress(event, status);
    if (event == vema::RunEvent::kStarted && chart) progress->chart_visible_box()->setChecked(true);
  }
};

// The core alone: events are a deadline check, every question a Yes.
class CoreUi : public vema::bench::QuietUi {
 public:
  vema::ProcessState* state = nullptr;
  Clock::time_point deadline = Clock::time_point::max();
  bool ask(const std::string&) override { return true; }
  void process_events() override {
    if (Clock::now() >= deadline) state->stop_requested = true;
  }
};

void prepare(vema::ProcessState& state, const std::string& name) {
  state.log_file = vema::bench::temp_log_path(name);
}

// Steps per second of a tabu search run of range(1) steps on the busy shop
// (range(2) = 1: on the generator's seed-7 problem of 3,761 jobs), through
// the progress window, with the live chart when range(0) is 1 (2:
// the live chart drawing every point, as it did before it drew only what
// its columns show): from
// the start to the last step (steps_per_s, and per second of processor time
// cpu_steps_per_s), and with the end of the run, where the result chart
// window draws the whole history (run_steps_per_s).
void BM_SearchThroughWindows(benchmark::State& bench) {
  const bool with_chart = bench.range(0) != 0;
  const bool every_point = bench.range(0) == 2;
  const int steps = static_cast<int>(bench.range(1));
  double seconds = 0;
  double cpu = 0;
  double run_seconds = 0;
  for (auto _ : bench) {
    vema::Problem problem =
        bench.range(2) != 0 ? vema::bench::default_size_problem() : example("busy_shop.sif");
    vema::ProcessState state;
    prepare(state, "live_chart_bench");
    state.run.steps = steps;
    Windows windows(state, every_point ? std::numeric_limits<int>::max() : 0);
    BenchWindowsUi ui;
    ui.chart = with_chart;
    ui.progress = &windows.progress;
    ui.attach(windows.set, state);
    vema::bench::FixedClock clock;
    vema::Random rng(clock);
    rng.set_fixed_seed(11);
    const double cpu_start = vema::bench::process_cpu_seconds();
    const auto start = Clock::now();
    if (vema::run_tabu_search(problem, state, ui, rng) != 1) std::abort();
    const std::chrono::duration<double> took = Clock::now() - start;
    const std::chrono::duration<double> stepping = ui.finished - start;
    bench.SetIterationTime(stepping.count());
    seconds += stepping.count();
    run_seconds += took.count();
    cpu += ui.finished_cpu - cpu_start;
    if (windows.chart.point_count(vema::ResultChartWindow::Page::kObjValues) != steps) {
      std::abort();
    }
  }
  const double runs = static_cast<double>(bench.iterations());
  bench.counters["steps_per_s"] = steps * runs / seconds;
  bench.counters["cpu_steps_per_s"] = steps * runs / cpu;
  bench.counters["run_steps_per_s"] = steps * runs / run_seconds;
  const std::string shop = bench.range(2) != 0 ? "seed-7 problem, " : "busy shop, ";
  bench.SetLabel(shop + (every_point  ? "live chart visible, every point drawn"
                         : with_chart ? "live chart visible"
                                      : "no chart"));
}
BENCHMARK(BM_SearchThroughWindows)
    ->Args({0, 10000, 0})
    ->Args({1, 10000, 0})
    ->Args({2, 10000, 0})
    ->Args({0, 10000, 1})
    ->Args({1, 10000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// One tick of the live chart (500 ms of a run of 600 steps per second: 300
// new history entries appended to the five series, then the window painted)
// after range(0) steps: decimated (range(1) = 0, as the application draws)
// or drawing every point (range(1) = 1, as it did before). The tick should
// cost the same at step 50,000 as at step 50.
void BM_LiveChartTick(benchmark::State& bench) {
  const int steps = static_cast<int>(bench.range(0));
  const bool every_point = bench.range(1) != 0;
  constexpr int kTick = 300;
  vema::RunStatus status;
  status.history.resize(static_cast<size_t>(steps + kTick) + 1);
  // A run's history: falling values with noise.
  uint32_t noise = 7;
  for (int h = 1; h <= steps + kTick; ++h) {
    noise = noise * 1664525u + 1013904223u;
    const int wobble = static_cast<int>(noise >> 24);
    vema::OBJ_VALUE& v = status.history[static_cast<size_t>(h)];
    v.n_of_Late_Orders = 20 + wobble % 7 - h / 5000;
    v.n_of_Late_Jobs = 60 + wobble % 19 - h / 2000;
    v.max_Tardiness = 900 + wobble * 3 - h / 100;
    v.n_of_Setup = 300 + wobble % 41;
    v.Completion_Time = 4000 + wobble * 5 - h / 50;
  }
  status.history_count = steps + kTick + 1;
  QWidget main;
  main.setGeometry(0, 0, 1366, 728);
  vema::ResultChartWindow chart(&main, every_point ? std::numeric_limits<int>::max() : 0);
  chart.resize(940, 690);
  chart.show_on(vema::ResultChartWindow::Page::kObjValues);
  QApplication::processEvents();
  double cpu = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    chart.reset();
    chart.append_history(status, 1, steps + 1);
    chart.repaint();
    const double cpu_start = vema::bench::thread_cpu_seconds();
    bench.ResumeTiming();
    chart.append_history(status, steps + 1, steps + kTick + 1);
    chart.repaint();
    cpu += vema::bench::thread_cpu_seconds() - cpu_start;
  }
  bench.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(bench.iterations());
  bench.SetLabel(every_point ? "every point drawn" : "decimated");
}
BENCHMARK(BM_LiveChartTick)
    ->ArgsProduct({{50, 5000, 10000, 50000}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Schedules per second of the enumeration of the small shop for range(1)
// seconds: through the progress window (range(0) = 1, stopped by its "Stop"
// button; 2: handling pending events for every schedule, as it did before)
// or the core loop alone.
void BM_Enumeration(benchmark::State& bench) {
  const bool windowed = bench.range(0) != 0;
  const bool every_schedule = bench.range(0) == 2;
  const auto budget = std::chrono::seconds(bench.range(1));
  double seconds = 0;
  double cpu = 0;
  uint64_t evaluated = 0;
  for (auto _ : bench) {
    vema::Problem problem = example("small_shop.sif");
    vema::ProcessState state;
    prepare(state, "enumeration_bench");
    vema::bench::FixedClock clock;
    vema::Random rng(clock);
    rng.set_fixed_seed(5);
    vema::EnumerationSummary summary;
    const double cpu_start = vema::bench::process_cpu_seconds();
    const auto start = Clock::now();
    if (windowed) {
      Windows windows(state);
      BenchWindowsUi ui;
      ui.every_call = every_schedule;
      ui.progress = &windows.progress;
      ui.attach(windows.set, state);
      QTimer::singleShot(budget, windows.progress.stop_button(), &QPushButton::click);
      if (vema::run_enumeration(problem, state, ui, rng, &summary) != 1) std::abort();
    } else {
      CoreUi ui;
      ui.state = &state;
      ui.deadline = start + budget;
      if (vema::run_enumeration(problem, state, ui, rng, &summary) != 1) std::abort();
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    bench.SetIterationTime(took.count());
    seconds += took.count();
    cpu += vema::bench::process_cpu_seconds() - cpu_start;
    evaluated += summary.evaluated;
  }
  bench.counters["schedules_per_s"] = static_cast<double>(evaluated) / seconds;
  bench.counters["cpu_schedules_per_s"] = static_cast<double>(evaluated) / cpu;
  bench.SetLabel(every_schedule ? "through the progress window, events every schedule"
                 : windowed     ? "through the progress window"
                                : "core loop");
}
BENCHMARK(BM_Enumeration)
    ->Args({0, 8})
    ->Args({1, 8})
    ->Args({2, 8})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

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
