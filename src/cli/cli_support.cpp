/*
 * Shared helpers for the command-line tool's commands. They read inputs and write outputs, where
 * kStandardStream stands for standard input or output. They load a problem and a schedule with
 * exit statuses 0 (done), 2 (content refused) and 3 (file not read or written), time a schedule,
 * and put its objective values into JSON. They also parse number, decimal and list options into
 * UsageErrors that name the option, and check output names against the inputs and each other.
 * Commands register options with the add_* functions, then copy the parsed values into
 * ProcessState with the apply_* and set_* functions.
 */
#include "cli/cli_support.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "cli/commands.h"
#include "common/text_file.h"
#include "common/user_files.h"
#include "problem/input_reader.h"
#include "schedule/schedule_file.h"
#include "schedule/timing.h"
#include "search/run_log.h"

namespace vema::cli {

// kStandardStream reads from the process's standard input descriptor; any other name is read as a
// text file.
FileResult read_input(const std::string& path, std::string& text) {
  if (path == kStandardStream) return read_text_descriptor(STDIN_FILENO, text);
  FileResult read = read_text_file(path, text);
  // The hint is added only when read_text_file gives exactly this reason text.
  if (!read && read.reason == "not a regular file") {
    read.reason += " (name it - to read standard input)";
  }
  return read;
}

std::string cannot_read_message(const std::string& path, const FileResult& failure) {
  if (path == kStandardStream) return "cannot read standard input: " + failure.reason;
  return cannot_open_message(path, failure.reason);
}

// Failure is judged from std::cout's state after the flush, so an error in writing out the
// buffered text is reported too.
FileResult write_output(const std::string& path, std::string_view text) {
  if (path != kStandardStream) return write_text_file(path, text);
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
  return std::cout ? FileResult::done() : FileResult::failed("the output was not taken");
}

std::string output_name(const std::string& path) {
  return path == kStandardStream ? "standard output" : path;
}

std::string cannot_write_output_message(const std::string& path, const FileResult& failure) {
  if (path == kStandardStream) return "cannot write standard output: " + failure.reason;
  return cannot_write_message(path, failure.reason);
}

// Returns 3 when the file cannot be read and 2 when load_input_text returns anything but
// kLoadDone. The text read is handed back through text only on success, so a caller can parse it
// again without a second read.
int load_problem(const std::string& path, Problem& problem, UserInterface& ui, std::string* text) {
  std::string read;
  if (const FileResult r = read_input(path, read); !r) {
    std::cerr << "vema: " << cannot_read_message(path, r) << std::endl;
    return 3;
  }
  if (load_input_text(problem, ui, path, read) != kLoadDone) return 2;
  if (text != nullptr) *text = std::move(read);
  return 0;
}

// When the import fails without giving a reason, the message says "format error"; the status is
// then 2.
int import_schedule_text(const std::string& path, const std::string& text, const Problem& problem,
                         SCH& schedule) {
  std::string error;
  if (import_sch_text(schedule, text, problem, &error) == kFileDone) return 0;
  std::cerr << "vema: '" << path
            << "' does not fit the problem: " << (error.empty() ? "format error" : error)
            << std::endl;
  return 2;
}

int import_schedule(const std::string& path, const Problem& problem, SCH& schedule) {
  std::string text;
  if (const FileResult r = read_input(path, text); !r) {
    std::cerr << "vema: " << cannot_read_message(path, r) << std::endl;
    return 3;
  }
  return import_schedule_text(path, text, problem, schedule);
}

// An empty schedule_path means problem_path is a released schedule that holds both the shop and
// the schedule. This is accepted for a name ending in ".rsf" in any case, or for standard input.
int load_problem_and_schedule(const std::string& command, const std::string& problem_path,
                              const std::string& schedule_path,
                              const std::vector<NamedFile>& outputs, UserInterface& ui,
                              Problem& problem, SCH& schedule) {
  const bool released_only = schedule_path.empty();
  if (released_only && !has_extension(problem_path, ".rsf") && problem_path != kStandardStream) {
    throw UsageError{command + " needs PROBLEM and SCHEDULE, or a released schedule file (.rsf)"};
  }
  // Outputs are checked before anything is read. An empty SCHEDULE path never matches an output,
  // since check_outputs skips empty input paths.
  check_outputs({{"PROBLEM", problem_path}, {"SCHEDULE", schedule_path}}, outputs);
  std::string text;  // a released file is read once for its shop and its schedule
  if (const int status = load_problem(problem_path, problem, ui, &text); status != 0) {
    return status;
  }
  return released_only ? import_schedule_text(problem_path, text, problem, schedule)
                       : import_schedule(schedule_path, problem, schedule);
}

// Counts jobs 1..n_jobs whose job_route is not 0, and stops early if job_route is shorter. For
// example, n_jobs 3 with job_route {0, 2, 0, 1} counts jobs 1 and 3, giving 2; index 0 is never
// counted.
int scheduled_jobs(const SCH& schedule) {
  int n = 0;
  for (int j = 1; j <= schedule.n_jobs && j < static_cast<int>(schedule.job_route.size()); ++j) {
    if (schedule.job_route[j] != 0) ++n;
  }
  return n;
}

// The objectives are computed only after evaluate has run on the same schedule. The counts are
// then filled from the schedule and the problem rather than from compute_objectives.
OBJ_VALUE time_schedule(SCH& schedule, Problem& problem) {
  evaluate(schedule, problem);
  OBJ_VALUE values;
  compute_objectives(schedule, values, problem);
  values.n_of_Scheduled_Jobs = scheduled_jobs(schedule);
  values.n_orders = problem.N_Order;
  values.n_jobs = problem.N_Job;
  values.n_machines = problem.N_Machine;
  return values;
}

// The stored values are copied, and only the count of scheduled jobs is recounted from the current
// schedule.
OBJ_VALUE current_values_of(const ProcessState& state) {
  OBJ_VALUE values = state.current_values;
  values.n_of_Scheduled_Jobs = scheduled_jobs(state.current_schedule);
  return values;
}

namespace {

// The values of a summary by their JSON names.
struct NamedValue {
  // The JSON key under which the member is written.
  const char* name;
  // A pointer to an int member, read as v.*value, so one table drives both values_json and
  // put_values.
  int OBJ_VALUE::*value;
};
// The shared table keeps the keys in "values" and "saturated" the same. nlohmann::json objects
// keep keys sorted, so this order does not set the order of the output.
constexpr NamedValue kSummaryValues[] = {
    {"n_of_Late_Orders", &OBJ_VALUE::n_of_Late_Orders},
    {"n_of_Late_Jobs", &OBJ_VALUE::n_of_Late_Jobs},
    {"sumTardiness", &OBJ_VALUE::sumTardiness},
    {"max_Tardiness", &OBJ_VALUE::max_Tardiness},
    {"n_of_Setup", &OBJ_VALUE::n_of_Setup},
    {"Completion_Time", &OBJ_VALUE::Completion_Time},
    {"sumAbsLateness", &OBJ_VALUE::sumAbsLateness},
    {"n_of_Early_Starting_Jobs", &OBJ_VALUE::n_of_Early_Starting_Jobs},
    {"sumEarly_Startness", &OBJ_VALUE::sumEarly_Startness},
    {"n_of_Scheduled_Jobs", &OBJ_VALUE::n_of_Scheduled_Jobs},
};

}  // namespace

// Gives one key for each table entry, whatever its value.
nlohmann::json values_json(const OBJ_VALUE& v) {
  nlohmann::json j = nlohmann::json::object();
  for (const NamedValue& n : kSummaryValues) j[n.name] = v.*n.value;
  return j;
}

// "saturated" is always present and is an empty array when no value is saturated.
void put_values(nlohmann::json& j, const OBJ_VALUE& v) {
  j["values"] = values_json(v);
  nlohmann::json saturated = nlohmann::json::array();
  for (const NamedValue& n : kSummaryValues) {
    if (is_saturated(v.*n.value)) saturated.push_back(n.name);
  }
  j["saturated"] = saturated;
}

// Indented by two spaces, with non-ASCII text left as is; invalid UTF-8 is replaced rather than
// making dump throw.
void print_json(const nlohmann::json& j) {
  std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// Each non-empty path is written even if the other failed. A name is recorded only when its write
// succeeds, and any failure sets status 3 after printing its message.
WrittenFiles write_schedule_outputs(const SCH& schedule, const Problem& problem,
                                    const std::string& out, const std::string& release) {
  WrittenFiles written;
  const auto write = [&written](const std::string& path, const std::string& text,
                                std::string& name) {
    if (const FileResult r = write_output(path, text); r) {
      name = path;
    } else {
      std::cerr << "vema: " << cannot_write_output_message(path, r) << std::endl;
      written.status = 3;
    }
  };
  if (!out.empty()) write(out, schedule_file_text(schedule), written.out);
  if (!release.empty()) write(release, released_schedule_text(schedule, problem), written.release);
  return written;
}

// Only the digits 0-9 are accepted: no sign, no space, no point. Leading zeros are allowed, so
// "007" gives 7. More than 20 characters are refused before the loop.
std::optional<uint64_t> plain_decimal(const std::string& text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // This guard refuses overflow. With 1844674407370955161 so far, the digit 5 still fits, giving
    // 18446744073709551615, but the digit 6 is refused since 1844674407370955161 > (max - 6) / 10
    // = 1844674407370955160.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Unlike plain_decimal there is no length limit, so a digit string too large for uint64_t still
// counts as a number.
bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Each comma-separated item must be a plain decimal in [lo, hi]. A bad item empties the list so
// that the count test fails. For example, "7,8,10,10,7,5" with count 6 passes, while "7,8,,10,7,5"
// fails on the empty item.
std::vector<int> parse_list(const std::string& text, size_t count, int lo, int hi,
                            const std::string& what) {
  std::vector<int> values;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const std::optional<uint64_t> v = plain_decimal(item);
    if (!v || *v < static_cast<uint64_t>(lo) || *v > static_cast<uint64_t>(hi)) {
      values.clear();
      break;
    }
    values.push_back(static_cast<int>(*v));
  }
  // A trailing comma leaves an empty last item that getline does not return.
  if (values.size() != count || (!text.empty() && text.back() == ',')) {
    throw UsageError{"--" + what + " takes " + std::to_string(count) + " numbers in [" +
                     std::to_string(lo) + " - " + std::to_string(hi) +
                     "], separated by commas, not '" + text + "'."};
  }
  return values;
}

// A window text that starts with a space is joined by ":" alone, giving one space. For example,
// "--steps", "0", " The value..." gives "--steps 0: The value...".
std::string option_message(const std::string& option, const std::string& value,
                           const std::string& window_text) {
  const std::string head = value.empty() ? option : option + " " + value;
  if (!window_text.empty() && window_text.front() == ' ') return head + ":" + window_text;
  return head + ": " + window_text;
}

namespace {

// The value of a number option, or a UsageError naming it.
uint64_t number_value(const std::string& name, const std::string& text, const NumberRule& rule) {
  // Returns the value when it is a plain decimal within the rule. Otherwise it throws one of three
  // messages: the window text for an all-digit value when the rule has one, "out of range" for
  // other all-digit values, or a message about the digits 0-9 for anything else.
  const std::optional<uint64_t> value = plain_decimal(text);
  if (value && *value >= rule.lo && *value <= rule.hi) return *value;
  // Digits alone are a number, however many: one that does not fit is out
  // of range like any other.
  const bool number = all_digits(text);
  // An all-digit value too large for uint64_t also reaches this point and gets the window's
  // out-of-range message.
  if (number && rule.window_text != nullptr) {
    throw UsageError{option_message(name, text, rule.window_text)};
  }
  const std::string range = "[" + std::to_string(rule.lo) + " - " + std::to_string(rule.hi) + "]";
  if (number) {
    throw UsageError{name + " takes a whole number in " + range + ", not '" + text +
                     "' (out of range)."};
  }
  throw UsageError{name + " takes a whole number in " + range +
                   " written with the digits 0-9, not '" + text + "'."};
}

// The option is read as a string so that number_value, not CLI11, checks and words every refusal.
// "-m,--method" is shown as "--method"; a name with no comma gives npos + 1 = 0, which keeps the
// whole name.
template <typename Store>
CLI::Option* number_option(CLI::App& command, const std::string& name, const std::string& help,
                           const NumberRule& rule, Store store) {
  // Messages name the option by its long name ("-m,--method" is --method).
  const std::string shown = name.substr(name.find_last_of(',') + 1);
  return command
      .add_option_function<std::string>(
          name,
          [shown, rule, store](const std::string& text) { store(number_value(shown, text, rule)); },
          help)
      ->type_name("N");
}

}  // namespace

// The help shows the target's current value as the default. The narrowing cast stays within int
// because of the rule's range.
CLI::Option* add_number_option(CLI::App& command, const std::string& name, int& target,
                               const std::string& help, NumberRule rule) {
  return number_option(command, name, help, rule,
                       [&target](uint64_t v) { target = static_cast<int>(v); })
      ->default_str(std::to_string(target));
}

// No default is shown; the target stays empty unless the option is given.
CLI::Option* add_number_option(CLI::App& command, const std::string& name,
                               std::optional<int>& target, const std::string& help,
                               NumberRule rule) {
  return number_option(command, name, help, rule,
                       [&target](uint64_t v) { target = static_cast<int>(v); });
}

CLI::Option* add_number_option(CLI::App& command, const std::string& name,
                               std::optional<uint64_t>& target, const std::string& help,
                               NumberRule rule) {
  return number_option(command, name, help, rule, [&target](uint64_t v) { target = v; });
}

void set_run_size(ProcessState& state, int steps, int loops, int tabu) {
  state.run.steps = steps;
  state.run.loops_per_step = loops;
  state.run.tabu_size = tabu;
}

// --min-loop is checked here rather than in its option because its range depends on --loops, so
// loops_per_step must already hold the new value. When --min-loop is not given, it defaults to
// min(10, loops): 10 for loops 999 and 4 for loops 4.
void set_autostop(ProcessState& state, int max_without_improvement, std::optional<int> min_loop) {
  const int loops = state.run.loops_per_step;
  if (min_loop && (*min_loop < 1 || *min_loop > loops)) {
    throw UsageError{
        option_message(
            "--min-loop", std::to_string(*min_loop),
            " The value of the AutoStop field is out of the range! It must be in [1 - Num. of "
            "loops].") +
        " (--loops is " + std::to_string(loops) + ")"};
  }
  state.run.max_steps_without_improvement = max_without_improvement;
  state.run.min_loop = min_loop.value_or(std::min(10, loops));
}

// Objective priorities fill indices 1..6 and operator priorities fill indices 1..operator_count;
// index 0 is not touched. An option that is not given leaves its priorities as they were.
void set_priorities(ProcessState& state, const std::optional<std::string>& objectives,
                    const std::optional<std::string>& operators) {
  if (objectives) {
    const auto p = parse_list(*objectives, 6, 0, 10, "priorities");
    for (size_t i = 0; i < 6; ++i) state.priorities.objective[i + 1] = p[i];
  }
  if (operators) {
    const auto p = parse_list(*operators, operator_count, 0, 10, "operator-priorities");
    for (size_t k = 0; k < static_cast<size_t>(operator_count); ++k) {
      state.operator_priority[k + 1] = p[k];
    }
  }
}

// with_autostop records whether the command has AutoStop options, from whether help text was given
// for them.
void add_search_options(CLI::App& command, SearchOptions& options, const SearchOptionHelp& help) {
  add_number_option(
      command, "--steps", options.steps, help.steps,
      {1, 9999,
       " The value of the Num. of Steps field is out of the range! It must be in [1 - 9999]."});
  add_number_option(
      command, "--loops", options.loops, "Num. of loops (neighbours per step) [1 - 999]",
      {1, 999,
       " The value of the Num. of Loops field is out of the range! It must be in [1 - 999]."});
  add_number_option(
      command, "--tabu", options.tabu, "TabuList size [1 - 9999]",
      {1, 9999,
       " The value of the TabuList size field is out of the range! It must be in [1 - 9999]."});
  options.with_autostop = help.max_without_improvement != nullptr;
  if (options.with_autostop) {
    add_number_option(
        command, "--max-steps-without-improvement", options.max_without_improvement,
        help.max_without_improvement,
        {1, 9999,
         " The value of the AutoStop field is out of the range! It must be in [1 - 9999]."});
    // Checked against --loops once all options are known.
    add_number_option(command, "--min-loop", options.min_loop, help.min_loop,
                      {0, static_cast<uint64_t>(std::numeric_limits<int>::max())});
  }
  // Both priority lists are kept as raw text here and are parsed and range-checked by
  // set_priorities.
  command.add_option(
      "--priorities", options.priorities,
      "Objective priorities: late orders, late jobs, sum of tardiness, max tardiness, "
      "setups, completion time, each [0 - 10] (default 7,8,10,10,7,5)");
  command.add_option("--operator-priorities", options.operator_priorities,
                     "Priorities of the operators N1..N5, each [0 - 10] (default 1,1,1,1,1)");
}

// The full uint64_t range, so any plain decimal that fits is a seed.
void add_seed_option(CLI::App& command, std::optional<uint64_t>& seed, const char* help) {
  add_number_option(command, "--seed", seed, help, {0, std::numeric_limits<uint64_t>::max()});
}

void add_log_option(CLI::App& command, std::string& log) {
  add_output_option(command, "--log", log,
                    "Run log to write (default: __last_run__.txt in the program's folder); "
                    "replaced when the run ends, kept as it was when the run fails",
                    StandardOutput::kRefused);
}

void add_time_limit_option(CLI::App& command, std::optional<int>& minutes) {
  add_number_option(command, "--time-limit", minutes, "Stop after this many minutes [1 - 241]",
                    {1, 241});
}

// Accepts only digits with at most one point; a lone "." and the empty string are refused. "5."
// gives 5 and ".5" gives 0.5, while "1e3" and "-1" are refused. Zero passes here, so callers that
// need a positive value check for it.
double decimal_value(const std::string& option, const std::string& text, double max,
                     const char* what) {
  const size_t point = text.find('.');
  const bool plain = !text.empty() && text != "." &&
                     text.find_first_not_of("0123456789.") == std::string::npos &&
                     (point == std::string::npos || text.find('.', point + 1) == std::string::npos);
  const double value = plain ? std::strtod(text.c_str(), nullptr) : -1;
  if (!plain || value > max) {
    throw UsageError{option + " takes " + what +
                     " written with the digits 0-9 and at most one decimal point, not '" + text +
                     "'."};
  }
  return value;
}

void add_budget_options(CLI::App& command, BudgetOptions& options) {
  command
      .add_option_function<std::string>(
          "--seconds",
          [&options](const std::string& text) {
            const double v =
                decimal_value("--seconds", text, 86400, "a number of seconds in (0 - 86400]");
            // decimal_value lets 0 through, and the budget must be positive.
            if (v <= 0) {
              throw UsageError{"--seconds takes a number of seconds in (0 - 86400], not '" + text +
                               "'."};
            }
            options.seconds = v;
          },
          "Time budget of the whole command in seconds (decimal), loading and writing included; "
          "the iterated greedy ends its search in time, other methods are stopped as by "
          "--time-limit")
      ->type_name("S");
  add_number_option(command, "--threads", options.threads,
                    "ig: searches side by side, each on a thread of its own, sharing their best "
                    "schedule [1 - 256] (default: one per hardware thread); the same seed and "
                    "number repeat a run that its iterations end",
                    {1, 256});
}

// threads is 0 when --threads is not given. Of the time budget, a share of min(half, used + 2% +
// 0.01 s) is kept for writing. For example, 10 s with 1 s used keeps 1.21 s and leaves 7.79 s.
// Whatever the amounts, at least 0.001 s is left.
void apply_budget_options(ProcessState& state, TerminalUi& ui, const BudgetOptions& options,
                          bool greedy, double used) {
  if (greedy) state.greedy.threads = options.threads.value_or(0);
  if (!options.seconds) return;
  // What is left after loading, less a share for publishing and writing
  // the results, which take about as long as loading did.
  const double total = *options.seconds;
  const double writing = std::min(0.5 * total, used + 0.02 * total + 0.01);
  const double left = std::max(0.001, total - used - writing);
  // The iterated greedy gets the time as its own budget, while other methods are stopped through
  // the terminal interface.
  if (greedy) {
    state.greedy.seconds = left;
  } else {
    ui.stop_after(left);
  }
}

// set_run_size must come before set_autostop, which checks --min-loop against the loops just set.
// AutoStop is applied only when the command registered its options and the method uses them.
void apply_search_options(ProcessState& state, const SearchOptions& options, bool uses_autostop) {
  set_run_size(state, options.steps, options.loops, options.tabu);
  if (options.with_autostop && uses_autostop) {
    set_autostop(state, options.max_without_improvement, options.min_loop);
  }
  set_priorities(state, options.priorities, options.operator_priorities);
  state.program_folder = program_folder();
  state.log_file = options.log;
}

namespace {

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Why a name cannot be the file an output option writes; empty when it can.
std::string output_name_problem(const std::string& path, StandardOutput standard) {
  // An empty return means the name is fine, which is what CLI11 validators expect.
  if (path.empty()) return "no file name";
  if (path == kStandardStream) {
    return standard == StandardOutput::kAllowed
               ? std::string()
               : "standard output ('-') cannot take this file; name a file";
  }
  const std::string last = path.substr(path.find_last_of('/') + 1);
  std::error_code ignored;
  // A name ending in "/", ".", or "..", or an existing folder, is refused. The error_code form
  // keeps is_directory from throwing when the path does not exist.
  if (last.empty() || last == "." || last == ".." || std::filesystem::is_directory(path, ignored)) {
    return quoted(path) + " is a folder";
  }
  return {};
}

// The first of the files named "-" beyond one; null when there is none.
const NamedFile* second_standard_stream(const std::vector<NamedFile>& files) {
  // Returns the second "-" rather than the first, so the message names the option that repeats it.
  const NamedFile* first = nullptr;
  for (const NamedFile& f : files) {
    if (f.path != kStandardStream) continue;
    if (first != nullptr) return &f;
    first = &f;
  }
  return nullptr;
}

}  // namespace

CLI::Option* add_output_option(CLI::App& command, const std::string& name, std::string& target,
                               const std::string& help, StandardOutput standard) {
  // The validator passes the name through when the lambda returns an empty string and refuses it
  // with that string otherwise.
  return command.add_option(name, target, help)
      ->check(CLI::Validator(
          [standard](std::string& path) { return output_name_problem(path, standard); }, ""));
}

// The checks run in this order: standard input used twice, standard output used twice, then for
// each named output whether it can be written, whether it is one of the inputs, and whether an
// earlier output names the same file. Empty and "-" outputs skip the per-file checks.
void check_outputs(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
  if (const NamedFile* twice = second_standard_stream(inputs)) {
    throw UsageError{twice->option + ": standard input ('-') is read by another argument already"};
  }
  if (const NamedFile* twice = second_standard_stream(outputs)) {
    throw UsageError{twice->option +
                     ": standard output ('-') is written by another option already"};
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    const NamedFile& out = outputs[i];
    if (out.path.empty() || out.path == kStandardStream) continue;
    if (const FileResult writable = check_write_target(out.path); !writable) {
      throw UsageError{out.option + ": " + cannot_write_message(out.path, writable.reason)};
    }
    for (const NamedFile& in : inputs) {
      if (!in.path.empty() && same_file(in.path, out.path)) {
        throw UsageError{out.option + " " + quoted(out.path) + " is the input file " +
                         quoted(in.path) + " (" + in.option + "), which it would overwrite"};
      }
    }
    for (size_t k = 0; k < i; ++k) {
      const NamedFile& other = outputs[k];
      if (other.path.empty()) continue;
      // Identical names count as the same file whatever same_file reports. The message names the
      // earlier option first.
      if (other.path == out.path || same_file(other.path, out.path)) {
        throw UsageError{other.option + " and " + out.option + " name the same file " +
                         quoted(out.path)};
      }
    }
  }
}

// An explicit --log is checked like any output. Otherwise the default log path must be found, or a
// UsageError says so. The function returns 0 on every path that does not throw.
int check_run_log(const ProcessState& state, const std::vector<NamedFile>& inputs,
                  const std::vector<NamedFile>& outputs) {
  std::vector<NamedFile> all = outputs;
  if (!state.log_file.empty()) {
    all.push_back({"--log", state.log_file});
    check_outputs(inputs, all);
    return 0;
  }
  std::string error;
  const std::string path = run_log_path(state.program_folder, &error);
  if (path.empty()) {
    throw UsageError{"the run log cannot be written: " + error +
                     " (neither the program's folder nor the per-user folder takes it; name "
                     "one with --log FILE)"};
  }
  all.push_back({"the run log", path});
  check_outputs(inputs, all);
  return 0;
}

// When an output goes to standard output, a text summary moves to standard error so the two do not
// mix. A JSON summary needs standard output, so it is refused instead.
std::ostream& summary_stream(const std::vector<NamedFile>& outputs, bool json) {
  for (const NamedFile& out : outputs) {
    if (out.path != kStandardStream) continue;
    if (json) {
      throw UsageError{out.option +
                       " -: standard output carries the JSON summary; name a file instead"};
    }
    return std::cerr;
  }
  return std::cout;
}

// A log that could not be written turns any status into 3, so 0 becomes 3.
int with_log_status(const ProcessState& state, int status) {
  return state.status.log_error.empty() ? status : 3;
}

// Empty when the log was not written without error.
std::string written_log(const ProcessState& state) {
  return state.status.log_error.empty() ? state.status.log_path : std::string();
}

// Finds the executable through /proc/self/exe and falls back to "." when that link cannot be read.
std::string program_folder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : program_folder_for(exe.parent_path().string(), user_data_folder());
}

// Throws for the first option in the list that was given, in the list's order.
void refuse_given(const CLI::App& command, std::initializer_list<const char*> options,
                  const std::string& why) {
  for (const char* option : options) {
    if (command.count(option) > 0) throw UsageError{std::string(option) + ": " + why};
  }
}

// Compares the ends of the two strings case-insensitively, so "plan.RSF" has ".rsf". Each char is
// cast to unsigned char before tolower because tolower is undefined for negative values other than
// EOF.
bool has_extension(const std::string& path, const std::string& extension) {
  if (path.size() < extension.size()) return false;
  return std::equal(extension.rbegin(), extension.rend(), path.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace vema::cli
