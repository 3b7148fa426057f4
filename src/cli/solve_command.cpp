// vema solve: the tabu search runs and the iterated greedy run from the command line.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "common/random.h"
#include "search/iterated_greedy.h"
#include "search/run_log.h"
#include "search/tabu_search.h"

namespace vema::cli {
namespace {

// The defaults are method "tabu" and start "random". The command field points at the solve
// subcommand, so run_solve can ask which options were given on the command line.
struct SolveOptions {
  std::string problem;
  std::string method = "tabu";
  SearchOptions search;
  std::string start = "random";
  std::string out;
  std::string release;
  bool json = false;
  GreedyParameters greedy;
  CLI::App* command = nullptr;
};

// Uses default stream formatting, so 0.5 gives "0.5" and 100.0 gives "100". It supplies the
// default shown in the help for --temperature.
std::string shortest_text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// A temperature: digits with at most one decimal point, in [0 - 1000].
double temperature_value(const std::string& text) {
  // The check accepts only the digits 0-9 and at most one point. The empty string and a lone "."
  // are refused, while ".5" gives 0.5 and "5." gives 5. Signs, exponents and "1.2.3" fail the
  // character or second-point tests. "1000" passes but "1000.1" does not. A text that fails the
  // tests gets the value -1 and is then always rejected.
  const size_t point = text.find('.');
  const bool plain = !text.empty() && text != "." &&
                     text.find_first_not_of("0123456789.") == std::string::npos &&
                     (point == std::string::npos || text.find('.', point + 1) == std::string::npos);
  const double value = plain ? std::strtod(text.c_str(), nullptr) : -1;
  if (!plain || value > 1000) {
    throw UsageError{
        "--temperature takes a number in [0 - 1000] written with the digits 0-9 and "
        "at most one decimal point, not '" +
        text + "'."};
  }
  return value;
}

int run_solve(const SolveOptions& o) {
  // The method name is checked here rather than by the parser, so an unknown name raises a
  // UsageError.
  if (o.method != "tabu" && o.method != "autostop" && o.method != "batch" && o.method != "ig") {
    throw UsageError{"--method must be tabu, autostop, batch or ig"};
  }
  // Giving --destroy or --temperature with a tabu-search method is an error.
  if (o.method != "ig") {
    refuse_given(*o.command, {"--destroy", "--temperature"},
                 "only --method ig uses it; the tabu search methods would ignore it");
  }

  ProcessState state;
  // The last argument is true only for autostop and batch.
  apply_search_options(state, o.search, o.method != "tabu" && o.method != "ig");
  state.greedy = o.greedy;
  // Everything the run will write is checked before it starts, so a long
  // run never ends without a place for its results.
  const std::vector<NamedFile> inputs = {
      {"PROBLEM", o.problem}, {"--start", o.start == "random" ? std::string() : o.start}};
  // The run log, --out and --release are all checked before the problem is loaded. A nonzero
  // result becomes the exit code.
  if (const int status = check_run_log(state, inputs, {{"--out", o.out}, {"--release", o.release}});
      status != 0) {
    return status;
  }
  std::ostream& summary = summary_stream({{"--out", o.out}, {"--release", o.release}}, o.json);

  TerminalUi ui(std::cerr, true);
  Problem problem;
  if (const int status = load_problem(o.problem, problem, ui); status != 0) return status;
  // This is only a warning. The run goes on with more orders requested than exist.
  if (o.method == "ig" && o.greedy.destroyed_orders > problem.N_Order) {
    std::cerr << "vema: --destroy " << o.greedy.destroyed_orders << ": the problem has "
              << problem.N_Order << " orders; every iteration takes all of them out" << std::endl;
  }
  if (o.start != "random") {
    if (const int status = import_schedule(o.start, problem, state.current_schedule); status != 0) {
      return status;
    }
    problem.first_run = false;  // the run then takes the given schedule as its start
  }

  SystemClock clock;
  Random rng(clock);
  // An absent --seed leaves the optional empty.
  rng.set_fixed_seed(o.search.seed);
  catch_interrupts();
  // Interrupts are caught before watching starts. A missing time limit is passed as 0. The
  // progress display is shown only when standard error is a terminal and --json is off.
  ui.watch_run(&state, o.search.time_limit.value_or(0), isatty(STDERR_FILENO) != 0 && !o.json);

  int result;
  if (o.method == "tabu") {
    result = run_tabu_search(problem, state, ui, rng);
  } else if (o.method == "autostop") {
    result = run_autostop(problem, state, ui, rng);
  } else if (o.method == "ig") {
    result = run_iterated_greedy(problem, state, ui, rng);
  } else {
    result = run_batch(problem, state, ui, rng);
  }
  // A refused run exits with 2. Any result other than 1 prints the logged error and exits with 3,
  // and no schedule is written.
  if (result == kRunRefused) return 2;
  if (result != 1) {
    std::cerr << "vema: " << state.status.log_error << std::endl;
    return 3;
  }
  // The best schedule is written also when the log could not be.
  const WrittenFiles written =
      write_schedule_outputs(state.current_schedule, problem, o.out, o.release);
  const std::string log = written_log(state);

  const OBJ_VALUE values = current_values_of(state);
  if (o.json) {
    nlohmann::json j;
    j["method"] = o.method;
    j["problem"] = o.problem;
    j["best_step"] = state.status.best_step;
    j["end"] = ui.end_reason();
    // Log and file fields are added only when non-empty, so they are absent from the JSON when
    // nothing was written.
    if (!log.empty()) j["log"] = log;
    if (!written.out.empty()) j["schedule"] = written.out;
    if (!written.release.empty()) j["released"] = written.release;
    put_values(j, values);
    print_json(j);
  } else {
    summary << "Best schedule (" << o.method << ", best step " << state.status.best_step << "):\n";
    write_values_listing(summary, values, true);
    if (!log.empty()) summary << "Run log: " << log << '\n';
    if (!written.out.empty()) summary << "Schedule: " << output_name(written.out) << '\n';
    if (!written.release.empty()) {
      summary << "Released schedule: " << output_name(written.release) << '\n';
    }
  }
  // The exit status combines the log's outcome with the outcome of writing the schedule files.
  return with_log_status(state, written.status);
}

}  // namespace

void add_solve_command(CLI::App& app) {
  auto o = std::make_shared<SolveOptions>();
  CLI::App* s = app.add_subcommand(
      "solve", "Improve a schedule for a problem by tabu search or iterated greedy");
  // This is set before any option is added, so run_solve can later check which options were given.
  o->command = s;
  s->add_option("PROBLEM", o->problem, "Scheduling input file (.sif or .txt)")->required();
  s->add_option("--method", o->method,
                "tabu, autostop, batch, or ig (iterated greedy with insertion search; --steps "
                "gives its iterations)")
      ->capture_default_str();
  // The accepted range is 1 to 9999. Values above the problem's order count are only warned about
  // later.
  add_number_option(*s, "--destroy", o->greedy.destroyed_orders,
                    "ig: orders taken out, with all their jobs, and put back at their best "
                    "places in every iteration",
                    {1, 9999});
  // The text goes through temperature_value while the command line is parsed, so a bad value fails
  // as a usage error before run_solve starts. The help default is the current value of
  // greedy.temperature.
  s->add_option_function<std::string>(
       "--temperature",
       [o](const std::string& text) { o->greedy.temperature = temperature_value(text); },
       "ig: acceptance of worse results [0 - 1000]; 0 keeps only results that are not worse")
      ->type_name("T")
      ->default_str(shortest_text(o->greedy.temperature));
  SearchOptionHelp help;
  // These strings replace the default help texts of the shared search options for this command.
  help.max_without_improvement =
      "Automatic stop after this many steps without a better schedule [1 - 9999]";
  help.min_loop =
      "First step that may be left early (autostop, batch) [1 - loops], default 10 or the loops "
      "when fewer";
  add_search_options(*s, o->search, help);
  s->add_option("--start", o->start, "random, or a schedule file (.sch) to start from")
      ->capture_default_str();
  add_seed_option(*s, o->search.seed);
  add_log_option(*s, o->search.log);
  add_output_option(*s, "--out", o->out,
                    "Write the best schedule to this schedule file (.sch), - for standard output");
  add_output_option(*s, "--release", o->release,
                    "Write the best schedule as a released schedule file (.rsf), - for standard "
                    "output");
  add_time_limit_option(*s, o->search.time_limit);
  s->add_flag("--json", o->json, "Print the summary as JSON");
  s->callback([o] { throw CommandDone{run_solve(*o)}; });
}

}  // namespace vema::cli
