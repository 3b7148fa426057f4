// vema perftest: the performance test from the command line.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "common/random.h"
#include "perftest/perf_test.h"
#include "search/process_state.h"
#include "search/tabu_search.h"

namespace vema::cli {
namespace {

// Upper bound of --threads, also written as 256 in its help text.
inline constexpr int kMaxThreads = 256;

// Options of one perftest run; search carries the search settings, including the seed and the log
// path.
struct PerfTestOptions {
  std::string problem;
  int iterations = 10;
  SearchOptions search;
  int threads = 1;
  bool force_threads = false;
  bool json = false;
};

// The six objective values of one schedule, keyed by their OBJ_VALUE member names; used for the
// random, heuristic and searched result of each iteration.
nlohmann::json six_json(const OBJ_VALUE& v) {
  return {{"n_of_Late_Orders", v.n_of_Late_Orders},
          {"n_of_Late_Jobs", v.n_of_Late_Jobs},
          {"sumTardiness", v.sumTardiness},
          {"max_Tardiness", v.max_Tardiness},
          {"n_of_Setup", v.n_of_Setup},
          {"Completion_Time", v.Completion_Time}};
}

// Checks the run log before the problem is loaded, caps the workers, seeds the generator and runs
// the iterations, then prints JSON or a text summary of those that completed. Returns 2 when the
// run is refused, 3 when it fails, else what with_log_status makes of 0.
int run_perftest(const PerfTestOptions& o) {
  ProcessState state;
  apply_search_options(state, o.search, true);
  if (const int status = check_run_log(state, {{"PROBLEM", o.problem}}, {}); status != 0) {
    return status;
  }
  // More workers than hardware threads only take memory (each holds its own
  // problem and search), so they are capped unless forced.
  const unsigned hardware = std::thread::hardware_concurrency();
  // perf_test_workers may give fewer workers than asked, and the note below tells the user why.
  const int threads = perf_test_workers(o.threads, o.force_threads, hardware);
  if (threads < o.threads) {
    std::cerr << "vema: --threads " << o.threads << " capped at the " << hardware
              << " hardware threads of this machine (--force-threads runs them all)" << std::endl;
  }

  TerminalUi ui(std::cerr, true);
  Problem problem;
  if (const int status = load_problem(o.problem, problem, ui); status != 0) return status;

  SystemClock clock;
  Random rng(clock);
  rng.set_fixed_seed(o.search.seed);
  // Installed just before the run, so an interrupt during it stops the search, and the iterations
  // that completed are still printed, marked stopped.
  catch_interrupts();
  // Live progress is shown only on a terminal and never with --json.
  ui.watch_run(&state, 0, isatty(STDERR_FILENO) != 0 && !o.json);

  const PerfTestResult r = run_performance_test(o.iterations, threads, problem, state, ui, rng);
  if (r.status == kRunRefused) return 2;
  // Apart from kRunRefused, only status 1 counts as done; any other reports the state's log error.
  if (r.status != 1) {
    std::cerr << "vema: " << state.status.log_error << std::endl;
    return 3;
  }
  // The number of completed iterations, which is fewer than --iterations when the run was stopped.
  const int n = static_cast<int>(r.iterations.size());
  if (o.json) {
    nlohmann::json j;
    j["problem"] = o.problem;
    // The log path appears only when a run log was written.
    if (!written_log(state).empty()) j["log"] = r.log_path;
    j["threads"] = threads;
    j["iterations"] = o.iterations;
    j["completed"] = n;
    j["stopped"] = r.stopped;
    j["end"] = ui.end_reason();
    j["best"] = r.best;
    nlohmann::json list = nlohmann::json::array();
    for (const PerfTestIteration& it : r.iterations) {
      list.push_back({{"rand", six_json(it.rand)},
                      {"heur", six_json(it.heur)},
                      {"search", six_json(it.search)},
                      {"run_time", it.run_time},
                      {"best_step", it.best_step}});
    }
    j["results"] = list;
    print_json(j);
  } else {
    // The sums are kept in double so the averages keep their fractions: late jobs 3 and 4 over two
    // iterations average 3.5.
    double late_rand = 0, late_heur = 0, late_search = 0;
    for (const PerfTestIteration& it : r.iterations) {
      late_rand += it.rand.n_of_Late_Jobs;
      late_heur += it.heur.n_of_Late_Jobs;
      late_search += it.search.n_of_Late_Jobs;
    }
    std::cout << "Performance test: " << n << " of " << o.iterations << " iterations"
              << (r.stopped ? " (stopped)" : "") << '\n';
    // Skipped when no iteration completed, which would otherwise divide by zero.
    if (n > 0) {
      std::cout << "Average late jobs: rand " << late_rand / n << ", heur " << late_heur / n
                << ", search " << late_search / n << '\n';
      std::cout << "Best search result: iteration " << r.best << '\n';
    }
    if (!written_log(state).empty()) std::cout << "Run log: " << r.log_path << '\n';
  }
  return with_log_status(state, 0);
}

}  // namespace

void add_perftest_command(CLI::App& app) {
  auto o = std::make_shared<PerfTestOptions>();
  CLI::App* s = app.add_subcommand(
      "perftest", "Compare random, heuristic and searched schedules over repeated runs");
  s->add_option("PROBLEM", o->problem, "Scheduling input file (.sif or .txt)")->required();
  // The iteration range comes from the perf test's own constants; the help text repeats it as 1 -
  // 99999.
  add_number_option(*s, "--iterations", o->iterations, "Num. of iterations [1 - 99999]",
                    {kPerfTestMinIterations, kPerfTestMaxIterations});
  SearchOptionHelp help;
  help.steps = "Num. of steps of each search [1 - 9999]";
  help.max_without_improvement =
      "A search stops after this many steps without a better schedule [1 - 9999]";
  help.min_loop =
      "First step that may be left early [1 - loops], default 10 or the loops when fewer";
  add_search_options(*s, o->search, help);
  add_seed_option(*s, o->search.seed,
                  "Seed of the random generator instead of the clock. With one thread every "
                  "iteration reseeds with it, as from a clock standing still, so all iterations "
                  "are alike; with more threads each iteration gets its own seed derived from it");
  add_number_option(*s, "--threads", o->threads,
                    "Run the iterations on this many threads, each iteration with its own "
                    "generator [1 - 256]; at most one per hardware thread unless --force-threads",
                    {1, kMaxThreads});
  s->add_flag("--force-threads", o->force_threads,
              "Run as many threads as --threads asks, also beyond the hardware threads");
  add_log_option(*s, o->search.log);
  s->add_flag("--json", o->json, "Print the results as JSON");
  s->callback([o] { throw CommandDone{run_perftest(*o)}; });
}

}  // namespace vema::cli
