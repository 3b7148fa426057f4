// Helpers shared by the vema commands.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/terminal_ui.h"
#include "common/text_file.h"
#include "problem/problem.h"
#include "schedule/sch.h"
#include "search/obj_value.h"
#include "search/process_state.h"

namespace vema::cli {

// "-" names standard input where a command reads a file, and standard
// output where it writes one.
inline constexpr const char* kStandardStream = "-";

// Reads a command's input once: the file, or everything on standard input
// for "-". A failure says why in a few words; a pipe, device or folder
// named by path is refused with a hint at "-".
FileResult read_input(const std::string& path, std::string& text);
// "cannot open 'path': reason" for a failed read_input.
std::string cannot_read_message(const std::string& path, const FileResult& failure);

// Writes a command's output whole: to the file (write_text_file), or to
// standard output for "-".
FileResult write_output(const std::string& path, std::string_view text);
// How messages name an output: the path, or "standard output" for "-".
std::string output_name(const std::string& path);
// "cannot write ..." for a failed write_output.
std::string cannot_write_output_message(const std::string& path, const FileResult& failure);

// Loads an input file (or the shop part of a released schedule file) the way
// the scheduler does, reading it once. Returns 0 when loaded, else the exit
// status to use (2 refused, 3 not readable), after telling standard error
// why. *text (when given) receives the text that was loaded.
int load_problem(const std::string& path, Problem& problem, UserInterface& ui,
                 std::string* text = nullptr);

// Imports a schedule file (or a text read from it) into a schedule for the
// problem; 0, or exit status 2 (format) or 3 (not readable) after telling
// standard error why.
int import_schedule(const std::string& path, const Problem& problem, SCH& schedule);
int import_schedule_text(const std::string& path, const std::string& text, const Problem& problem,
                         SCH& schedule);

// Number of jobs with a route.
int scheduled_jobs(const SCH& schedule);

// Times the schedule and fills its values (n_of_Scheduled_Jobs included).
OBJ_VALUE time_schedule(SCH& schedule, Problem& problem);

// The published values of the current schedule with its number of scheduled
// jobs, which publishing does not carry.
OBJ_VALUE current_values_of(const ProcessState& state);

// The ten values of a summary as JSON: the six objectives, the lateness and
// early-start values and the number of scheduled jobs.
nlohmann::json values_json(const OBJ_VALUE& values);
// Sets j["values"] (values_json) and j["saturated"]: the names of the values
// held at the end of the int range, which may stand for larger sums.
void put_values(nlohmann::json& j, const OBJ_VALUE& values);
// Prints a JSON summary on standard output. Text that is not valid UTF-8
// (a file name can hold any bytes) has each bad byte replaced by U+FFFD, so
// reporting never fails.
void print_json(const nlohmann::json& j);

// What write_schedule_outputs wrote: the names of the files written (empty
// for a file not asked for or not written) and the exit status, 0 or 3 when
// a file was not written.
struct WrittenFiles {
  std::string out;
  std::string release;
  int status = 0;
};

// Writes the schedule to `out` (.sch) and with the problem's shop to
// `release` (.rsf), each only when named, and tells standard error about a
// file that cannot be written and why.
WrittenFiles write_schedule_outputs(const SCH& schedule, const Problem& problem,
                                    const std::string& out, const std::string& release);

// A plain decimal number: the digits 0-9 only (no sign, blank, point or
// prefix), at least one, fitting 64 bits; no value otherwise.
std::optional<uint64_t> plain_decimal(const std::string& text);
// True for digits 0-9 only, at least one (whether or not they fit 64 bits).
bool all_digits(const std::string& text);

// Parses "a,b,c" into exactly count plain decimal numbers in [lo, hi];
// otherwise a UsageError naming the option.
std::vector<int> parse_list(const std::string& text, size_t count, int lo, int hi,
                            const std::string& what);
// "--option value:" followed by a window's message (which keeps its own
// leading space), so the command line names the option beside the text the
// window would show.
std::string option_message(const std::string& option, const std::string& value,
                           const std::string& window_text);
// The program's folder (where the run log goes): the running executable's
// folder, the per-user folder when the program is installed, or ".".
std::string program_folder();

// A number option: its value must be a plain decimal number in [lo, hi].
// Anything else ends parsing with a usage error naming the option, its value
// and the expected form, or, for a plain number out of range, the window's
// message when the option has one.
struct NumberRule {
  uint64_t lo = 0;
  uint64_t hi = 0;
  const char* window_text = nullptr;
};
CLI::Option* add_number_option(CLI::App& command, const std::string& name, int& target,
                               const std::string& help, NumberRule rule);
CLI::Option* add_number_option(CLI::App& command, const std::string& name,
                               std::optional<int>& target, const std::string& help,
                               NumberRule rule);
CLI::Option* add_number_option(CLI::App& command, const std::string& name,
                               std::optional<uint64_t>& target, const std::string& help,
                               NumberRule rule);

// Sets steps, loops and tabu size as the run parameters (their options have
// checked the scheduler window's ranges).
void set_run_size(ProcessState& state, int steps, int loops, int tabu);
// Sets the automatic-stop pair. The first step that may be left early must
// lie in [1 - loops] (the window's message, with --min-loop, otherwise); it
// defaults to 10, or to the loops when there are fewer.
void set_autostop(ProcessState& state, int max_without_improvement, std::optional<int> min_loop);
// Sets the six objective priorities and the N1..N5 operator priorities from
// "a,b,c,..." lists; a list not given keeps the defaults.
void set_priorities(ProcessState& state, const std::optional<std::string>& objectives,
                    const std::optional<std::string>& operators);

// The options of a search run shared by solve, perftest and reschedule.
struct SearchOptions {
  int steps = 2000;
  int loops = 100;
  int tabu = 150;
  bool with_autostop = false;  // set when the automatic-stop options were added
  int max_without_improvement = 20;
  std::optional<int> min_loop;
  std::optional<std::string> priorities;
  std::optional<std::string> operator_priorities;
  std::optional<uint64_t> seed;
  std::string log;
  std::optional<int> time_limit;  // minutes; none for no limit
};

// Help texts that differ between the commands. Without an automatic-stop
// text the command has no --max-steps-without-improvement and --min-loop.
struct SearchOptionHelp {
  const char* steps = "Num. of steps [1 - 9999]";
  const char* max_without_improvement = nullptr;
  const char* min_loop = nullptr;
};

// Adds --steps, --loops, --tabu, --max-steps-without-improvement and
// --min-loop (when help names them), --priorities and --operator-priorities,
// in this order.
void add_search_options(CLI::App& command, SearchOptions& options, const SearchOptionHelp& help);
// --seed (with its usual help unless given another), --log and --time-limit.
inline constexpr const char* kSeedHelp = "Seed of the random generator (default: the clock)";
void add_seed_option(CLI::App& command, std::optional<uint64_t>& seed,
                     const char* help = kSeedHelp);
void add_log_option(CLI::App& command, std::string& log);
void add_time_limit_option(CLI::App& command, std::optional<int>& minutes);

// A decimal number: digits with at most one decimal point, in [0 - max];
// otherwise a UsageError naming the option and what it takes.
double decimal_value(const std::string& option, const std::string& text, double max,
                     const char* what);

// --seconds and --threads: the time budget of a run and the searches of an
// iterated greedy run side by side.
struct BudgetOptions {
  std::optional<double> seconds;
  std::optional<int> threads;  // none: one per hardware thread
};
void add_budget_options(CLI::App& command, BudgetOptions& options);
// Hands the budget to the run: the iterated greedy (greedy) stops itself
// when its seconds are over, any other run is stopped as by the time limit.
// `used` seconds have gone already (loading), and the writing after the
// run is given a share of the budget.
void apply_budget_options(ProcessState& state, TerminalUi& ui, const BudgetOptions& options,
                          bool greedy, double used);

// Sets the options' run size, automatic stop (when uses_autostop; only then
// is --min-loop checked against the loops) and priorities, in that order,
// then the program folder and the run log.
void apply_search_options(ProcessState& state, const SearchOptions& options, bool uses_autostop);

// A file a command reads or writes, with the option (or argument) naming it.
struct NamedFile {
  std::string option;  // "--out", "PROBLEM", ...
  std::string path;
};

// Whether an output option takes "-" for standard output.
enum class StandardOutput { kAllowed, kRefused };
// Adds an option naming a file the command writes. An empty name or a
// folder ("", ".", "..", "x/", an existing folder) ends parsing with a usage
// error ("--out: no file name", "--out: 'x/' is a folder"), before any work;
// so does "-" where standard output is refused.
CLI::Option* add_output_option(CLI::App& command, const std::string& name, std::string& target,
                               const std::string& help,
                               StandardOutput standard = StandardOutput::kAllowed);

// Checks, before any work, that every named output can be written (its
// folder exists and takes files; an existing target is a writable regular
// file), names no input and no other output, that standard input ("-") is
// read once at most and standard output written once at most. Otherwise a
// UsageError saying which option and why. Outputs with an empty path (not
// asked for) are skipped.
void check_outputs(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);
// PROBLEM and SCHEDULE of a command that reads a timed schedule (evaluate,
// gantt, explain): a problem and a schedule file, or a released schedule file
// (or "-") alone, which carries both and is read once. Checks the names and
// the outputs first (a UsageError "<command> needs PROBLEM and SCHEDULE, ..."
// or from check_outputs), then loads the problem and imports the schedule.
// Returns 0, or the exit status after telling standard error why.
int load_problem_and_schedule(const std::string& command, const std::string& problem_path,
                              const std::string& schedule_path,
                              const std::vector<NamedFile>& outputs, UserInterface& ui,
                              Problem& problem, SCH& schedule);
// The same for the run log a search will write: the --log file, or the
// default log in the program's folder (or the per-user folder). When no
// folder takes the default log, a UsageError says why and suggests --log.
// Returns 0.
int check_run_log(const ProcessState& state, const std::vector<NamedFile>& inputs,
                  const std::vector<NamedFile>& outputs);
// Where a command prints its summary: standard output, or standard error
// when one of its outputs goes to standard output, which then carries that
// file alone. With --json (which needs standard output) such an output is a
// usage error.
std::ostream& summary_stream(const std::vector<NamedFile>& outputs, bool json);
// The exit status after a search: 3 when its log could not be written (the
// run has said why), else `status`.
int with_log_status(const ProcessState& state, int status);
// The path of the log the last search wrote; empty when it could not be written.
std::string written_log(const ProcessState& state);

// A UsageError ("--option: why") for the first of these options given on
// the command line: options that would do nothing are refused, not ignored.
void refuse_given(const CLI::App& command, std::initializer_list<const char*> options,
                  const std::string& why);

// True when the path ends in the extension (case-insensitive, with the dot).
bool has_extension(const std::string& path, const std::string& extension);

}  // namespace vema::cli
