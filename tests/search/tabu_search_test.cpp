// The tabu search runs: the interactive run, its automatic stop, the quiet
// search and the batch run, observed through their logs, the user interface
// and what they publish.
#include "search/tabu_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixed_clock.h"
#include "log_listings.h"
#include "problem/input_reader.h"
#include "schedule/timing.h"
#include "scripted_ui.h"
#include "search/process_state.h"
#include "search/run_log.h"
#include "search/solution_invariants.h"
#include "temp_dir.h"
#include "test_problems.h"
#include "text_files.h"

namespace vema {
namespace {

using testing::file_text;
using testing::FixedClock;
using testing::kClockStart;
using testing::ScriptedUi;
using testing::split;
using testing::TempDir;
using testing::values_listing;

// The number after `label` on the log line that starts with it.
int log_number(const std::string& log, const std::string& label) {
  // Searches for the label only right after a newline, so a label on the first line of the log is
  // never found. The number is parsed from just past the newline and the label. A missing label
  // records a non-fatal failure and returns -1, so the test goes on and fails on that value.
  const size_t at = log.find("\n" + label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line " << label;
    return -1;
  }
  return std::atoi(log.c_str() + at + 1 + label.size());
}

int best_step_of(const std::string& log) { return log_number(log, "best step: "); }
// The best loop follows the best step's number on the same line with no separator, as in "best
// step: 7best loop: 1". It therefore cannot be found at a line start and is searched anywhere
// instead. 11 is the length of "best loop: ". Unlike log_number, a missing label returns -1
// without adding a failure.
int best_loop_of(const std::string& log) {
  const size_t at = log.find("best loop: ");
  return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + 11);
}
int evaluated_of(const std::string& log) {
  return log_number(log, "Number of evaluated schedule: ");
}
// The label begins with a space because the log line starts with one, so log_number looks for a
// newline followed by that space.
int tabu_size_of(const std::string& log) { return log_number(log, " size of TabuList: "); }

// Sets an environment variable for the lifetime of the guard.
class EnvGuard {
 public:
  // The old value is read before setenv overwrites it (the last argument 1 allows the overwrite).
  // Only the pointer to the name is kept, so the name must outlive the guard; the tests pass
  // string literals.
  EnvGuard(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // Puts back the saved value, or removes the variable when it was unset before, so the next test
  // sees the environment as it was.
  ~EnvGuard() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Copying is deleted so that two guards can never both restore the same variable in their
  // destructors.
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  // Empty when the variable was unset, which keeps "unset" apart from "set to an empty string".
  std::optional<std::string> old_;
};

// The seed the fixture's generator and start_values both use, so the random start of a first run
// can be reproduced outside the run.
constexpr uint64_t kSeed = 12345;

using RunFunction = int (*)(Problem&, ProcessState&, UserInterface&, Random&);

// One loaded problem with its process state, interface, clock and generator,
// ready for a run whose log goes into a scratch folder.
class RunTest : public ::testing::Test {
 protected:
  // rng may take clock here because clock is declared before rng and so is built first. The log
  // goes into the scratch folder. The 30 steps of 20 loops are defaults that most tests lower or
  // raise.
  RunTest() : rng(clock) {
    load("busy_shop.sif");
    rng.set_fixed_seed(kSeed);
    state.log_file = dir.file("run_log.txt");
    state.run.steps = 30;
    state.run.loops_per_step = 20;
  }

  void load(const std::string& example) { load_into(problem, example); }

  // Resets the problem before reading, so nothing from an earlier load survives. ASSERT_TRUE in a
  // void helper leaves only this helper on failure. first_run makes the next run start from random
  // values, and the path set here is what the log head prints as the input file.
  static void load_into(Problem& p, const std::string& example) {
    const std::string path = testing::example_path(example);
    std::ifstream in(path);
    p = Problem{};
    ASSERT_TRUE(read_input(in, p));
    p.first_run = true;
    p.input_file_name = path;
  }

  // The same as load_into, but for a problem given as text. The name "inline.sif" is what such a
  // run's log shows as its input file.
  void load_text(const std::string& text) {
    std::istringstream in(text);
    problem = Problem{};
    ASSERT_TRUE(read_input(in, problem));
    problem.first_run = true;
    problem.input_file_name = "inline.sif";
  }

  std::string log() const { return file_text(state.log_file); }

  // The values of the random start every first run begins with.
  OBJ_VALUE start_values() {
    // Uses its own clock and generator, so reproducing the start leaves the fixture's rng
    // untouched. The solution is evaluated before its objectives are computed; untimed positions
    // would count every job late and early.
    FixedClock c;
    Random r(c);
    r.set_fixed_seed(kSeed);
    SearchSolution s(problem.N_Order, problem.N_Job, problem.N_Machine);
    s.random_assignment(problem, r);
    s.evaluate(problem);
    OBJ_VALUE v;
    s.compute_objectives(v, problem);
    return v;
  }

  // The published values in listing form (the count of scheduled jobs is not
  // published; every job of the examples has a route).
  OBJ_VALUE published_values() const {
    // current_values lacks the count of scheduled jobs, so it is filled with N_Job to compare
    // against the log's listing.
    OBJ_VALUE v = state.current_values;
    v.n_of_Scheduled_Jobs = problem.N_Job;
    return v;
  }

  // Records the status at the end of the run.
  void keep_final_status() {
    // Replaces any earlier progress hook and keeps only the status sent with kFinished, so
    // final_status holds the end of the latest run.
    ui.on_run_progress = [this](RunEvent e, const RunStatus& s) {
      if (e == RunEvent::kFinished) final_status = s;
    };
  }

  // A hook run at the processing of events of the given step.
  void at_step(int step, std::function<void()> action) {
    // Replaces any earlier event hook. The action fires only when the interface's events_processed
    // count equals step, so it runs at most once per run.
    ui.on_process_events = [this, step, action] {
      if (ui.events_processed == step) action();
    };
  }

  // Owns the scratch folder holding the run log; every file a test makes lives here.
  TempDir dir;
  FixedClock clock;
  Random rng;
  Problem problem;
  ProcessState state;
  ScriptedUi ui;
  // Filled only by the hook that keep_final_status installs; otherwise it stays default.
  RunStatus final_status;
};

// One machine of step 1 and one order of two equal jobs: the only schedules
// are the two job orders on that machine.
const char* const kTwoJobShop =
    "001|1|1|1\n100|0|5|0|0\n110|0|1\n120|0|0|100000\n130|0|1\n140|0|0|0|0\n"
    "200|0|100000|0|2|10|0|0|0\n210|0|1\n220|0|0|0|0\n";

// Two machines of step 1 and one job: every machine holds fewer than two jobs.
const char* const kTwoMachinesOneJob =
    "001|2|1|1\n"
    "100|0|5|0|0\n110|0|1\n120|0|0|100000\n130|0|1\n140|0|0|0|0\n"
    "100|1|5|0|0\n110|1|1\n120|1|0|100000\n130|1|1\n140|1|0|0|0\n"
    "200|0|100000|0|1|10|0|0|0\n210|0|2\n220|0|0|0|0\n220|0|0|0|1\n";

// Gives operator k priority 1 and every other operator, indices 1 to operator_count, priority 0.
void only_operator(ProcessState& state, int k) {
  for (int i = 1; i <= operator_count; ++i) state.operator_priority[i] = i == k ? 1 : 0;
}

// Compares the objective values one by one, 1 to kObjectives, naming the failing index.
void expect_same_objectives(const OBJ_VALUE& a, const OBJ_VALUE& b) {
  for (int i = 1; i <= kObjectives; ++i)
    EXPECT_EQ(a.objective(i), b.objective(i)) << "objective " << i;
}

// Sets objectives 1 to kObjectives to priority 0, so no objective separates two schedules and
// neighbours compare as ties.
void zero_objective_priorities(ProcessState& state) {
  for (int i = 1; i <= kObjectives; ++i) state.priorities.objective[i] = 0;
}

// ------------------------------------------------------------ the run log

TEST_F(RunTest, LogHeadAndTailAreWordedExactly) {
  state.run.steps = 6;
  // Each processing of events advances the clock by 7 seconds. Six steps give 6 × 7 = 42, the
  // elapsed time the expected log prints.
  ui.on_process_events = [this] { clock.advance(7); };
  // Computed before the run, because the run uses the fixture's generator.
  const OBJ_VALUE initial = start_values();
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);

  const std::string text = log();
  const int evaluated = evaluated_of(text);
  const int best_step = best_step_of(text);
  const int best_loop = best_loop_of(text);
  EXPECT_GT(evaluated, 1);
  EXPECT_GE(best_step, 0);
  EXPECT_LE(best_step, 6);
  EXPECT_GE(best_loop, 1);
  EXPECT_LE(best_loop, 20);
  // The tabu size line expects min(evaluated - 1, 150): the start is evaluated but not entered in
  // the list, and 150 is the default capacity. With, say, 61 evaluated schedules the list holds
  // 60.
  std::ostringstream expected;
  expected << "Tabu Search with _S class and do_pi.\n"
           << "Input file :" << problem.input_file_name << "\n"
           << "Machine: 11 Orders: 12 Jobs:46\n"
           << "First running: Initialize with random values\n"
           << "\n Objective values of the initialized schedule:\n"
           << values_listing(initial) << "\n"
           << "\n Elapsed time: 42 (sec)\n\n"
           << "Number of evaluated schedule: " << evaluated << "\n"
           << "best step: " << best_step << "best loop: " << best_loop << "\n"
           << "\n"
           << values_listing(published_values()) << "\n\n"
           << " size of TabuList: " << std::min(evaluated - 1, 150) << "\n"
           << "End of file.";
  EXPECT_EQ(text, expected.str());
}

// Each case pairs the seconds a run takes with how both logs print them. From 60 seconds on,
// minutes appear: 3725 = 62 × 60 + 5 gives 62 minutes and 5 seconds.
TEST_F(RunTest, ElapsedTimeFormsInTheRunAndBatchLogs) {
  struct Case {
    int64_t seconds;
    const char* tabu_line;
    const char* batch_time;
  };
  const Case cases[] = {
      {0, " Elapsed time: 0 (sec)", "0s"},
      {35, " Elapsed time: 35 (sec)", "35s"},
      {59, " Elapsed time: 59 (sec)", "59s"},
      {60, " Elapsed time: 1 (min) and 0 (sec)", "1min 0s"},
      {61, " Elapsed time: 1 (min) and 1 (sec)", "1min 1s"},
      {3725, " Elapsed time: 62 (min) and 5 (sec)", "62min 5s"},
  };
  // One step of three loops keeps each case short; the expected times show the clock moves by the
  // case's seconds over one run.
  state.run.steps = 1;
  state.run.loops_per_step = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    ui.on_process_events = [this, &c] { clock.advance(c.seconds); };
    ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
    // The tabu log prints the time on its own line between blank lines; the batch log prints it
    // between a tab and the opening bracket of the best step.
    EXPECT_NE(log().find(std::string("\n\n") + c.tabu_line + "\n\n"), std::string::npos) << log();
    ASSERT_EQ(run_batch(problem, state, ui, rng), 1);
    EXPECT_NE(log().find(std::string("\t") + c.batch_time + "\t["), std::string::npos) << log();
  }
}

// Each run kind goes twice from the same start. The problem and interface are reloaded and the
// clock is reset to kClockStart. The generator is not reseeded, since the random start depends on
// the clock's second and not on the generator's state.
TEST_F(RunTest, SameSeedAndClockGiveTheSameLogAndSchedule) {
  struct Case {
    const char* name;
    RunFunction run;
  };
  const Case cases[] = {
      {"tabu", run_tabu_search}, {"autostop", run_autostop}, {"batch", run_batch}};
  // Bounds the autostop run, which otherwise continues while it improves.
  state.run.max_steps_without_improvement = 5;
  clock.set_step(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string logs[2];
    std::vector<JobAssignment> assignments[2];
    for (int round = 0; round < 2; ++round) {
      load("busy_shop.sif");
      ui = ScriptedUi{};
      clock.set_seconds(kClockStart);
      ASSERT_EQ(c.run(problem, state, ui, rng), 1);
      logs[round] = log();
      assignments[round] = problem.J_A;
    }
    // Both the whole log and the published job assignments must repeat.
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(assignments[0], assignments[1]);
  }
}

TEST_F(RunTest, UnopenableLogMeansNoRunAndNothingPublished) {
  struct Case {
    const char* name;
    RunFunction run;
    std::vector<std::string> messages;
  };
  // Only the batch run tells the user it could not open the log; the other two return -1 silently.
  const Case cases[] = {
      {"tabu", run_tabu_search, {}},
      {"autostop", run_autostop, {}},
      {"batch", run_batch, {"File opening error! Process stopped."}},
  };
  // Both user-folder variables point where no folder can be made, so no fallback for the log is
  // possible either.
  EnvGuard xdg("XDG_DATA_HOME", "/proc/nonexistent");
  EnvGuard home("HOME", "/proc/nonexistent");
  state.log_file.clear();
  state.program_folder = dir.file("no such folder");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui = ScriptedUi{};
    const std::vector<JobAssignment> J_A = problem.J_A;
    const std::vector<CountedList> M_wload = problem.M_wload;
    // Besides returning -1, a refused run must leave the problem's tables and the process state as
    // they were, and must not process any event.
    EXPECT_EQ(c.run(problem, state, ui, rng), -1);
    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(problem.J_A, J_A);
    EXPECT_EQ(problem.M_wload, M_wload);
    EXPECT_FALSE(state.current_schedule.has_arrays());
    EXPECT_EQ(state.current_values.n_jobs, 0);
    EXPECT_TRUE(problem.first_run);
    EXPECT_EQ(ui.events_processed, 0);
  }
}

TEST_F(RunTest, UnwritableProgramFolderSendsTheLogToTheUserFolderAndSaysSoOnce) {
  // The data folder is writable, so the log falls back there under
  // vema-scheduler/__last_run__.txt.
  EnvGuard xdg("XDG_DATA_HOME", dir.file("data"));
  state.log_file.clear();
  state.program_folder = dir.file("no such folder");
  state.run.steps = 2;
  const std::string expected_path = dir.file("data") + "/vema-scheduler/__last_run__.txt";
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(expected_path), std::string::npos) << ui.messages[0];
  EXPECT_EQ(file_text(expected_path).rfind("Tabu Search with _S class and do_pi.\n", 0), 0u);
  // After the first run first_run is false, so the second run asks whether to reload; false
  // answers that question. The fallback must not be announced a second time.
  ui.answers = {false};
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  EXPECT_EQ(ui.messages.size(), 1u) << "told once";
}

// Regression: the log was truncated when a run started and written while it
// went on, so a run that failed or was killed left an empty or partial log
// in place of the previous one.
TEST_F(RunTest, TheLogIsReplacedOnlyWhenTheRunEnds) {
  // Each run kind is killed by an exception at its third processing of events. The hook checks
  // that the previous log stays in place while the run goes on.
  for (const RunFunction run : {run_tabu_search, run_autostop, run_batch}) {
    dir.write("run_log.txt", "the previous log");
    ui = ScriptedUi{};
    int steps = 0;
    ui.on_process_events = [&] {
      EXPECT_EQ(log(), "the previous log");
      if (++steps == 3) throw std::runtime_error("killed");
    };
    EXPECT_THROW(run(problem, state, ui, rng), std::runtime_error);
    EXPECT_EQ(log(), "the previous log");
    // The folder holds only the log, so a killed run leaves no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// Regression: a log that could not be written went unnoticed and the run
// ended as if all was well.
TEST_F(RunTest, ALogThatCannotBeWrittenIsReportedAndTheBestScheduleStillPublished) {
  const std::string folder = dir.file("logs");
  std::filesystem::create_directories(folder);
  state.log_file = folder + "/run_log.txt";
  state.run.steps = 3;
  // Removing the folder during the run makes the final write of the log fail.
  ui.on_process_events = [&] { std::filesystem::remove_all(folder); };
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  const std::string error =
      "cannot write '" + state.log_file + "': no such folder '" + folder + "'";
  // The error names the log path and the folder that is missing. It is kept in the status and
  // shown to the user once.
  EXPECT_EQ(state.status.log_error, error);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"The run log has not been saved: " + error});
  EXPECT_TRUE(state.current_schedule.has_arrays());
  EXPECT_FALSE(problem.first_run);
  const std::string& text = state.status.log_text;
  EXPECT_EQ(text.rfind("Tabu Search with _S class and do_pi.\n", 0), 0u);
  // 12 is the length of "End of file.", so the kept text ends with it and the whole log stays
  // available in the status.
  EXPECT_EQ(text.find("End of file."), text.size() - 12);
}

// Regression: a special file named as the log was opened and read back, so
// /dev/zero and /dev/full ran the memory out and a pipe made the run wait.
TEST_F(RunTest, ASpecialFileIsNeverTakenAsTheLog) {
  // A pipe and a socket stand in the scratch folder under the log's name; each must be refused
  // with -1 before any event is processed.
  for (const std::string& special : {dir.pipe("pipe.txt"), dir.socket("socket.txt")}) {
    SCOPED_TRACE(special);
    state.log_file = special;
    ui = ScriptedUi{};
    EXPECT_EQ(run_tabu_search(problem, state, ui, rng), -1);
    EXPECT_EQ(state.status.log_error, "cannot write '" + special + "': not a regular file");
    EXPECT_EQ(ui.events_processed, 0);
    EXPECT_TRUE(problem.first_run);
  }
}

// Regression: two runs writing the same log mixed their lines.
TEST_F(RunTest, TwoRunsSharingALogLeaveTheCompleteLogOfTheOneThatEndedLast) {
  state.run.steps = 3;
  Problem other_problem;
  load_into(other_problem, "busy_shop.sif");
  // A 3000-character input name makes the other run's log longer than this one's. Any leftover
  // tail of it would show after this run's "End of file."
  other_problem.input_file_name = std::string(3000, 'x');  // a longer log than this run's
  ProcessState other;
  other.log_file = state.log_file;
  other.run.steps = 5;
  ScriptedUi other_ui;
  FixedClock other_clock;
  Random other_rng(other_clock);
  bool ran = false;
  // The other run executes completely inside this run's first processing of events. At that point
  // the file holds exactly the other run's log.
  ui.on_process_events = [&] {
    if (ran) return;
    ran = true;
    ASSERT_EQ(run_tabu_search(other_problem, other, other_ui, other_rng), 1);
    EXPECT_EQ(log(), other.status.log_text);
  };
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  const std::string text = log();
  EXPECT_EQ(text, state.status.log_text);
  EXPECT_EQ(
      text.rfind(
          "Tabu Search with _S class and do_pi.\nInput file :" + problem.input_file_name + "\n", 0),
      0u);
  // After both runs the file holds only this run's log, from its own head to its end.
  EXPECT_EQ(text.find("End of file."), text.size() - 12);
}

// Regression: nothing bounded the memory of a run (search_memory_test.cpp
// has the sizes); one over the limit is refused before it starts.
TEST_F(RunTest, ARunOverTheMemoryLimitIsRefusedBeforeItStarts) {
  dir.write("run_log.txt", "the previous log");
  // A limit of 1000 bytes is below what the example needs, so every run kind must return
  // kRunRefused.
  state.memory_limit = 1000;
  for (const RunFunction run : {run_tabu_search, run_autostop, run_batch}) {
    ui = ScriptedUi{};
    EXPECT_EQ(run(problem, state, ui, rng), kRunRefused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("The problem is too large for this run", 0), 0u);
    // Refused before starting: no run event, no processing, the previous log kept and first_run
    // unchanged.
    EXPECT_TRUE(ui.run_events.empty());
    EXPECT_EQ(ui.events_processed, 0);
    EXPECT_EQ(log(), "the previous log");
    EXPECT_TRUE(problem.first_run);
  }
}

// ------------------------------------------------------------- the start

TEST_F(RunTest, OnlyRunsAfterTheFirstAskToReloadTheLastSchedule) {
  state.run.steps = 5;
  // A first run asks nothing and starts from random values.
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_NE(log().find("\nFirst running: Initialize with random values\n\n"), std::string::npos);
  EXPECT_FALSE(problem.first_run);
  const OBJ_VALUE first_best = published_values();

  ui.answers = {true};
  // Answering yes reloads the schedule the first run published, so the second run's initial values
  // are the first run's best.
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  EXPECT_EQ(ui.questions,
            std::vector<std::string>{"Would You like to reload the last Sch values?"});
  EXPECT_NE(log().find("\n\nInitialize with last schedule!\n\n Objective values of the "
                       "initialized schedule:\n" +
                       values_listing(first_best)),
            std::string::npos)
      << "the second run starts from the published schedule\n"
      << log();

  ui.answers = {false};
  // Answering no starts from random values again; this run asks the question a second time.
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  EXPECT_EQ(ui.questions.size(), 2u);
  EXPECT_NE(log().find("\nInitialize with random values!\n\n"), std::string::npos);
}

// ------------------------------------------------------------- the steps

TEST_F(RunTest, OneStepTriesEveryNeighbourAndPublishesTheBetterOfStartAndStep) {
  // Capacity 0 keeps the list empty, so no neighbour is ever tabu and the
  // number of evaluated schedules shows whether the step was left early.
  state.run.steps = 1;
  state.run.loops_per_step = 40;
  state.run.tabu_size = 0;
  only_operator(state, 5);
  keep_final_status();
  const OBJ_VALUE initial = start_values();
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  const std::string text = log();
  // 41 evaluated is the start plus all 40 loops of the single step.
  EXPECT_EQ(evaluated_of(text), 41) << "step 1 is never left early";
  EXPECT_EQ(tabu_size_of(text), 0);
  // Two entries: the start and the best of step 1. The published values are the step's best when
  // it is not worse than the start, and the start otherwise.
  ASSERT_EQ(final_status.history_count, 2);
  const OBJ_VALUE& step_best = final_status.history[1];
  const bool step_wins = not_worse_than(step_best, initial, state.priorities);
  EXPECT_EQ(best_step_of(text), step_wins ? 1 : 0);
  expect_same_objectives(state.current_values, step_wins ? step_best : initial);
  expect_same_objectives(state.current_values, final_status.best_values);
}

TEST_F(RunTest, WithAllObjectivePrioritiesZeroEveryStepTakesItsFirstNeighbourAndImproves) {
  state.run.steps = 7;
  zero_objective_priorities(state);
  keep_final_status();
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  const std::string text = log();
  // With every priority zero each step keeps its first neighbour, at loop 1, and the last step, 7,
  // is the best.
  EXPECT_NE(text.find("\nbest step: 7best loop: 1\n"), std::string::npos) << text;
  EXPECT_EQ(final_status.counters.total_count[0], 7);
  EXPECT_EQ(final_status.counters.improve_count[0], 7);
  // Eight improvements and eight history entries: the start plus one for each of the seven steps.
  EXPECT_EQ(final_status.improvement_count, 8);
  ASSERT_EQ(final_status.history_count, 8);
  // The published schedule is the one whose values the run kept as best.
  expect_same_objectives(state.current_values, final_status.history[7]);
  expect_same_objectives(state.current_values, final_status.best_values);
}

TEST_F(RunTest, StepsWhoseNeighboursAreAllTabuRepeatTheLastStep) {
  // Only two schedules exist, so every neighbour after step 1 is tabu.
  load_text(kTwoJobShop);
  state.run.steps = 6;
  state.run.loops_per_step = 10;
  only_operator(state, 5);
  keep_final_status();
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  const std::string text = log();
  // Both job orders are generated in step 1; from step 2 on all are tabu.
  EXPECT_EQ(evaluated_of(text), 3);
  EXPECT_EQ(tabu_size_of(text), 2);
  EXPECT_EQ(final_status.counters.total_count[0], 6);
  EXPECT_EQ(final_status.counters.total_count[5], 6);
  // The two orders tie, so every repeated step counts as an improvement.
  EXPECT_EQ(final_status.counters.improve_count[5], 6);
  EXPECT_EQ(best_step_of(text), 6);
  ASSERT_EQ(final_status.history_count, 7);
  for (int h = 2; h <= 6; ++h) {
    EXPECT_TRUE(equal_to(final_status.history[static_cast<size_t>(h)], final_status.history[1],
                         Priorities{}));
  }
}

TEST_F(RunTest, DroppedN3NeighboursAreNeitherTabuNorEvaluated) {
  // Each machine holds fewer than two jobs, so every neighbour of operator 3 is dropped. Only the
  // start is evaluated, and the list stays empty.
  load_text(kTwoMachinesOneJob);
  state.run.steps = 4;
  only_operator(state, 3);
  keep_final_status();
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  const std::string text = log();
  EXPECT_EQ(evaluated_of(text), 1);
  EXPECT_EQ(tabu_size_of(text), 0);
  EXPECT_EQ(final_status.counters.total_count[3], 0);
}

TEST_F(RunTest, StopRequestIsConfirmedAtTheNextStep) {
  struct Case {
    bool answer;
    int steps_run;
  };
  // A yes answer ends the run after step 3. A no answer lets all 10 steps run, clears the stop
  // request and sends one resumed event.
  for (const Case c : {Case{true, 3}, Case{false, 10}}) {
    SCOPED_TRACE(c.answer ? "Yes" : "No");
    load("busy_shop.sif");
    ui = ScriptedUi{};
    // The process state is reset per case, so the earlier case's answers and stop request do not
    // carry over.
    state = ProcessState{};
    state.log_file = dir.file("run_log.txt");
    state.run.steps = 10;
    state.run.loops_per_step = 10;
    ui.answers = {c.answer};
    at_step(3, [this] { state.stop_requested = true; });
    keep_final_status();
    ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Do You really want to stop the process?"});
    EXPECT_EQ(ui.events_processed, c.steps_run);
    EXPECT_EQ(final_status.history_count, c.steps_run + 1);
    EXPECT_EQ(ui.messages,
              c.answer ? std::vector<std::string>{"Process stopped!"} : std::vector<std::string>{});
    EXPECT_EQ(std::count(ui.run_events.begin(), ui.run_events.end(), RunEvent::kResumed),
              c.answer ? 0 : 1);
    if (!c.answer) {
      EXPECT_FALSE(state.stop_requested);
    }
    // The log is complete and the best schedule is published either way.
    const std::string text = log();
    EXPECT_NE(text.find("\n size of TabuList: "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 13), "\nEnd of file.");
    EXPECT_NE(text.find(values_listing(published_values()) + "\n\n size of TabuList"),
              std::string::npos);
    ASSERT_TRUE(state.current_schedule.has_arrays());
    // Rebuilds the published tables into a solution, to check they form a valid schedule.
    SearchSolution published(problem.N_Order, problem.N_Job, problem.N_Machine, problem.J_A,
                             problem.M_wload);
    EXPECT_TRUE(testing::solution_invariants(published, problem));
    EXPECT_FALSE(problem.first_run);
  }
}

// Regression: with one removal per addition a lowered capacity was never reached.
TEST_F(RunTest, LoweringTheTabuSizeShrinksTheListByOnePerAddition) {
  // Objective priorities 0: no step is left early, so additions are easy to
  // count from the evaluated schedules. The list reaches 150 in two steps.
  zero_objective_priorities(state);
  only_operator(state, 5);
  state.run.loops_per_step = 100;
  struct Outcome {
    int evaluated, size;
  };
  // Runs the given number of steps at capacity size and switches the capacity to new_size at step
  // 3. It returns the evaluated count and the final list size.
  auto run = [this](int steps, int size, int new_size) {
    load("busy_shop.sif");
    ui = ScriptedUi{};
    state.run.steps = steps;
    state.run.tabu_size = size;
    at_step(3, [this, new_size] { state.run.tabu_size = new_size; });
    EXPECT_EQ(run_tabu_search(problem, state, ui, rng), 1);
    const std::string text = log();
    return Outcome{evaluated_of(text), tabu_size_of(text)};
  };
  const Outcome two = run(2, 150, 150);
  ASSERT_EQ(two.size, 150);
  const Outcome lowered = run(3, 150, 10);
  // The schedules evaluated in step 3 are the additions made after the capacity was lowered. Each
  // addition shrinks the list by one: with 60 additions the list ends at 150 - 60 = 90.
  const int added = lowered.evaluated - two.evaluated;
  ASSERT_GT(added, 50);
  EXPECT_EQ(lowered.size, 150 - added);
  // A fourth step has enough additions to reach 10, and the list stops there.
  EXPECT_EQ(run(4, 150, 10).size, 10) << "down to the new capacity and no further";

  const Outcome small = run(2, 10, 10);
  ASSERT_EQ(small.size, 10);
  const Outcome raised = run(3, 10, 150);
  // Raised, the list grows by one per addition up to the new capacity of 150.
  EXPECT_EQ(raised.size, std::min(150, 10 + raised.evaluated - small.evaluated));
}

TEST_F(RunTest, RaisingTheLoopsLengthensTheStepsFromTheNextOne) {
  // Objective priorities 0 and capacity 0: each step evaluates all its loops.
  zero_objective_priorities(state);
  only_operator(state, 5);
  state.run.tabu_size = 0;
  state.run.steps = 4;
  state.run.loops_per_step = 10;
  at_step(3, [this] { state.run.loops_per_step = 25; });
  ASSERT_EQ(run_tabu_search(problem, state, ui, rng), 1);
  // 1 start + 10 + 10 for steps 1 and 2, then 25 + 25 for steps 3 and 4: 71 evaluated.
  EXPECT_EQ(evaluated_of(log()), 1 + 10 + 10 + 25 + 25);
}

// ------------------------------------------------------------- autostop

TEST_F(RunTest, AutostopEndsAfterMaxStepsWithoutImprovement) {
  zero_objective_priorities(state);  // ties only: nothing ever improves
  state.run.steps = 50;
  // Ties never count as improvements here. With a limit of 1 the run ends at its second processing
  // of events, and its best step stays 0.
  state.run.max_steps_without_improvement = 1;
  ASSERT_EQ(run_autostop(problem, state, ui, rng), 1);
  EXPECT_EQ(ui.events_processed, 2);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"AutoStop: The result have not been improved!"});
  const std::string text = log();
  EXPECT_EQ(text.rfind("Tabu Search with AUTOSTOP.\n", 0), 0u);
  EXPECT_EQ(best_step_of(text), 0);
  EXPECT_EQ(text.substr(text.size() - 12), "End of file.");
}

TEST_F(RunTest, AutostopCountsFromTheLastImprovement) {
  state.run.steps = 2000;
  state.run.max_steps_without_improvement = 3;
  ASSERT_EQ(run_autostop(problem, state, ui, rng), 1);
  const int best_step = best_step_of(log());
  EXPECT_GT(best_step, 0) << "a random start of the example improves";
  // After the last improvement the run processes three more steps without one, plus one further
  // processing, before it stops.
  EXPECT_EQ(ui.events_processed, best_step + 3 + 1);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"AutoStop: The result have not been improved!"});
}

// ------------------------------------------------------- the quiet search

class OneSearchTest : public RunTest {
 protected:
  // A fresh generator on the fixture's clock with kSeed gives the same start on each call, so
  // searches can be compared from it.
  SearchSolution start() {
    Random r(clock);
    r.set_fixed_seed(kSeed);
    SearchSolution s(problem.N_Order, problem.N_Job, problem.N_Machine);
    s.random_assignment(problem, r);
    return s;
  }
  // Passes the arguments to run_one_search in the order steps, loops, min_loop, max_less.
  OneSearchResult search(SearchSolution& s, int steps, int loops, int min_loop, int max_less) {
    return run_one_search(steps, loops, min_loop, max_less, s, problem, state, ui, rng);
  }
};

TEST_F(OneSearchTest, MinLoopOneMayLeaveTheFirstStepEarlyMinLoopFiveMayNot) {
  SearchSolution a = start();
  // With min_loop 1 a step may end at its first improving neighbour.
  const OneSearchResult left = search(a, 1, 100, 1, 20);
  ASSERT_LT(left.best_loop, 50) << "a random start improves within the first neighbours";
  // Having left at best_loop, a shorter step reaches the same result.
  SearchSolution b = start();
  // With 50 loops, the same first neighbours come, so the step ends at the same loop with the same
  // tables.
  const OneSearchResult shorter = search(b, 1, 50, 1, 20);
  EXPECT_EQ(shorter.best_loop, left.best_loop);
  EXPECT_EQ(testing::tables_of(a), testing::tables_of(b));
  // With min_loop 5 the same neighbours come, but the step goes on past them.
  SearchSolution c = start();
  // With min_loop 5 the step goes past that loop, and its result is not worse than the early one.
  const OneSearchResult stayed = search(c, 1, 100, 5, 20);
  EXPECT_GT(stayed.best_loop, left.best_loop);
  OBJ_VALUE va, vc;
  a.compute_objectives(va, problem);
  c.compute_objectives(vc, problem);
  EXPECT_TRUE(not_worse_than(vc, va, state.priorities));
}

TEST_F(OneSearchTest, EndsWithoutImprovementAndLeavesTheBestEvaluated) {
  zero_objective_priorities(state);
  SearchSolution s = start();
  // Each processing advances the clock by 2 seconds. max_less 4 gives five processings without
  // improvement, so the elapsed time is 5 × 2 = 10.
  ui.on_process_events = [this] { clock.advance(2); };
  const OneSearchResult r = search(s, 100, 10, 10, 4);
  EXPECT_EQ(ui.events_processed, 5);
  EXPECT_EQ(r.best_step, 0);
  EXPECT_EQ(r.elapsed, 10.0);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(testing::solution_invariants(s, problem));

  state.priorities = Priorities{};
  SearchSolution t = start();
  search(t, 20, 10, 10, 20);
  OBJ_VALUE left, again;
  t.compute_objectives(left, problem);
  // The search leaves its solution evaluated, so evaluating again changes no objective value.
  t.evaluate(problem);
  t.compute_objectives(again, problem);
  for (int i = 1; i <= kObjectives; ++i) EXPECT_EQ(left.objective(i), again.objective(i)) << i;
}

TEST_F(OneSearchTest, StopRequestEndsTheSearchWithoutAsking) {
  SearchSolution s = start();
  // The quiet search ends at the stop request without asking and reports that batch scheduling
  // stopped.
  at_step(2, [this] { state.stop_requested = true; });
  search(s, 10, 10, 10, 20);
  EXPECT_EQ(ui.events_processed, 2);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Batch Scheduling Process stopped!"});
}

// ------------------------------------------------------------- batch mode

TEST_F(RunTest, BatchLogHasItsHeadAndOneInitAndOneSearchLine) {
  state.run.steps = 20;
  state.run.loops_per_step = 10;
  // Index 0 of the operator priorities is unused; N1 to N5 print indices 1 to 5.
  state.operator_priority = {1, 2, 0, 3, 1, 5, 2, 0, 0};
  state.priorities.objective = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0};
  const OBJ_VALUE initial = start_values();
  ASSERT_EQ(run_batch(problem, state, ui, rng), 1);
  const std::vector<std::string> lines = split(log(), '\n');
  // The 12 lines are the 9 head lines, one init line, one search line and "End of file."
  ASSERT_EQ(lines.size(), 12u) << log();
  EXPECT_EQ(lines[0], "Tabu Search in bacth mode.");
  EXPECT_EQ(lines[1], " Input file :" + problem.input_file_name);
  EXPECT_EQ(lines[2], "Prob_Sizes: \tMachine:11\tOrders:12\tJobs:46\tSetup_Types:3");
  EXPECT_EQ(lines[3], "First running: Initialize with random values");
  EXPECT_EQ(lines[4],
            "Search_Pars:  \tmaxSTEP:20\tmaxLOOP:10\tminLOOP:10\tmaxImpless:20\tmaxTABU:150");
  EXPECT_EQ(lines[5], "Nx_op_pri:\tN1: 2\tN2: 0\tN3: 3\tN4: 1\tN5: 5");
  EXPECT_EQ(lines[6], "ObjF:\tLOrder\tLJob\tsumT\tmaxT\tSet\tmaxC\tRunT\tBStep");
  EXPECT_EQ(lines[7], "ObjPri:\t1\t2\t3\t4\t5\t6");
  EXPECT_EQ(lines[8], "\t------\t------\t------\t------\t------\t------");
  auto six = [](const OBJ_VALUE& v) {
    std::ostringstream out;
    out << '\t' << v.n_of_Late_Orders << '\t' << v.n_of_Late_Jobs << '\t' << v.sumTardiness << '\t'
        << v.max_Tardiness << '\t' << v.n_of_Setup << '\t' << v.Completion_Time;
    return out.str();
  };
  EXPECT_EQ(lines[9], "init" + six(initial));
  // The search line has 9 tab-separated fields: "search", the six objectives, the run time and the
  // best step in brackets. The best step is at most the 20 steps run.
  const std::vector<std::string> search = split(lines[10], '\t');
  ASSERT_EQ(search.size(), 9u) << lines[10];
  EXPECT_EQ(lines[10].rfind("search" + six(state.current_values) + "\t", 0), 0u) << lines[10];
  EXPECT_TRUE(std::regex_match(search[7], std::regex("[0-9]+s|[0-9]+min [0-9]+s"))) << search[7];
  EXPECT_TRUE(std::regex_match(search[8], std::regex("\\[[0-9]+\\]"))) << search[8];
  EXPECT_LE(std::atoi(search[8].c_str() + 1), 20);
  EXPECT_EQ(lines[11], "End of file.");
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_FALSE(problem.first_run);
  EXPECT_TRUE(state.current_schedule.has_arrays());
}

TEST_F(RunTest, BatchStopEndsTheSearchAndStillCompletesTheLog) {
  state.run.steps = 50;
  // A stop request in batch mode ends the search at step 2 without asking. The log still gets its
  // search line and its end, and the best schedule is published.
  at_step(2, [this] { state.stop_requested = true; });
  ASSERT_EQ(run_batch(problem, state, ui, rng), 1);
  EXPECT_EQ(ui.events_processed, 2);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Batch Scheduling Process stopped!"});
  const std::string text = log();
  EXPECT_NE(text.find("\nsearch\t"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 13), "\nEnd of file.");
  EXPECT_TRUE(state.current_schedule.has_arrays());
}

}  // namespace
}  // namespace vema
