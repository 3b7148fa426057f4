// vema reschedule: load a released schedule with its shop data, change the
// shop, freeze what started by the freeze time, and search a new schedule
// for the rest (or only show the frozen initial state).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "common/field_text.h"
#include "common/random.h"
#include "common/text_file.h"
#include "problem/environment_edits.h"
#include "reschedule/reschedule_search.h"
#include "reschedule/rescheduler.h"
#include "search/run_log.h"
#include "search/tabu_search.h"

namespace vema::cli {
namespace {

// Options of one reschedule run. freeze starts at -1, but the option is required. command is the
// subcommand, read back for the order in which the options were given.
struct RescheduleOptions {
  std::string plan;
  int freeze = -1;
  std::string order = "modify-first";
  std::optional<std::string> deviation_priorities;
  SearchOptions search;
  std::string out;
  std::string release;
  bool json = false;
  bool initial_state = false;
  // The environment changes, applied in the order they were given.
  std::vector<std::string> speed, calendar_add, calendar_delete, order_start, order_end;
  CLI::App* command = nullptr;
  // Maps each change option to a letter: s speed, a calendar add, d calendar delete, b order
  // start, e order end.
  std::map<const CLI::Option*, char> change_kind;
};

// The messages of an environment change, kept so that the command line can
// show them after the option that caused them.
class ChangeUi : public UserInterface {
 public:
  // Keeps only the latest message, which the usage error then quotes; questions are declined and
  // no file is ever chosen.
  void message(const std::string& text) override { last = text; }
  bool ask(const std::string& /*text*/) override { return false; }
  std::optional<std::string> open_file(const FileDialogRequest& /*request*/) override {
    return std::nullopt;
  }
  std::optional<std::string> save_file(const FileDialogRequest& /*request*/) override {
    return std::nullopt;
  }
  void process_events() override {}
  void review_input_check(InputCheckSession& /*session*/) override {}

  std::string last;
};

// A change's value: plain decimal numbers only. Values beyond the int range
// are out of every range the changes accept, so they stay out of it.
std::optional<int> change_number(const std::string& text) {
  // A text plain_decimal cannot read is a form error. One that is too large is clamped, so
  // "99999999999" becomes the largest int and fails the range check instead.
  const std::optional<uint64_t> v = plain_decimal(text);
  if (!v) return std::nullopt;
  return static_cast<int>(std::min<uint64_t>(*v, std::numeric_limits<int>::max()));
}

// One change as given: the option, its text "N=VALUE" and the form it takes.
struct Change {
  // text is a reference, so the string must outlive the Change; here each Change is a local beside
  // its string.
  const char* option;
  const std::string& text;
  const char* form;

  [[noreturn]] void refuse_form() const {
    throw UsageError{std::string(option) + " takes " + form +
                     " with whole numbers written with the digits 0-9, not '" + text + "'."};
  }
  // The record number before '=' (1..count) and the value text after it.
  std::pair<int, std::string> split(int count, const char* what) const {
    // With count 4, "3=250" gives (3, "250"), while "7=10" is refused because there is no machine
    // 7 (machines 1..4). A text without '=' is a form error.
    const size_t eq = text.find('=');
    if (eq == std::string::npos) refuse_form();
    const int n = number(text.substr(0, eq));
    if (n < 1 || n > count) {
      throw UsageError{std::string(option) + ": there is no " + what + " " + text.substr(0, eq) +
                       " (" + what + "s 1.." + std::to_string(count) + ")"};
    }
    return {n, text.substr(eq + 1)};
  }
  int number(const std::string& value) const {
    const std::optional<int> v = change_number(value);
    if (!v.has_value()) refuse_form();
    return v.value();
  }
};

// Applies one change of a machine; a refusal ends the command with a usage
// error naming the option beside the window's message.
void apply_change(char kind, const std::string& text, Problem& problem) {
  // Only called for s, a and d; the order changes b and e go through apply_order_times.
  ChangeUi ui;
  bool applied = false;
  const char* option = "";
  switch (kind) {
    case 's': {
      // The assignment inside the braces also records the option name for the refusal at the end.
      const Change c{option = "--speed", text, "MACHINE=SPEED"};
      const auto [m, value] = c.split(problem.N_Machine, "machine");
      applied = set_machine_speed(problem.Machines[m], c.number(value), ui) == EditResult::kDone;
      break;
    }
    case 'a': {
      const Change c{option = "--calendar-add", text, "MACHINE=START-END"};
      const auto [m, value] = c.split(problem.N_Machine, "machine");
      // "2=100-250" gives START 100 and END 250; a value without a dash is a form error.
      const size_t dash = value.find('-');
      if (dash == std::string::npos) c.refuse_form();
      const int st = c.number(value.substr(0, dash));
      const int et = c.number(value.substr(dash + 1));
      // Since only digits are read, START can't be negative; END must also be at least 1.
      if (st > kMaxEnvironmentTime || et < 1 || et > kMaxEnvironmentTime) {
        throw UsageError{"--calendar-add takes MACHINE=START-END with START in [0 - " +
                         std::to_string(kMaxEnvironmentTime) + "] and END in [1 - " +
                         std::to_string(kMaxEnvironmentTime) + "], not '" + text + "'."};
      }
      applied = add_calendar_interval(problem.Machines[m], st, et, ui) == EditResult::kDone;
      break;
    }
    case 'd': {
      const Change c{option = "--calendar-delete", text, "MACHINE=K"};
      const auto [m, value] = c.split(problem.N_Machine, "machine");
      const int k = c.number(value);
      // K counts the machine's intervals from 1 up to N_Cal.
      const int intervals = problem.Machines[m].N_Cal;
      if (k < 1 || k > intervals) {
        throw UsageError{"--calendar-delete " + text + ": machine " + std::to_string(m) + " has " +
                         std::to_string(intervals) + " availability interval" +
                         (intervals == 1 ? "" : "s") + " (1-" + std::to_string(intervals) +
                         "), no interval " + value};
      }
      applied = delete_calendar_interval(problem.Machines[m], k, ui) == EditResult::kDone;
      break;
    }
    default:
      break;
  }
  // Any change the edit function does not report as kDone ends the command here.
  if (!applied) throw UsageError{option_message(option, text, ui.last)};
}

// The new times of an order: the last --order-start and --order-end given
// for it, with their texts.
struct OrderTimes {
  // Each time comes with its option text, which is kept only to quote in a refusal.
  std::optional<int> start, end;
  std::string start_text, end_text;
};

// Sets an order's new start and end together, so that the pair is judged
// as a whole and not by the order of the options (a start beyond the old
// end is fine when the new end lies beyond it): the start first, else the
// end first. When neither works, the first way's refusal ends the command
// with a usage error naming the option beside the window's message.
void apply_order_times(ORDER& order, const OrderTimes& times) {
  // A copy of the order, restored before each attempt and again when both attempts fail, so a
  // half-applied pair never stays.
  const ORDER before = order;
  std::string refusal;
  // With old start 10 and end 50, and new start 60 and end 80: start first can be refused because
  // 60 lies beyond the old end. End first then sets 80, after which start 60 fits.
  for (const bool start_first : {true, false}) {
    order = before;
    ChangeUi ui;
    // set returns true when its time was not given, so an order with only a new start or only a
    // new end goes through one edit.
    const auto set = [&](bool start) {
      const std::optional<int>& time = start ? times.start : times.end;
      if (!time) return true;
      if ((start ? set_order_start(order, time, ui) : set_order_end(order, time, ui)) ==
          EditResult::kDone) {
        return true;
      }
      // Only the first refusal is kept, which comes from the start-first attempt.
      if (refusal.empty()) {
        refusal = start ? option_message("--order-start", times.start_text, ui.last)
                        : option_message("--order-end", times.end_text, ui.last);
      }
      return false;
    };
    if (set(start_first) && set(!start_first)) return;
  }
  order = before;
  throw UsageError{refusal};
}

// The frozen tasks of every machine in the schedule: job, start and end.
nlohmann::json frozen_json(const SCH& schedule, const Problem& problem) {
  // Lists, per machine, its first frozen_tasks tasks in machine order.
  nlohmann::json machines = nlohmann::json::array();
  for (int m = 1; m <= problem.N_Machine; ++m) {
    nlohmann::json tasks = nlohmann::json::array();
    int k = 0;
    // k is counted in the condition: with frozen_tasks 2 the walk takes tasks 1 and 2 and stops at
    // the third, or earlier when the machine's list ends.
    for (const TASK* t = schedule.machine_first[m];
         t != nullptr && ++k <= problem.Machines[m].frozen_tasks; t = t->next_on_machine) {
      tasks.push_back({{"job", t->job}, {"StartT", t->StartT}, {"EndT", t->EndT}});
    }
    machines.push_back(
        {{"machine", m}, {"frozen_tasks", problem.Machines[m].frozen_tasks}, {"tasks", tasks}});
  }
  return machines;
}

// Text form of frozen_json, such as "Mach_1: 2  Job_4 [0 , 15], Job_7 [15 , 30]"; a machine with
// nothing frozen shows just its count.
void print_frozen(std::ostream& out, const SCH& schedule, const Problem& problem) {
  out << "Frozen tasks per machine:\n";
  for (int m = 1; m <= problem.N_Machine; ++m) {
    out << "Mach_" << m << ": " << problem.Machines[m].frozen_tasks;
    int k = 0;
    for (const TASK* t = schedule.machine_first[m];
         t != nullptr && ++k <= problem.Machines[m].frozen_tasks; t = t->next_on_machine) {
      out << (k == 1 ? "  " : ", ") << "Job_" << t->job << " [" << t->StartT << " , " << t->EndT
          << "]";
    }
    out << '\n';
  }
}

// Checks the options and outputs, loads PLAN and applies the environment changes. It then either
// shows the frozen initial state or searches, writes the schedule and prints JSON or a text
// summary. Exits 2 on a refused load or run, and 3 on a read or run failure.
int run_reschedule_command(const RescheduleOptions& o) {
  if (!o.release.empty()) {
    // A released file holds the shop data and the sequences but no times:
    // loaded again, every task is timed from scratch, so tasks that had
    // already started by the freeze time would move.
    throw UsageError{
        "--release is not available for a rescheduled plan: a released schedule file holds no "
        "times, so loading it again would time the frozen tasks anew and move tasks that have "
        "already started. Write the new schedule with --out."};
  }
  // --order has no CLI11 check, so the two accepted words are tested here.
  if (o.order != "freeze-first" && o.order != "modify-first") {
    throw UsageError{"--order must be freeze-first or modify-first"};
  }
  const FreezeOrder order =
      o.order == "freeze-first" ? FreezeOrder::kFreezeThenModify : FreezeOrder::kModifyThenFreeze;

  ProcessState state;
  apply_search_options(state, o.search, false);
  if (o.deviation_priorities) {
    // kDeviations values, each 0..10, are copied to deviation[1..kDeviations], leaving slot 0 as
    // it was.
    const auto p = parse_list(*o.deviation_priorities, kDeviations, 0, 10, "deviation-priorities");
    for (int k = 0; k < kDeviations; ++k) state.priorities.deviation[k + 1] = p[k];
  }
  state.operator_priority[6] = 2;  // the rescheduling view

  const std::vector<NamedFile> inputs = {{"PLAN", o.plan}};
  // Without a search there is no run log to check, so only the outputs are checked against PLAN,
  // and the search options are refused outright.
  if (o.initial_state) {
    refuse_given(*o.command,
                 {"--log", "--time-limit", "--steps", "--loops", "--tabu", "--seed",
                  "--operator-priorities"},
                 "--initial-state runs no search, so it would do nothing");
    check_outputs(inputs, {{"--out", o.out}});
  } else if (const int status = check_run_log(state, inputs, {{"--out", o.out}}); status != 0) {
    return status;
  }
  std::ostream& summary = summary_stream({{"--out", o.out}}, o.json);

  TerminalUi ui(std::cerr, true);
  Problem problem;
  Rescheduler rescheduler;
  std::string text;
  if (const FileResult read = read_input(o.plan, text); !read) {
    std::cerr << "vema: " << cannot_read_message(o.plan, read) << std::endl;
    return 3;
  }
  std::string error;
  // Any status other than 1 exits 2. The extra message is printed only when the shop data loaded
  // but the schedule part gave an error text. A hint about .rsf files is added unless PLAN is one
  // or is standard input.
  if (rescheduler.load_text(problem, state, ui, o.plan, std::move(text), &error) != 1) {
    if (problem.loaded() && !error.empty()) {
      std::cerr << "vema: the schedule part of '" << o.plan << "' cannot be read: " << error;
      if (!has_extension(o.plan, ".rsf") && o.plan != kStandardStream) {
        std::cerr << " (PLAN must be a released schedule file (.rsf), written by 'vema release' "
                     "or \"Release Schedule\")";
      }
      std::cerr << std::endl;
    }
    return 2;
  }

  // The machine changes in the order given on the command line, then each
  // order's new start and end together.
  std::map<const CLI::Option*, size_t> used;
  std::map<int, OrderTimes> order_times;
  bool changed = false;
  // parse_order lists an option once per occurrence, in command-line order, while results holds
  // its values. used counts how many of each option's values have been taken, so the second
  // --speed gets results()[1].
  for (const CLI::Option* option : o.command->parse_order()) {
    const auto kind = o.change_kind.find(option);
    if (kind == o.change_kind.end()) continue;
    const std::vector<std::string>& texts = option->results();
    const size_t i = used[option]++;
    // An occurrence without a value of its own is skipped.
    if (i >= texts.size()) continue;
    changed = true;
    // Machine changes take effect at once, in command-line order; order times are only collected
    // here.
    if (kind->second != 'b' && kind->second != 'e') {
      apply_change(kind->second, texts[i], problem);
      continue;
    }
    const bool start = kind->second == 'b';
    const Change c{start ? "--order-start" : "--order-end", texts[i], "ORDER=TIME"};
    const auto [order_number, value] = c.split(problem.N_Order, "order");
    // Keyed by order number, so a later --order-start or --order-end for the same order replaces
    // the earlier one.
    OrderTimes& times = order_times[order_number];
    (start ? times.start : times.end) = c.number(value);
    (start ? times.start_text : times.end_text) = texts[i];
  }
  // All order times are applied after every machine change, in ascending order number, each pair
  // in one call.
  for (const auto& [number, times] : order_times) apply_order_times(problem.Orders[number], times);
  // environment_modified runs only when at least one change was given.
  if (changed) rescheduler.environment_modified(problem, state);

  const char* type = order == FreezeOrder::kFreezeThenModify
                         ? "First freeze released schedule then modify environment."
                         : "First modify environment then freeze released schedule.";
  OBJ_VALUE deviations;
  // For --initial-state these keep their starting values: the deviations come from the start, and
  // the freeze interval counts as kept.
  bool frozen_part_kept = true;
  if (o.initial_state) {
    const RescheduleStart start =
        prepare_reschedule_start(rescheduler, problem, state, order, o.freeze);
    deviations = start.values;
    rescheduler.show_initial_state(problem, state, order, o.freeze);
  } else {
    SystemClock clock;
    Random rng(clock);
    rng.set_fixed_seed(o.search.seed);
    catch_interrupts();
    // Zero is passed when no time limit is given; live progress is shown only on a terminal
    // without --json.
    ui.watch_run(&state, o.search.time_limit.value_or(0), isatty(STDERR_FILENO) != 0 && !o.json);
    const int result = run_reschedule(problem, state, rescheduler, ui, rng, order, o.freeze);
    if (result == kRunRefused) return 2;
    if (result != 1) {
      std::cerr << "vema: " << state.status.log_error << std::endl;
      return 3;
    }
    // The deviations reported are those of the best schedule found.
    deviations = state.status.best_values;
    frozen_part_kept = state.status.frozen_part_kept;
  }

  // The schedule is written in both modes, initial state included.
  const WrittenFiles written = write_schedule_outputs(state.current_schedule, problem, o.out, "");
  const int status = with_log_status(state, written.status);
  const std::string log = written_log(state);

  // The values of the current schedule, listed beside the deviations taken above.
  const OBJ_VALUE values = current_values_of(state);
  if (o.json) {
    nlohmann::json j;
    j["plan"] = o.plan;
    j["freeze_time"] = o.freeze;
    j["type"] = type;
    j["state"] = o.initial_state ? "initial" : "rescheduled";
    // Search-only keys are left out of an initial-state report.
    if (!o.initial_state) {
      j["best_step"] = state.status.best_step;
      j["end"] = ui.end_reason();
      if (!log.empty()) j["log"] = log;
      j["freeze_interval_ok"] = frozen_part_kept;
    }
    if (!written.out.empty()) j["schedule"] = written.out;
    put_values(j, values);
    j["deviations"] = nlohmann::json::array();
    for (int k = 1; k <= kDeviations; ++k) j["deviations"].push_back(deviations.deviation[k]);
    j["frozen"] = frozen_json(state.current_schedule, problem);
    print_json(j);
    // JSON replaces the text summary entirely.
    return status;
  }
  if (o.initial_state) {
    summary << "Initial state (freeze time " << o.freeze << ", " << type << "):\n";
  } else {
    summary << "Rescheduled schedule (freeze time " << o.freeze << ", " << type << " best step "
            << state.status.best_step << "):\n";
  }
  write_values_listing(summary, values, true);
  write_deviation_listing(summary, deviations);
  print_frozen(summary, state.current_schedule, problem);
  if (!o.initial_state) {
    summary << (frozen_part_kept ? "Freeze interval OK!" : "Freeze interval Modified!") << '\n';
    if (!log.empty()) summary << "Run log: " << log << '\n';
  }
  if (!written.out.empty()) summary << "Schedule: " << output_name(written.out) << '\n';
  return status;
}

}  // namespace

void add_reschedule_command(CLI::App& app) {
  auto o = std::make_shared<RescheduleOptions>();
  CLI::App* s = app.add_subcommand(
      "reschedule",
      "Reschedule a released plan: change the shop, freeze what started by the freeze time and "
      "search a new schedule for the rest");
  // Kept so that run_reschedule_command can read the parse order and refuse options given with
  // --initial-state.
  o->command = s;
  s->add_option("PLAN", o->plan, "Released schedule file (.rsf) with its shop data")->required();
  // default_str("") keeps the -1 starting value out of the help text.
  add_number_option(*s, "--freeze", o->freeze, "Freeze time [0 - 9999]",
                    {0, kMaxFreezeTime, kFreezeTimeMessage})
      ->default_str("")
      ->required();
  s->add_option("--order", o->order,
                "freeze-first (\"Fist freeze then modify env.\") or modify-first (\"Firts "
                "modify env. then freeze\")")
      ->capture_default_str();
  // Registers one change option: each occurrence takes exactly one value, appended to target, and
  // change_kind records its letter. The lambda holds s and o by reference and is used only within
  // this function.
  const auto change = [&](const char* name, std::vector<std::string>& target, char kind,
                          const char* help) {
    CLI::Option* option = s->add_option(name, target, help)->allow_extra_args(false);
    o->change_kind[option] = kind;
  };
  change("--speed", o->speed, 's', "New speed of a machine: MACHINE=SPEED, speed [1 - 1000]");
  change("--calendar-add", o->calendar_add, 'a',
         "New availability interval of a machine: MACHINE=START-END, start [0 - 32000], end "
         "[1 - 32000]");
  change("--calendar-delete", o->calendar_delete, 'd',
         "Delete availability interval K (1-based) of a machine: MACHINE=K");
  change("--order-start", o->order_start, 'b',
         "New constrained start time of an order: ORDER=TIME [0 - 32000]");
  change("--order-end", o->order_end, 'e',
         "New constrained end time of an order: ORDER=TIME [0 - 32000]");
  s->add_option("--deviation-priorities", o->deviation_priorities,
                "Priorities of the ten deviation measures, each [0 - 10] (default all 0)");
  add_search_options(*s, o->search, SearchOptionHelp{});
  add_seed_option(*s, o->search.seed);
  add_log_option(*s, o->search.log);
  add_output_option(*s, "--out", o->out,
                    "Write the new schedule to this schedule file (.sch), - for standard output");
  s->add_option("--release", o->release,
                "Not available here: a released file holds no times, so the frozen tasks would "
                "move when it is loaded again (use --out)");
  add_time_limit_option(*s, o->search.time_limit);
  s->add_flag("--initial-state", o->initial_state,
              "Show the frozen initial state (values, deviations, frozen tasks) without "
              "searching");
  s->add_flag("--json", o->json, "Print the summary as JSON");
  s->callback([o] { throw CommandDone{run_reschedule_command(*o)}; });
}

}  // namespace vema::cli
