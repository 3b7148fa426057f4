// vema start and vema enumerate: a starting schedule by one of the six
// constructive methods, and the exact optimum of a small problem.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "common/random.h"
#include "common/text_file.h"
#include "schedule/schedule_file.h"
#include "search/enumeration.h"
#include "search/run_log.h"
#include "search/search_memory.h"
#include "search/starting_schedules.h"

namespace vema::cli {
namespace {

// ------------------------------------------------------------- vema start

struct StartOptions {
  std::string problem;
  int method = kDefaultStartingMethod;
  std::string out;
  std::optional<uint64_t> seed;
  bool json = false;
};

// Exit codes are the load status, 2 when the memory check refuses, 3 on a write failure, and 0
// otherwise. The summary goes to the stream chosen from --out and --json.
int run_start(const StartOptions& o) {
  check_outputs({{"PROBLEM", o.problem}}, {{"--out", o.out}});
  std::ostream& summary = summary_stream({{"--out", o.out}}, o.json);
  TerminalUi ui(std::cerr, false);
  Problem problem;
  if (const int status = load_problem(o.problem, problem, ui); status != 0) return status;
  ProcessState state;
  // The construction works on one solution of the problem's size.
  if (!search_memory_accepted(problem, 0, 1, state.memory_limit, ui, 1)) return 2;
  SystemClock clock;
  Random rng(clock);
  rng.set_fixed_seed(o.seed);
  // Methods 5 and 6 continue the generator; give them the run's seed.
  rng.seed_from_clock();
  // The built schedule is left in state.current_schedule, which is what gets written and valued
  // below.
  generate_starting_schedule(o.method, problem, state, rng);
  if (const FileResult r = write_output(o.out, schedule_file_text(state.current_schedule)); !r) {
    std::cerr << "vema: " << cannot_write_output_message(o.out, r) << std::endl;
    return 3;
  }
  const OBJ_VALUE values = current_values_of(state);
  if (o.json) {
    nlohmann::json j;
    j["problem"] = o.problem;
    j["method"] = o.method;
    // The name table is indexed by the method number, which the option restricts to 1 through
    // kStartingMethods.
    j["method_name"] = kStartingMethodNames[o.method];
    j["schedule"] = o.out;
    put_values(j, values);
    print_json(j);
  } else {
    summary << "Starting schedule (" << o.method << ". " << kStartingMethodNames[o.method]
            << "):\n";
    write_values_listing(summary, values, true);
    summary << "Schedule: " << output_name(o.out) << '\n';
  }
  return 0;
}

// --------------------------------------------------------- vema enumerate

struct EnumerateOptions {
  std::string problem;
  std::string start;
  std::string out;
  std::optional<uint64_t> seed;
  std::string log;
  std::optional<std::string> priorities;
  bool json = false;
};

// Priorities, program folder and log file are set on the state before the log and outputs are
// checked. All of that happens before the problem is loaded.
int run_enumerate(const EnumerateOptions& o) {
  ProcessState state;
  // Without --priorities the optional is empty, and the second argument is always empty.
  set_priorities(state, o.priorities, std::nullopt);
  state.program_folder = program_folder();
  state.log_file = o.log;
  if (const int status =
          check_run_log(state, {{"PROBLEM", o.problem}, {"--start", o.start}}, {{"--out", o.out}});
      status != 0) {
    return status;
  }
  std::ostream& summary = summary_stream({{"--out", o.out}}, o.json);

  // Questions are answered Yes: a given start is reloaded, and Ctrl-C stops.
  TerminalUi ui(std::cerr, true);
  Problem problem;
  if (const int status = load_problem(o.problem, problem, ui); status != 0) return status;
  // A problem too large for full enumeration returns 2 before any run starts.
  if (!enumeration_size_accepted(problem, ui)) return 2;
  // An empty --start means the enumeration begins from a random schedule.
  if (!o.start.empty()) {
    if (const int status = import_schedule(o.start, problem, state.current_schedule); status != 0) {
      return status;
    }
    problem.first_run = false;  // the run then takes the given schedule as its start
  }

  SystemClock clock;
  Random rng(clock);
  rng.set_fixed_seed(o.seed);
  catch_interrupts();
  // The run has no time limit here (0). The display follows the same terminal and --json rule as
  // solve.
  ui.watch_run(&state, 0, isatty(STDERR_FILENO) != 0 && !o.json);

  EnumerationSummary result;
  // Unlike solve, there is no separate refused status. Any result other than 1 prints the logged
  // error and returns 3.
  if (run_enumeration(problem, state, ui, rng, &result) != 1) {
    std::cerr << "vema: " << state.status.log_error << std::endl;
    return 3;
  }
  // The empty release name means no released file is written.
  const WrittenFiles written = write_schedule_outputs(state.current_schedule, problem, o.out, "");
  const std::string log = written_log(state);

  const OBJ_VALUE values = current_values_of(state);
  if (o.json) {
    nlohmann::json j;
    j["problem"] = o.problem;
    j["assignments"] = result.assignments;
    j["total_assignments"] = result.total_assignments;
    j["evaluated"] = result.evaluated;
    j["best_solution"] = result.best_solution;
    j["optimal_count"] = result.optimal_count;
    j["stopped"] = result.stopped;
    j["end"] = ui.end_reason();
    if (!log.empty()) j["log"] = log;
    if (!written.out.empty()) j["schedule"] = written.out;
    put_values(j, values);
    print_json(j);
  } else {
    // The ", stopped" mark shows that the enumeration ended before trying everything.
    summary << "Best schedule (enumeration" << (result.stopped ? ", stopped" : "") << "):\n";
    write_values_listing(summary, values, true);
    summary << "Number of evaluated schedule: " << result.evaluated << '\n'
            << "best solution: " << result.best_solution << '\n'
            << "number of optimal solution: " << result.optimal_count << '\n';
    if (!log.empty()) summary << "Run log: " << log << '\n';
    if (!written.out.empty()) summary << "Schedule: " << output_name(written.out) << '\n';
  }
  return with_log_status(state, written.status);
}

}  // namespace

void add_start_commands(CLI::App& app) {
  auto so = std::make_shared<StartOptions>();
  // The help text lists one line per method, from 1 to kStartingMethods, each with its name.
  std::string methods = "Starting method [1 - 6]:";
  for (int m = 1; m <= kStartingMethods; ++m) {
    methods += "\n  " + std::to_string(m) + " = " + kStartingMethodNames[m];
  }
  CLI::App* s = app.add_subcommand(
      "start", "Build a starting schedule with one of the six constructive methods");
  s->add_option("PROBLEM", so->problem, "Scheduling input file (.sif or .txt)")->required();
  // The range check keeps the method number a valid index into kStartingMethodNames.
  add_number_option(*s, "-m,--method", so->method, methods,
                    {1, static_cast<uint64_t>(kStartingMethods)});
  add_output_option(*s, "-o,--out", so->out, "Schedule file to write (.sch), - for standard output")
      ->required();
  add_seed_option(*s, so->seed);
  s->add_flag("--json", so->json, "Print the values as JSON");
  s->callback([so] { throw CommandDone{run_start(*so)}; });

  auto eo = std::make_shared<EnumerateOptions>();
  CLI::App* e = app.add_subcommand(
      "enumerate",
      "Find the best schedule of a small problem (at most 20 machines and 20 jobs) by trying "
      "every assignment and every machine sequence");
  e->add_option("PROBLEM", eo->problem, "Scheduling input file (.sif or .txt)")->required();
  e->add_option("--start", eo->start,
                "Start from this schedule file (.sch) instead of a random schedule");
  add_output_option(*e, "--out", eo->out,
                    "Write the best schedule to this schedule file (.sch), - for standard output");
  add_seed_option(*e, eo->seed);
  add_log_option(*e, eo->log);
  // The raw text is stored here and passed to set_priorities in run_enumerate.
  e->add_option("--priorities", eo->priorities,
                "Objective priorities: late orders, late jobs, sum of tardiness, max tardiness, "
                "setups, completion time, each [0 - 10] (default 7,8,10,10,7,5)");
  e->add_flag("--json", eo->json, "Print the summary as JSON");
  e->callback([eo] { throw CommandDone{run_enumerate(*eo)}; });
}

}  // namespace vema::cli
