// Shop snapshots, loading a released schedule, modifying the environment,
// freezing, the freeze-aware timing and the initial state.
#include "reschedule/shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "problem/environment_edits.h"
#include "reschedule/frozen_operators.h"
#include "reschedule/reschedule_fixture.h"
#include "reschedule/reschedule_search.h"
#include "reschedule/rescheduler.h"
#include "schedule/timing.h"
#include "scripted_ui.h"
#include "search/operators.h"
#include "search/process_state.h"

namespace vema {
namespace {

using testing::arrays_equal;
using testing::jobs_equal;
using testing::machines_equal;
using testing::no_jobs;
using testing::no_sequences;
using testing::orders_equal;
using testing::put_sequence;
using testing::same_schedule;
using testing::same_timing;
using testing::ScriptedUi;
using testing::TempDir;

// ------------------------------------------------------------------ helpers

// One machine for every group (two in group 1), each with speed 10 (machine
// 2: 5), one interval [0, 10000] and one setup type without setup time.
// Order 1 (jobs 1, 2) runs through steps 1..4 with every machine allowed,
// job size 40; order 2 (job 3) is step 1 only, on machines 1 and 2, size 10.
std::string all_groups_text() {
  // Builds the problem file line by line: a header line, then per machine a group of records, then
  // order 0 with its machine lines and order 1 with two machine lines.
  std::string t = "001|11|2|1\n";
  // Each pair is written both into machine record id and into an order-0 line below, so changing
  // an entry changes both places at once.
  const int steps[11][2] = {{0, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 1},
                            {1, 2}, {2, 3}, {0, 2}, {1, 3}, {0, 3}};
  // Ids in the text are 0-based, so id k describes machine k+1; id 1 gets speed 5, which is
  // machine 2 in the comment above.
  for (int id = 0; id < 11; ++id) {
    const std::string i = std::to_string(id);
    t += "100|" + i + "|" + (id == 1 ? "5" : "10") + "|" + std::to_string(steps[id][0]) + "|" +
         std::to_string(steps[id][1]) + "\n";
    t += "110|" + i + "|1\n120|" + i + "|0|10000\n130|" + i + "|1\n140|" + i + "|0|0|0\n";
  }
  // Order 0 lists all 11 machine ids in the loop that follows, which is why every machine is
  // allowed for jobs 1 and 2.
  t += "200|0|5000|0|2|40|0|3|0\n210|0|11\n";
  for (int id = 0; id < 11; ++id) {
    t += "220|0|" + std::to_string(steps[id][0]) + "|" + std::to_string(steps[id][1]) + "|" +
         std::to_string(id) + "\n";
  }
  // Order 1 lists only ids 0 and 1, so job 3 can run on machines 1 and 2 only; the test that moves
  // job 3 relies on machine 2 being allowed.
  t += "200|1|5000|0|1|10|0|0|0\n210|1|2\n220|1|0|0|0\n220|1|0|0|1\n";
  return t;
}

// The reference plan on that problem: job 1 on route 1 (groups 1, 2, 3, 4)
// over machines 1, 3, 4, 5 (times 0-4, 4-8, 8-12, 12-16); job 2 on route 8
// (group 10) on machine 11 (0-4); job 3 on machine 1 after job 1 (4-5).
struct AllGroups {
  Problem problem = testing::problem_from_text(all_groups_text());
  // Both containers are 1-based and sized for 3 jobs and 11 machines, matching the problem text.
  std::vector<JobAssignment> J_A = no_jobs(3);
  std::vector<CountedList> M_wload = no_sequences(11, 3);

  AllGroups() {
    // The first entry is the route and the following entries are the machines of its steps in
    // order; unused steps are 0.
    J_A[1] = {1, 1, 3, 4, 5};
    J_A[2] = {8, 11, 0, 0, 0};
    // Job 3 keeps route 23 here and in the moved solution further down; only its machine changes.
    J_A[3] = {23, 1, 0, 0, 0};
    // Machine 1 runs job 1 before job 3, so job 3 waits for job 1's first step (0-4) and starts at
    // 4.
    put_sequence(M_wload, 1, {1, 3});
    put_sequence(M_wload, 3, {1});
    put_sequence(M_wload, 4, {1});
    put_sequence(M_wload, 5, {1});
    put_sequence(M_wload, 11, {2});
  }
  SearchSolution reference() {
    // The counts are orders, jobs and machines, in the same order build_from_assignment takes them
    // further down; evaluate fills the timing records the freezing tests assert on.
    SearchSolution r(2, 3, 11, J_A, M_wload);
    r.evaluate(problem);
    return r;
  }
};

// A loaded rescheduler on a released random schedule of busy_shop.
struct Loaded {
  TempDir dir;
  Problem problem;
  ProcessState state;
  ScriptedUi ui;
  Rescheduler rescheduler;
  std::string path;

  // released_example writes a released schedule of busy_shop made with the given seed, so each
  // seed gives a different but repeatable schedule.
  explicit Loaded(uint64_t seed = 5) {
    path = testing::released_example(dir, "busy_shop.sif", seed);
    // load_file returns 1 on success; EXPECT rather than ASSERT lets the test body report its own
    // failures too.
    EXPECT_EQ(rescheduler.load_file(problem, state, ui, path), 1);
  }
};

// ---------------------------------------------------------------- snapshots

TEST(ShopSnapshot, CopyIsDeepAndIndependent) {
  Loaded l;
  // Give the jobs FREEZE_JOBs so that the copy has them to copy.
  const SearchSolution r =
      l.rescheduler.prepare_initial_state(l.problem, l.state, FreezeOrder::kModifyThenFreeze, 200);
  // capture copies the shop arrays, schedule and values into the snapshot at this moment; later
  // edits to the problem do not reach it.
  SHOP shop;
  shop.capture(l.problem.N_SetupType, l.problem.Orders, l.problem.Jobs, l.problem.Machines,
               l.state.current_schedule, l.state.current_values);
  // The copy constructor is the subject here: every later check compares the copy with the
  // original after the original changes.
  const SHOP copy(shop);
  EXPECT_EQ(copy.n_setup_types, shop.n_setup_types);
  EXPECT_TRUE(arrays_equal(copy.orders, shop.orders, shop.n_orders(), orders_equal));
  EXPECT_TRUE(arrays_equal(copy.jobs, shop.jobs, shop.n_jobs(), jobs_equal));
  EXPECT_TRUE(arrays_equal(copy.machines, shop.machines, shop.n_machines(), machines_equal));
  EXPECT_TRUE(same_schedule(copy.sch, shop.sch));
  for (int i = 1; i <= kObjectives; ++i)
    EXPECT_EQ(copy.values.objective(i), shop.values.objective(i));

  // Changing the original leaves the copy alone.
  ASSERT_NE(shop.jobs[1].freeze, nullptr);
  // Different FREEZE_JOB addresses show the copy allocated its own freeze records instead of
  // sharing the unique pointers' targets.
  EXPECT_NE(shop.jobs[1].freeze.get(), copy.jobs[1].freeze.get());
  shop.jobs[1].freeze->feasible_routes[0] = 0;
  shop.machines[1].calendar[1].ET += 1;
  shop.orders[1].allowed_machines[1].push_back(99);
  // The job is read before the schedule is cleared; 0 marks an empty machine 1, and the final
  // check is skipped then.
  const int job = shop.sch.machine_first[1] != nullptr ? shop.sch.machine_first[1]->job : 0;
  shop.sch = SCH{};
  EXPECT_FALSE(jobs_equal(shop.jobs[1], copy.jobs[1]));
  EXPECT_FALSE(machines_equal(shop.machines[1], copy.machines[1]));
  // The copy still matching the live problem proves two things: the copy did not see the edits,
  // and the captured original did not alias the problem arrays.
  EXPECT_TRUE(arrays_equal(copy.jobs, l.problem.Jobs, copy.n_jobs(), jobs_equal));
  EXPECT_TRUE(arrays_equal(copy.machines, l.problem.Machines, copy.n_machines(), machines_equal));
  EXPECT_TRUE(arrays_equal(copy.orders, l.problem.Orders, copy.n_orders(), orders_equal));
  if (job != 0) {
    EXPECT_EQ(copy.sch.machine_first[1]->job, job);
  }
}

TEST(ShopSnapshot, RestoreBringsBackWhatWasCaptured) {
  Loaded l;
  Problem& p = l.problem;
  SHOP shop;
  shop.capture(p.N_SetupType, p.Orders, p.Jobs, p.Machines, l.state.current_schedule,
               l.state.current_values);
  // A full copy of the problem taken after capture is the reference that restore has to reproduce.
  const Problem before = p;
  const SCH schedule_before = l.state.current_schedule;

  // Change everything restore must undo.
  p.Machines[2].Speed = 1;
  // calendar_add returns 1 when the interval was added; the assert keeps the test from passing
  // with an unchanged calendar.
  ASSERT_EQ(calendar_add(p.Machines[2], 30000, 31000), 1);
  p.Machines[3].frozen_tasks = 2;
  p.Orders[4].CST += 7;
  p.Orders[4].frozen = 1;
  p.Jobs[5].frozen_steps = 1;
  p.Jobs[5].freeze = std::make_unique<FREEZE_JOB>();
  // A random schedule with another seed replaces the current one; the next assert guards against
  // it matching by chance, which would make the restore check meaningless.
  l.state.current_schedule = testing::random_schedule(p, 99);
  ASSERT_FALSE(same_schedule(l.state.current_schedule, schedule_before));

  // restore writes the snapshot back into the given arrays and schedule; the setup-type count is
  // not passed, so only these four are restored.
  shop.restore(p.Orders, p.Jobs, p.Machines, l.state.current_schedule);
  EXPECT_TRUE(arrays_equal(p.Machines, before.Machines, p.N_Machine, machines_equal));
  EXPECT_TRUE(arrays_equal(p.Orders, before.Orders, p.N_Order, orders_equal));
  EXPECT_TRUE(arrays_equal(p.Jobs, before.Jobs, p.N_Job, jobs_equal));
  EXPECT_TRUE(same_schedule(l.state.current_schedule, schedule_before));

  // destroy empties all arrays and releases the schedule's arrays, leaving the snapshot reusable
  // only through another capture.
  shop.destroy();
  EXPECT_TRUE(shop.orders.empty() && shop.jobs.empty() && shop.machines.empty());
  EXPECT_FALSE(shop.sch.has_arrays());
}

// ------------------------------------------------------------------ loading

TEST(RescheduleLoad, ReadsShopAndReleasedScheduleIntoBothSnapshots) {
  TempDir dir;
  const Problem original = testing::example_problem("busy_shop.sif");
  // Seed 21 gives a fixed random schedule, which is written out as a released schedule file
  // together with the shop data.
  const SCH released = testing::random_schedule(original, 21);
  const std::string path = dir.file("plan.rsf");
  ASSERT_EQ(write_released_schedule_file(path, released, original), kFileDone);

  Problem p;
  ProcessState state;
  ScriptedUi ui;
  Rescheduler r;
  ASSERT_EQ(r.load_file(p, state, ui, path), 1);
  // A successful load reports exactly these two messages, the input read first and the schedule
  // second.
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{"Input data reading OK!", "Released Schedule loading ok!"}));
  ASSERT_TRUE(r.loaded());
  // A freshly loaded problem is marked as a first run and remembers the loaded path as its input
  // file.
  EXPECT_TRUE(p.first_run);
  EXPECT_EQ(p.input_file_name, path);

  // The released snapshot holds the shop data and the schedule as released,
  // timed and evaluated with its own records.
  const SHOP& rel = *r.released_shop();
  EXPECT_TRUE(same_schedule(rel.sch, released));
  // (A released file lists every setup time, so its records are compared
  // with the file read as input.)
  const Problem as_input = testing::problem_from_file(path);
  EXPECT_TRUE(arrays_equal(rel.machines, as_input.Machines, p.N_Machine, machines_equal));
  EXPECT_EQ(rel.n_setup_types, original.N_SetupType);
  Problem check = as_input;
  SCH timed = released;
  // Timing and evaluating a copy of the released schedule on that problem writes job and order
  // times into check, which the snapshot must match.
  evaluate(timed, check);
  OBJ_VALUE expected;
  compute_objectives(timed, expected, check);
  // The evaluation wrote the snapshot's own job and order times.
  EXPECT_TRUE(arrays_equal(rel.orders, check.Orders, p.N_Order, orders_equal));
  EXPECT_TRUE(arrays_equal(rel.jobs, check.Jobs, p.N_Job, jobs_equal));
  for (int i = 1; i <= kObjectives; ++i) {
    EXPECT_EQ(rel.values.objective(i), expected.objective(i)) << "objective " << i;
    // Both the snapshot's values and the current values published to the process state must equal
    // the recomputed objectives.
    EXPECT_EQ(state.current_values.objective(i), expected.objective(i)) << "objective " << i;
  }
  // The published values carry the job count of the loaded problem.
  EXPECT_EQ(state.current_values.n_jobs, p.N_Job);
  EXPECT_TRUE(same_schedule(state.current_schedule, released));

  // The modified snapshot starts as an independent copy of the released one.
  const SHOP& mod = *r.modified_shop();
  // Separate addresses show the modified snapshot has its own storage rather than pointing into
  // the released one.
  EXPECT_NE(&mod.machines[1], &rel.machines[1]);
  EXPECT_TRUE(arrays_equal(mod.machines, rel.machines, rel.n_machines(), machines_equal));
  EXPECT_TRUE(arrays_equal(mod.orders, rel.orders, rel.n_orders(), orders_equal));
  EXPECT_TRUE(arrays_equal(mod.jobs, rel.jobs, rel.n_jobs(), jobs_equal));
  EXPECT_TRUE(same_schedule(mod.sch, rel.sch));
}

TEST(RescheduleLoad, OpenDialogAndCancel) {
  Problem p;
  ProcessState state;
  ScriptedUi ui;
  Rescheduler r;
  // The scripted UI has no path queued, so the open dialog returns cancelled and nothing is loaded
  // or reported.
  EXPECT_EQ(r.load(p, state, ui, "/opt/vema"), kLoadCancelled);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].filter, "Released schedule files (*.rsf)|*.rsf;*.RSF");
  // The initial folder given to load is passed through to the dialog unchanged, with no file name
  // preset.
  EXPECT_EQ(ui.dialogs[0].initial_folder, "/opt/vema");
  EXPECT_EQ(ui.dialogs[0].file_name, "");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(r.loaded());

  TempDir dir;
  // Queueing a path makes the next dialog return it, so the same load call now succeeds.
  ui.paths.push_back(testing::released_example(dir, "busy_shop.sif", 4));
  EXPECT_EQ(r.load(p, state, ui, "/opt/vema"), 1);
  EXPECT_TRUE(r.loaded());
}

TEST(RescheduleLoad, UnreadableScheduleFailsAfterTheShopWasRead) {
  TempDir dir;
  const std::string good = testing::released_example(dir, "busy_shop.sif", 4);
  std::string text = testing::file_text(good);
  // Job 1 gets route 27, which does not exist.
  const size_t at = text.find("\n4|1|");
  ASSERT_NE(at, std::string::npos);
  // The five matched characters are kept and a field is inserted after them, shifting the rest of
  // the line right by one field.
  text.replace(at, 5, "\n4|1|27|");
  const std::string bad = dir.write("bad.rsf", text);

  Problem p;
  ProcessState state;
  ScriptedUi ui;
  Rescheduler r;
  // Loading a good file first gives the rescheduler state that the failed load must clear.
  ASSERT_EQ(r.load_file(p, state, ui, good), 1);
  std::string error;
  // The failing load returns 0 and fills the optional error string.
  EXPECT_EQ(r.load_file(p, state, ui, bad, &error), 0);
  EXPECT_FALSE(error.empty());
  // Only the input-reading message appears, showing that the shop part of the file was read before
  // the schedule failed.
  EXPECT_EQ(ui.messages.back(), "Input data reading OK!");
  EXPECT_FALSE(r.loaded());
  // The new problem stays loaded, the current schedule is empty and the
  // released snapshot holds only its (empty) schedule.
  EXPECT_TRUE(p.loaded());
  EXPECT_EQ(p.input_file_name, bad);
  // After the failure there is no modified snapshot, and the released snapshot exists but holds no
  // shop arrays.
  EXPECT_EQ(r.modified_shop(), nullptr);
  ASSERT_NE(r.released_shop(), nullptr);
  EXPECT_TRUE(r.released_shop()->orders.empty());
  // Every job of the new problem has route 0, so the current schedule is empty rather than left
  // over from the good file.
  for (int j = 1; j <= p.N_Job; ++j) EXPECT_EQ(state.current_schedule.job_route[j], 0);
}

TEST(RescheduleLoad, SecondLoadLeavesNothingOfTheFirst) {
  Loaded l(8);
  // A speed change and a freeze at 300 put state into the problem, the snapshots and the jobs'
  // freeze records before reloading.
  l.rescheduler.modify_environment(l.problem, l.state, [](Problem& p) { p.Machines[1].Speed = 1; });
  l.rescheduler.prepare_initial_state(l.problem, l.state, kDefaultFreezeOrder, 300);
  ASSERT_EQ(l.rescheduler.load_file(l.problem, l.state, l.ui, l.path), 1);
  const SHOP& rel = *l.rescheduler.released_shop();
  const SHOP& mod = *l.rescheduler.modified_shop();
  const Problem fresh = testing::problem_from_file(l.path);
  EXPECT_TRUE(arrays_equal(mod.machines, fresh.Machines, fresh.N_Machine, machines_equal));
  // Both the modified snapshot and the live problem are back to the file's machines, so the speed
  // change did not survive.
  EXPECT_TRUE(arrays_equal(l.problem.Machines, fresh.Machines, fresh.N_Machine, machines_equal));
  EXPECT_TRUE(arrays_equal(mod.jobs, rel.jobs, rel.n_jobs(), jobs_equal));
  for (int j = 1; j <= l.problem.N_Job; ++j) {
    // Reloading clears the freeze records and frozen step counts set by prepare_initial_state.
    EXPECT_EQ(l.problem.Jobs[j].freeze, nullptr);
    EXPECT_EQ(l.problem.Jobs[j].frozen_steps, 0);
  }
}

// -------------------------------------------------------------- environment

TEST(EnvironmentModification, ActionsCheckAndReportLikeTheInputDataWindow) {
  MACHINE base;
  base.ID = 1;
  base.Speed = 10;
  base.N_Cal = 1;
  // Calendars are 1-based: index 0 is an empty placeholder and N_Cal counts the intervals from
  // index 1.
  base.calendar = {CAL_INTERVAL{}, CAL_INTERVAL{0, 100}};
  MACHINE wide = base;
  wide.calendar[1].ET = 500;
  MACHINE two = base;
  // two ends up with [0, 100] and [200, 300], giving the deletion cases two intervals to choose
  // from.
  ASSERT_EQ(calendar_add(two, 200, 300), 1);
  MACHINE later = base;  // available from 200 only
  // later has a single interval that starts at 200, so an interval added at 0 must go in front of
  // it.
  later.calendar[1] = CAL_INTERVAL{200, 300};
  ORDER order;
  order.ID = 1;
  order.CST = 100;
  // The order's window [100, 700] bounds the start and end edits: a start must stay below 700 and
  // an end above 100.
  order.CET = 700;

  using Action = std::function<EditResult(MACHINE&, ORDER&, UserInterface&)>;
  using Check = std::function<void(const MACHINE&, const ORDER&)>;
  const std::string speed_range =
      " The value of the speed field is out of the range! It must be in [1 - 1000].";
  const std::string start_range =
      " The value of the start time field is out of the range! It must be in [0 - 32000].";
  const std::string end_range =
      " The value of the end time field is out of the range! It must be in [0 - 32000].";
  const std::string missing = " Missing integer value(s)!";
  const std::string overlap = "Availability time intervals can not be overlapped!";
  const std::string length = "Length of an availability time interval can not be zero or smaller!";
  const std::string none_selected = "There is no selected item!";
  const std::string only_one = "Machine has only one calendar element. It can not be deleted!";
  const std::string start_order =
      " The Constraint Start Time has to be smaller then Constraint End Time.";
  const std::string end_order =
      " The Constraint End Time has to be larger than Constraint Start Time.";
  // Each helper wraps one edit with its argument into an Action, so every case can run through the
  // same loop; an empty optional stands for an empty input field.
  const auto speed = [](std::optional<int> v) -> Action {
    return [v](MACHINE& m, ORDER&, UserInterface& ui) { return set_machine_speed(m, v, ui); };
  };
  const auto add = [](std::optional<int> s, std::optional<int> e) -> Action {
    return [s, e](MACHINE& m, ORDER&, UserInterface& ui) {
      return add_calendar_interval(m, s, e, ui);
    };
  };
  const auto del = [](std::optional<int> k) -> Action {
    return
        [k](MACHINE& m, ORDER&, UserInterface& ui) { return delete_calendar_interval(m, k, ui); };
  };
  const auto start = [](std::optional<int> v) -> Action {
    return [v](MACHINE&, ORDER& o, UserInterface& ui) { return set_order_start(o, v, ui); };
  };
  const auto end = [](std::optional<int> v) -> Action {
    return [v](MACHINE&, ORDER& o, UserInterface& ui) { return set_order_end(o, v, ui); };
  };
  using R = EditResult;
  // A case with an empty message is expected to be accepted and must supply check; refused cases
  // use nullptr, which the loop never calls.
  struct Case {
    const char* name;
    MACHINE machine;
    Action action;
    std::string message;  // empty: accepted
    EditResult result;
    Check check;
  };
  // kOutOfRange marks missing or out-of-range input and kRefused a value in range that breaks a
  // calendar or window rule; speed is accepted only in [1, 1000], so 0 and 1001 fail and both ends
  // pass.
  const std::vector<Case> cases = {
      {"empty speed", base, speed(std::nullopt), speed_range, R::kOutOfRange, nullptr},
      {"speed 0", base, speed(0), speed_range, R::kOutOfRange, nullptr},
      {"speed 1001", base, speed(1001), speed_range, R::kOutOfRange, nullptr},
      {"speed 1000", base, speed(1000), "", R::kDone,
       [](const MACHINE& m, const ORDER&) { EXPECT_EQ(m.Speed, 1000); }},
      {"speed 1", base, speed(1), "", R::kDone,
       [](const MACHINE& m, const ORDER&) { EXPECT_EQ(m.Speed, 1); }},
      {"add without start", base, add(std::nullopt, 200), missing, R::kOutOfRange, nullptr},
      {"add without end", base, add(300, std::nullopt), missing, R::kOutOfRange, nullptr},
      {"add end outside the edit's range", base, add(300, 32001), missing, R::kOutOfRange, nullptr},
      {"add meeting [0, 100]", base, add(100, 200), overlap, R::kRefused, nullptr},
      {"add inside [0, 500]", wide, add(100, 200), overlap, R::kRefused, nullptr},
      {"add of zero length", base, add(300, 300), length, R::kRefused, nullptr},
      {"add of negative length", base, add(400, 300), length, R::kRefused, nullptr},
      {"add from 0 before the calendar", later, add(0, 50), "", R::kDone,
       [](const MACHINE& m, const ORDER&) {
         ASSERT_EQ(m.N_Cal, 2);
         EXPECT_EQ(m.calendar[1].ST, 0);
         EXPECT_EQ(m.calendar[1].ET, 50);
       }},
      {"add up to the edit's largest end", base, add(31000, 32000), "", R::kDone,
       [](const MACHINE& m, const ORDER&) { EXPECT_EQ(m.calendar[2].ET, 32000); }},
      {"add after the calendar", base, add(150, 250), "", R::kDone,
       [](const MACHINE& m, const ORDER&) {
         ASSERT_EQ(m.N_Cal, 2);
         EXPECT_EQ(m.calendar[2].ST, 150);
         EXPECT_EQ(m.calendar[2].ET, 250);
       }},
      {"delete without selection", two, del(std::nullopt), none_selected, R::kOutOfRange, nullptr},
      {"delete past the list", two, del(3), none_selected, R::kOutOfRange, nullptr},
      {"delete the only interval", base, del(1), only_one, R::kRefused, nullptr},
      {"delete the first of two", two, del(1), "", R::kDone,
       [](const MACHINE& m, const ORDER&) {
         ASSERT_EQ(m.N_Cal, 1);
         EXPECT_EQ(m.calendar[1].ST, 200);
       }},
      {"empty start", base, start(std::nullopt), start_range, R::kOutOfRange, nullptr},
      {"start 32001", base, start(32001), start_range, R::kOutOfRange, nullptr},
      {"start equal to CET", base, start(700), start_order, R::kRefused, nullptr},
      {"start 699", base, start(699), "", R::kDone,
       [](const MACHINE&, const ORDER& o) { EXPECT_EQ(o.CST, 699); }},
      {"start 0", base, start(0), "", R::kDone,
       [](const MACHINE&, const ORDER& o) { EXPECT_EQ(o.CST, 0); }},
      {"empty end", base, end(std::nullopt), end_range, R::kOutOfRange, nullptr},
      {"end 32001", base, end(32001), end_range, R::kOutOfRange, nullptr},
      {"end equal to CST", base, end(100), end_order, R::kRefused, nullptr},
      {"end 101", base, end(101), "", R::kDone,
       [](const MACHINE&, const ORDER& o) { EXPECT_EQ(o.CET, 101); }},
  };
  // Each case starts from fresh copies of its machine and the shared order, so no case sees the
  // effects of another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MACHINE m = c.machine;
    ORDER o = order;
    ScriptedUi ui;
    EXPECT_EQ(c.action(m, o, ui), c.result);
    // Accepted edits report nothing and are checked by the case's own lambda.
    if (c.message.empty()) {
      EXPECT_TRUE(ui.messages.empty());
      c.check(m, o);
    } else {
      // A refused edit shows exactly one message and leaves both machine and order exactly as they
      // were.
      EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
      EXPECT_TRUE(machines_equal(m, c.machine));
      EXPECT_TRUE(orders_equal(o, order));
    }
  }
}

TEST(EnvironmentModification, RetimesTheCurrentScheduleAndRetakesTheModifiedSnapshot) {
  Loaded l;
  const OBJ_VALUE before = l.state.current_values;
  // modify_environment runs the edits on the problem, then retimes the current schedule and
  // recaptures the modified snapshot, which the checks below test.
  l.rescheduler.modify_environment(l.problem, l.state, [&](Problem& p) {
    ASSERT_EQ(set_machine_speed(p.Machines[1], 1, l.ui), EditResult::kDone);
    ASSERT_EQ(set_order_end(p.Orders[1], p.Orders[1].CST + 1, l.ui), EditResult::kDone);
  });
  SCH timed = l.state.current_schedule;
  // The expected values come from timing and evaluating the current schedule on the edited
  // problem.
  evaluate(timed, l.problem);
  OBJ_VALUE expected;
  compute_objectives(timed, expected, l.problem);
  bool changed = false;
  for (int i = 1; i <= kObjectives; ++i) {
    EXPECT_EQ(l.state.current_values.objective(i), expected.objective(i)) << "objective " << i;
    changed = changed || before.objective(i) != expected.objective(i);
  }
  // At least one objective must differ from before, otherwise the equality checks above could pass
  // without any retiming.
  EXPECT_TRUE(changed);
  const SHOP& mod = *l.rescheduler.modified_shop();
  const SHOP& rel = *l.rescheduler.released_shop();
  EXPECT_EQ(mod.machines[1].Speed, 1);
  EXPECT_EQ(mod.orders[1].CET, mod.orders[1].CST + 1);
  // The released snapshot keeps the original speed; only the modified snapshot follows the edits.
  EXPECT_NE(rel.machines[1].Speed, 1);
  EXPECT_TRUE(arrays_equal(mod.machines, l.problem.Machines, l.problem.N_Machine, machines_equal));
  for (int i = 1; i <= kObjectives; ++i) EXPECT_EQ(mod.values.objective(i), expected.objective(i));
}

// ----------------------------------------------------------------- freezing

TEST(Freezing, FreezeTimeZeroFreezesStartsAtZeroAndAJobFrozenInGroupOneKeepsItsRoutes) {
  AllGroups a;
  Problem& p = a.problem;
  const SearchSolution r = a.reference();
  // The asserts pin the reference times the freeze expectations depend on: at time 0 only the
  // steps that start at 0 count.
  ASSERT_EQ(r.timing(1)[1].StartT, 0);   // job 1, step 1
  ASSERT_EQ(r.timing(3)[1].StartT, 4);   // job 1, step 2
  ASSERT_EQ(r.timing(11)[1].StartT, 0);  // job 2
  ASSERT_EQ(r.timing(1)[2].StartT, 4);   // job 3
  // freeze_jobs writes frozen flags, frozen step and task counts and a freeze record per job into
  // the arrays passed in, judging tasks by the reference's start times; a task starting exactly at
  // the freeze time counts as frozen.
  freeze_jobs(r, p.Orders, p.Jobs, p.Machines, 0);

  // Order 1 is frozen because its jobs have frozen steps; order 2's only job starts at 4 and stays
  // free.
  EXPECT_EQ(p.Orders[1].frozen, 1);
  EXPECT_EQ(p.Orders[2].frozen, 0);
  EXPECT_EQ(p.Jobs[1].frozen_steps, 1);
  EXPECT_EQ(p.Jobs[2].frozen_steps, 1);
  EXPECT_EQ(p.Jobs[3].frozen_steps, 0);
  std::vector<int> frozen_tasks;
  for (int m = 1; m <= 11; ++m) frozen_tasks.push_back(p.Machines[m].frozen_tasks);
  // Machine 1 has job 1's first step and machine 11 job 2's only step, each at time 0, so each has
  // one frozen task.
  EXPECT_EQ(frozen_tasks, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

  // Job 1 keeps the routes that begin with group 1 (1, 2, 3, 4); those that
  // begin with groups 5, 8 and 10 also cover step 1 and are gone.
  const FREEZE_JOB& f1 = *p.Jobs[1].freeze;
  // Route and machine lists store their count in element 0, so order 1 has 8 feasible routes
  // before freezing.
  ASSERT_EQ(p.Orders[1].R_feasible[0], 8);
  // Count 4 followed by route ids 1 to 4.
  EXPECT_EQ(f1.feasible_routes, (std::array<int, 9>{4, 1, 2, 3, 4, 0, 0, 0, 0}));
  // A frozen group keeps only the machine the step ran on: count 1, machine 1.
  EXPECT_EQ(f1.group_machines[1], (std::vector<int>{1, 1, 0}));
  // A count of 0 empties the group, so no route through it can be chosen.
  for (const int g : {5, 8, 10}) EXPECT_EQ(f1.group_machines[g][0], 0) << "group " << g;
  for (const int g : {2, 3, 4, 6, 7, 9}) {
    EXPECT_EQ(f1.group_machines[g], p.Orders[1].allowed_machines[g]) << "group " << g;
  }
  // Job 2, frozen in group 10, keeps only its own route and machine.
  const FREEZE_JOB& f2 = *p.Jobs[2].freeze;
  EXPECT_EQ(f2.feasible_routes, (std::array<int, 9>{1, 8, 0, 0, 0, 0, 0, 0, 0}));
  // Group 10 keeps count 1 with machine 11, the machine job 2 ran on.
  EXPECT_EQ(f2.group_machines[10], (std::vector<int>{1, 11}));
  for (int g = 1; g <= 9; ++g) EXPECT_EQ(f2.group_machines[g][0], 0) << "group " << g;
  // Job 3 is not frozen: its order's lists.
  const FREEZE_JOB& f3 = *p.Jobs[3].freeze;
  // Even an unfrozen job gets a freeze record, holding its order's route and machine lists
  // unchanged.
  EXPECT_EQ(f3.feasible_routes, p.Orders[2].R_feasible);
  for (int g = 1; g <= kGroups; ++g) {
    EXPECT_EQ(f3.group_machines[g], p.Orders[2].allowed_machines[g]) << "group " << g;
  }
}

TEST(Freezing, FreezeTimeBeforeEveryStartFreezesNothing) {
  Loaded l;
  Problem& p = l.problem;
  SearchSolution r(l.rescheduler.released_shop()->sch);
  r.evaluate(p);
  const std::vector<int> starts = testing::start_times(r);
  // The earliest start must be after 0, so freezing at 0 finds no task that has started.
  ASSERT_GT(*std::min_element(starts.begin(), starts.end()), 0);
  freeze_jobs(r, p.Orders, p.Jobs, p.Machines, 0);
  for (int o = 1; o <= p.N_Order; ++o) EXPECT_EQ(p.Orders[o].frozen, 0);
  for (int m = 1; m <= p.N_Machine; ++m) EXPECT_EQ(p.Machines[m].frozen_tasks, 0);
  for (int j = 1; j <= p.N_Job; ++j) {
    const JOB& job = p.Jobs[j];
    EXPECT_EQ(job.frozen_steps, 0);
    ASSERT_NE(job.freeze, nullptr);
    // With nothing frozen every job's freeze record is its order's lists unchanged.
    EXPECT_EQ(job.freeze->feasible_routes, p.Orders[job.O_ID].R_feasible);
    for (int g = 1; g <= kGroups; ++g) {
      EXPECT_EQ(job.freeze->group_machines[g], p.Orders[job.O_ID].allowed_machines[g]);
    }
  }
}

TEST(Freezing, FreezeTimeAfterEveryStartFreezesEverythingAndTimingReproducesTheReference) {
  Loaded l;
  Problem& p = l.problem;
  SearchSolution r(l.rescheduler.released_shop()->sch);
  r.evaluate(p);
  const std::vector<int> starts = testing::start_times(r);
  // t is the latest start in the reference, so every task starts by t and is frozen.
  const int t = *std::max_element(starts.begin(), starts.end());
  freeze_jobs(r, p.Orders, p.Jobs, p.Machines, t);
  // Every task on each machine is frozen, so the frozen count equals the sequence length in
  // element 0.
  for (int m = 1; m <= p.N_Machine; ++m) EXPECT_EQ(p.Machines[m].frozen_tasks, r.sequence(m)[0]);
  for (int j = 1; j <= p.N_Job; ++j) {
    const int* a = r.assignment(j);
    // a[0] is the route and route_length its number of steps; all of them are frozen.
    const int k = route_length(a[0]);
    EXPECT_EQ(p.Jobs[j].frozen_steps, k);
    // Only the job's own route consists of exactly its frozen groups.
    EXPECT_EQ(p.Jobs[j].freeze->feasible_routes[0], 1);
    EXPECT_EQ(p.Jobs[j].freeze->feasible_routes[1], a[0]);
    for (int l2 = 1; l2 <= k; ++l2) {
      // R_MG_ex maps a route step to the group used to index group_machines; each such group keeps
      // only the machine of that step.
      EXPECT_EQ(p.Jobs[j].freeze->group_machines[R_MG_ex[a[0]][l2]][0], 1);
      EXPECT_EQ(p.Jobs[j].freeze->group_machines[R_MG_ex[a[0]][l2]][1], a[l2]);
    }
  }
  // Frozen everywhere: even timed under other data the reference times come back.
  p.Machines[1].Speed = 1;
  p.Orders[2].CST += 50;
  SearchSolution s(r);
  // The search solution and the linked schedule are both timed with the reference's timings and
  // freeze time t, and compared position by position on each machine.
  s.evaluate_with_freeze(p, r.timing_view(), t);
  SCH schedule = l.rescheduler.released_shop()->sch;
  evaluate_with_freeze(schedule, p, r.timing_view(), t);
  for (int m = 1; m <= p.N_Machine; ++m) {
    int k = 0;
    for (const TASK* task = schedule.machine_first[m]; task != nullptr;
         task = task->next_on_machine) {
      ++k;
      EXPECT_TRUE(same_timing(s.timing(m)[k], r.timing(m)[k])) << "machine " << m << " pos " << k;
      EXPECT_EQ(task->StartT, r.timing(m)[k].StartT);
      EXPECT_EQ(task->EndT, r.timing(m)[k].EndT);
    }
  }
}

TEST(Freezing, UnfrozenTaskThatWouldStartEarlierStartsAtTheFreezeTime) {
  AllGroups a;
  Problem& p = a.problem;
  const SearchSolution r = a.reference();
  // At freeze time 2, job 1's first step (0-4) and job 2 (0-4) have started, job 3 (start 4) has
  // not.
  freeze_jobs(r, p.Orders, p.Jobs, p.Machines, 2);
  ASSERT_EQ(p.Jobs[3].frozen_steps, 0);  // starts at 4 in the reference
  // Job 3 moved to the idle machine 2 would start at 0 without the freeze.
  SearchSolution s(r);
  // Job 3 is taken off machine 1 and written by hand onto machine 2: route, machine of step 1,
  // position 1 on the machine, a sequence of count 1 holding job 3, and step 1 at that position.
  remove_job(s, 3);
  s.assignment(3)[0] = 23;
  s.assignment(3)[1] = 2;
  s.position_of(3)[1] = 1;
  s.sequence(2)[0] = 1;
  s.sequence(2)[1] = 3;
  s.step_at(2)[1] = 1;
  s.evaluate(p);
  // Plain timing starts job 3 at 0 on the idle machine, which is the earlier start the freeze must
  // prevent.
  ASSERT_EQ(s.timing(2)[1].StartT, 0);
  s.evaluate_with_freeze(p, r.timing_view(), 2);
  // Freeze-aware timing moves an unfrozen task to the freeze time when it would start earlier:
  // max(0, 2) = 2.
  EXPECT_EQ(s.timing(2)[1].StartT, 2);
  // Processing time 10 / 5 = 2 is added after the setup time.
  EXPECT_EQ(s.timing(2)[1].EndT, 2 + s.timing(2)[1].SetT + 2);  // size 10 at speed 5
  // Frozen tasks keep the reference's records; unfrozen job-1 steps follow.
  EXPECT_TRUE(same_timing(s.timing(1)[1], r.timing(1)[1]));
  EXPECT_TRUE(same_timing(s.timing(11)[1], r.timing(11)[1]));
  // Job 1's second step is unfrozen but already starts at 4, later than 2, so it keeps its start.
  EXPECT_EQ(s.timing(3)[1].StartT, 4);

  // The linked schedule's twin times it the same way.
  std::vector<JobAssignment> J_A = no_jobs(3);
  std::vector<CountedList> M_wload = no_sequences(11, 3);
  // The solution is exported to the job and machine arrays and rebuilt as a linked schedule, so
  // both timing routines run on the same plan.
  s.export_arrays(J_A, M_wload);
  SCH schedule;
  schedule.build_from_assignment(2, 3, 11, J_A, M_wload);
  evaluate_with_freeze(schedule, p, r.timing_view(), 2);
  EXPECT_EQ(schedule.machine_first[2]->StartT, 2);
  EXPECT_EQ(schedule.machine_first[2]->EndT, s.timing(2)[1].EndT);
}

// The linked schedule and the search solution time a frozen schedule alike.
TEST(Freezing, FreezeAwareTimingOfScheduleAndSearchSolutionAgree) {
  Loaded l(13);
  Problem& p = l.problem;
  l.rescheduler.modify_environment(l.problem, l.state, [](Problem& q) {
    q.Machines[2].Speed = 2;
    q.Orders[3].CST += 40;
  });
  for (const FreezeOrder order : {FreezeOrder::kFreezeThenModify, FreezeOrder::kModifyThenFreeze}) {
    // The reference is rebuilt for each freeze order at time 150, and the problem's freeze records
    // change with it.
    const SearchSolution r = l.rescheduler.prepare_initial_state(p, l.state, order, 150);
    // A solution that differs from the reference in its unfrozen part.
    testing::FixedClock clock;
    Random rng(clock);
    // A fixed clock and seed make the 20 operator moves the same on every run.
    rng.set_fixed_seed(3);
    SearchSolution s(l.rescheduler.released_shop()->sch);
    OperatorWorkspace workspace(p.N_Job);
    OBJ_VALUE scratch;
    const FreezeContext freeze{r, 150};
    for (int i = 0; i < 20; ++i) {
      // The operators are cycled as 1 to 5, 20 moves in total; FreezeContext passes the reference
      // and freeze time so the moves respect the frozen part.
      apply_frozen_operator(1 + i % 5, s, p, freeze, scratch, rng, workspace);
    }
    s.evaluate_with_freeze(p, r.timing_view(), 150);
    std::vector<JobAssignment> J_A = no_jobs(p.N_Job);
    std::vector<CountedList> M_wload = no_sequences(p.N_Machine, p.N_Job);
    s.export_arrays(J_A, M_wload);
    SCH schedule;
    schedule.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
    evaluate_with_freeze(schedule, p, r.timing_view(), 150);
    for (int m = 1; m <= p.N_Machine; ++m) {
      int k = 0;
      // Positions on each machine are counted from 1, matching the 1-based timing records of the
      // search solution.
      for (const TASK* t = schedule.machine_first[m]; t != nullptr; t = t->next_on_machine) {
        const TimingRecord& rec = s.timing(m)[++k];
        EXPECT_EQ(t->StartT, rec.StartT) << "machine " << m << " position " << k;
        EXPECT_EQ(t->EndT, rec.EndT) << "machine " << m << " position " << k;
        EXPECT_EQ(t->Setup, rec.Setup);
        EXPECT_EQ(t->M_Calendar_OK, rec.M_Calendar_OK);
        // Frozen tasks form the first positions of each machine; every task after them must start
        // no earlier than the freeze time.
        if (k > p.Machines[m].frozen_tasks) {
          EXPECT_GE(t->StartT, 150);
        }
      }
    }
  }
}

// ------------------------------------------------------------ freeze orders

TEST(FreezeOrders, WithoutModificationBothOrdersFreezeTheSameTasksWithTheSameTimes) {
  Loaded l(17);
  Problem& p = l.problem;
  const SearchSolution first =
      l.rescheduler.prepare_initial_state(p, l.state, FreezeOrder::kFreezeThenModify, 180);
  // With no modification made, the second call must leave the problem just as the first one did,
  // whichever freeze order is used.
  const Problem after_first = p;
  const SearchSolution second =
      l.rescheduler.prepare_initial_state(p, l.state, FreezeOrder::kModifyThenFreeze, 180);
  EXPECT_TRUE(arrays_equal(p.Machines, after_first.Machines, p.N_Machine, machines_equal));
  EXPECT_TRUE(arrays_equal(p.Orders, after_first.Orders, p.N_Order, orders_equal));
  EXPECT_TRUE(arrays_equal(p.Jobs, after_first.Jobs, p.N_Job, jobs_equal));
  int frozen = 0;
  for (int m = 1; m <= p.N_Machine; ++m) {
    frozen += p.Machines[m].frozen_tasks;
    for (int k = 1; k <= first.sequence(m)[0]; ++k) {
      EXPECT_TRUE(same_timing(first.timing(m)[k], second.timing(m)[k]));
    }
  }
  // At least one task must be frozen at 180, otherwise equal timings would prove nothing about
  // freezing.
  EXPECT_GT(frozen, 0);
}

TEST(FreezeOrders, FreezingFirstKeepsReleasedTimesModifyingFirstRetimes) {
  Loaded l(17);
  Problem& p = l.problem;
  // A machine whose second task starts later once the machine runs at speed 1.
  SearchSolution released(l.rescheduler.released_shop()->sch);
  released.evaluate(p);
  int slow = 0;
  for (int m = 1; m <= p.N_Machine && slow == 0; ++m) {
    // A machine needs at least two tasks for its second start to move.
    if (released.sequence(m)[0] < 2) continue;
    Problem slower = p;
    slower.Machines[m].Speed = 1;
    SearchSolution s(released);
    s.evaluate(slower);
    // The first machine whose second task starts later at speed 1 is chosen; the loop stops once
    // one is found.
    if (s.timing(m)[2].StartT > released.timing(m)[2].StartT) slow = m;
  }
  ASSERT_NE(slow, 0);
  // The machine's first two tasks start by t in the released timing, so a freeze at t judged on
  // those times freezes both.
  const int t = released.timing(slow)[2].StartT;  // its first two tasks start by t
  l.rescheduler.modify_environment(p, l.state, [&](Problem& q) { q.Machines[slow].Speed = 1; });

  // Freezing first judges and times the frozen tasks with the released schedule, so at least two
  // are frozen and keep the released records despite the slower speed.
  const SearchSolution r1 =
      l.rescheduler.prepare_initial_state(p, l.state, FreezeOrder::kFreezeThenModify, t);
  EXPECT_GE(p.Machines[slow].frozen_tasks, 2);
  for (int k = 1; k <= p.Machines[slow].frozen_tasks; ++k) {
    EXPECT_TRUE(same_timing(r1.timing(slow)[k], released.timing(slow)[k]));
  }
  const SearchSolution r2 =
      l.rescheduler.prepare_initial_state(p, l.state, FreezeOrder::kModifyThenFreeze, t);
  SearchSolution retimed(l.rescheduler.released_shop()->sch);
  retimed.evaluate(p);
  for (int k = 1; k <= retimed.sequence(slow)[0]; ++k) {
    EXPECT_TRUE(same_timing(r2.timing(slow)[k], retimed.timing(slow)[k]));
  }
  // Re-timed at speed 1 the second task no longer starts by t.
  EXPECT_LT(p.Machines[slow].frozen_tasks, 2);
}

// ------------------------------------------------------------ initial state

TEST(InitialState, ShowsTheReleasedScheduleFrozenAndPublishesItsValues) {
  Loaded l(23);
  Problem& p = l.problem;
  l.rescheduler.modify_environment(p, l.state, [](Problem& q) { q.Machines[4].Speed = 3; });
  const SHOP& drawn =
      l.rescheduler.show_initial_state(p, l.state, FreezeOrder::kFreezeThenModify, 200);
  EXPECT_EQ(&drawn, l.rescheduler.released_shop());
  EXPECT_EQ(l.rescheduler.snapshot_to_draw(), l.rescheduler.released_shop());
  EXPECT_TRUE(same_schedule(l.state.current_schedule, drawn.sch));
  // The values shown are kept before prepare_reschedule_start runs, to compare them with the start
  // of a rescheduling run.
  const OBJ_VALUE shown = l.state.current_values;

  // The same state as a rescheduling run starts from.
  const RescheduleStart start =
      prepare_reschedule_start(l.rescheduler, p, l.state, FreezeOrder::kFreezeThenModify, 200);
  for (int i = 1; i <= kObjectives; ++i) {
    EXPECT_EQ(shown.objective(i), start.values.objective(i)) << "objective " << i;
  }
  // Frozen tasks carry the released times.
  for (int m = 1; m <= p.N_Machine; ++m) {
    int k = 0;
    // The loop stops after the frozen prefix of each machine, because ++k exceeds frozen_tasks
    // there; later tasks may have new times.
    for (const TASK* t = l.state.current_schedule.machine_first[m];
         t != nullptr && ++k <= p.Machines[m].frozen_tasks; t = t->next_on_machine) {
      EXPECT_EQ(t->StartT, start.reference.timing(m)[k].StartT);
      EXPECT_EQ(t->EndT, start.reference.timing(m)[k].EndT);
    }
  }
}

TEST(RescheduleClose, DestroysSnapshotsAndReleasesTheProblem) {
  Loaded l;
  l.rescheduler.show_initial_state(l.problem, l.state, kDefaultFreezeOrder, 100);
  // close releases both snapshots, the drawing pointer and the loaded problem; the checks below
  // cover each of them.
  l.rescheduler.close(l.problem);
  EXPECT_FALSE(l.rescheduler.loaded());
  EXPECT_EQ(l.rescheduler.released_shop(), nullptr);
  EXPECT_EQ(l.rescheduler.snapshot_to_draw(), nullptr);
  EXPECT_FALSE(l.problem.loaded());
}

}  // namespace
}  // namespace vema
