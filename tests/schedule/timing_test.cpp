/*
 * Tests the timing layer. fit_to_calendar shifts a task into a machine calendar interval, and
 * time_task times one task from its context and an optional predecessor record. evaluate and
 * evaluate_with_freeze time a whole schedule, and compute_objectives with ObjectiveTally turns the
 * timed tasks into objective values. Whole-schedule tests go through build, which parses the
 * problem text and fills per-machine sequence lists. evaluate has to run on that schedule before
 * objectives or task records are read. Several cases check that times and sums past the 32-bit
 * range clamp at INT_MAX.
 */
#include "schedule/timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "schedule/sch.h"
#include "search/search_solution.h"
#include "test_problems.h"

namespace vema {
namespace {

using testing::machine_with;

// Each row gives a calendar, an input start, a duration and a lower bound, then the start and
// return value expected after fitting.
struct FitCase {
  const char* name;
  std::vector<CAL_INTERVAL> calendar;
  int start, duration, lower_bound;
  int want_start, want_ok;
};

// Interval ends count as inside: 4+6=10 fits [0,10], but a start at ET does not, so 10 moves to
// 20. On failure the start still moves. In "fits nowhere", 7 moves to 20 and fails because 20+90
// passes 100. In "no intervals", only the bound applies, so 5 becomes 8.
TEST(FitToCalendar, MovesTheWholeTaskToTheFirstIntervalThatHoldsIt) {
  const std::vector<CAL_INTERVAL> two = {{0, 10}, {20, 100}};
  const FitCase cases[] = {
      {"fits where it is", two, 2, 6, 0, 2, 1},
      {"ends exactly at ET", two, 4, 6, 0, 4, 1},
      {"overruns the first interval", two, 7, 6, 0, 20, 1},
      {"fits nowhere", two, 7, 90, 0, 20, 0},
      {"starts exactly at ET", two, 10, 1, 0, 20, 1},
      {"in a gap", two, 12, 5, 0, 20, 1},
      {"lower bound raises the start", two, 0, 5, 25, 25, 1},
      {"after the last interval", two, 150, 5, 0, 150, 0},
      {"before the first interval", {{30, 40}}, 0, 5, 0, 30, 1},
      {"overruns the last interval", {{0, 10}, {20, 30}}, 25, 8, 0, 25, 0},
      {"skips a short interval", {{0, 10}, {20, 23}, {40, 90}}, 5, 8, 0, 40, 1},
      {"no intervals", {}, 5, 3, 8, 8, 0},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MACHINE m = machine_with(c.calendar);
    // end starts as start plus duration so the last check can confirm the shift kept the task's
    // length.
    int64_t start = c.start, end = c.start + c.duration;
    EXPECT_EQ(fit_to_calendar(m, start, end, c.lower_bound), c.want_ok);
    EXPECT_EQ(start, c.want_start);
    EXPECT_EQ(end - start, c.duration);
  }
}

// The cursor a machine keeps between its tasks must never change where a
// task lands, whatever the calendar and however the starts move.
TEST(FitToCalendar, CursorGivesTheSameResultAsAFreshScan) {
  // The fixed seed keeps the 2000 random calendars and task sequences the same on every run.
  std::mt19937 rng(5);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 2000; ++n) {
    std::vector<CAL_INTERVAL> intervals;
    int t = pick(0, 20);
    // Ordered calendars rise with gaps of 1 to 15. Unordered ones draw each start anywhere in 0 to
    // 150, so intervals may overlap or run backwards. k may be 0, which gives an empty calendar.
    const bool ordered = n % 5 != 0;  // every fifth calendar is out of order
    for (int k = pick(0, 6); k > 0; --k) {
      const int st = ordered ? t + pick(1, 15) : pick(0, 150);
      intervals.push_back({st, st + pick(1, 30)});
      t = intervals.back().ET;
    }
    const MACHINE machine = machine_with(intervals);
    const MachineView m(machine);
    CalendarCursor cursor;
    int64_t previous_end = 0;
    // Twenty tasks share one cursor per calendar, as tasks on one machine would.
    for (int task = 0; task < 20; ++task) {
      // Three times in four the wanted start follows the previous end, as sequenced tasks do.
      // Otherwise it jumps anywhere in 0 to 200, including backwards, past where the cursor last
      // stopped.
      const int64_t want = pick(0, 3) == 0 ? pick(0, 200) : previous_end + pick(0, 10);
      const int64_t duration = pick(0, 25);
      // Half the time the bound is the previous end; otherwise it is random and may lie below the
      // wanted start.
      const int64_t bound = pick(0, 1) == 0 ? previous_end : pick(0, 200);
      int64_t start = want, end = want + duration;
      int64_t fresh_start = want, fresh_end = want + duration;
      // A new cursor on each call gives the reference result that the reused cursor must match.
      CalendarCursor fresh;
      const int ok = fit_to_calendar(m, start, end, bound, cursor);
      ASSERT_EQ(ok, fit_to_calendar(m, fresh_start, fresh_end, bound, fresh)) << n << "/" << task;
      ASSERT_EQ(start, fresh_start) << n << "/" << task;
      ASSERT_EQ(end, fresh_end) << n << "/" << task;
      previous_end = end;
    }
  }
}

// Machine speed and ready time, the task context, an optional predecessor record and the expected
// record; prev is filled only when has_prev is set.
struct TaskCase {
  const char* name;
  int speed, ready_time;
  TaskContext c;
  bool has_prev;
  TimingRecord prev;
  TimingRecord want;
};

// Setup matrix on machine: [1][2] = 5, [2][1] = 8, others 0; calendar [0, 1000].
TEST(TimeTask, FollowsTheStartAndSetupRules) {
  // TaskContext fields: size, setup_type, cst, first_task, route_pred_end, prev,
  // prev_setup_type, freeze, freeze_time.
  const TaskCase cases[] = {
      {"first task at position 1 waits for CST",
       10,
       0,
       {25, 2, 3, true},
       false,
       {},
       {1, 3, 5, 3, 11, 1}},
      {"first task at position 1 waits for the machine",
       10,
       7,
       {25, 2, 3, true},
       false,
       {},
       {1, 7, 5, 3, 15, 1}},
      {"setup charged at position 1 even when zero",
       10,
       0,
       {25, 1, 0, true},
       false,
       {},
       {1, 0, 0, 3, 3, 1}},
      {"first task after the machine predecessor",
       10,
       0,
       {25, 2, 3, true, 0, nullptr, 2},
       true,
       {1, 3, 5, 3, 11, 1},
       {0, 11, 0, 3, 14, 1}},
      {"first task not before CST",
       10,
       0,
       {25, 1, 30, true, 0, nullptr, 2},
       true,
       {1, 3, 5, 3, 11, 1},
       {1, 30, 8, 3, 41, 1}},
      {"route successor on an idle machine sets up in advance",
       10,
       0,
       {25, 1, 0, false, 50, nullptr, 2},
       true,
       {1, 0, 0, 30, 30, 1},
       {1, 42, 8, 3, 53, 1}},
      {"advance setup not before CST",
       10,
       0,
       {25, 1, 45, false, 50, nullptr, 2},
       true,
       {1, 0, 0, 30, 30, 1},
       {1, 45, 8, 3, 56, 1}},
      {"advance setup not before the machine is free",
       10,
       0,
       {25, 1, 0, false, 50, nullptr, 2},
       true,
       {1, 0, 0, 46, 46, 1},
       {1, 46, 8, 3, 57, 1}},
      {"route successor behind a busy machine",
       10,
       0,
       {25, 1, 0, false, 50, nullptr, 2},
       true,
       {1, 0, 0, 60, 60, 1},
       {1, 60, 8, 3, 71, 1}},
      {"route successor at position 1",
       10,
       0,
       {25, 2, 0, false, 50},
       false,
       {},
       {1, 45, 5, 3, 53, 1}},
      {"route successor at position 1 waits for the machine",
       10,
       48,
       {25, 2, 0, false, 50},
       false,
       {},
       {1, 48, 5, 3, 56, 1}},
      {"route successor at position 1 not before CST",
       10,
       0,
       {25, 2, 47, false, 50},
       false,
       {},
       {1, 47, 5, 3, 55, 1}},
      {"speed 0 does no work", 0, 0, {25, 2, 3, true}, false, {}, {0, 3, 0, 0, 3, -1}},
      {"speed 0 after a predecessor",
       0,
       0,
       {25, 2, 3, true, 0, nullptr, 1},
       true,
       {0, 3, 0, 0, 9, -1},
       {0, 9, 0, 0, 9, -1}},
      {"freeze raises the start",
       10,
       0,
       {25, 2, 3, true, 0, nullptr, 0, true, 100},
       false,
       {},
       {1, 100, 5, 3, 108, 1}},
      {"freeze below the start changes nothing",
       10,
       0,
       {25, 2, 3, true, 0, nullptr, 0, true, 2},
       false,
       {},
       {1, 3, 5, 3, 11, 1}},
      {"freeze after the last interval",
       10,
       0,
       {25, 2, 3, true, 0, nullptr, 0, true, 995},
       false,
       {},
       {1, 995, 5, 3, 1003, 0}},
  };
  // EndT is StartT + SetT + ProcT, and 25 at speed 10 gives ProcT 3. First case: start at CST 3,
  // SetT 5 as entry [1][2], end 11. An idle machine lets a route successor begin setup 8 at
  // 50-8=42, so work starts when the route predecessor ends at 50, end 53. CST 45, a machine free
  // at 46, or one busy until 60 each push that start later. Speed 0 gives zero SetT and ProcT and
  // calendar flag -1.
  for (const TaskCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A single wide interval means only the freeze at 995 can overrun the calendar: 995+5+3 ends
    // past 1000, so its flag is 0.
    MACHINE m = machine_with({{0, 1000}});
    m.Speed = tc.speed;
    m.ready_time = tc.ready_time;
    m.setup_time = SetupMatrix(2);
    m.setup_time.set(1, 2, 5);
    m.setup_time.set(2, 1, 8);
    TaskContext c = tc.c;
    // The predecessor record lives in the const case array, so the pointer stays valid for the
    // whole time_task call.
    if (tc.has_prev) c.prev = &tc.prev;
    TimingRecord got;
    time_task(m, c, got);
    EXPECT_EQ(got.Setup, tc.want.Setup);
    EXPECT_EQ(got.StartT, tc.want.StartT);
    EXPECT_EQ(got.SetT, tc.want.SetT);
    EXPECT_EQ(got.ProcT, tc.want.ProcT);
    EXPECT_EQ(got.EndT, tc.want.EndT);
    EXPECT_EQ(got.M_Calendar_OK, tc.want.M_Calendar_OK);
  }
}

// Regression: times past the 32-bit range must saturate, not wrap negative.
TEST(TimeTask, SaturatesHugeTimes) {
  MACHINE m = machine_with({{0, 2'000'000'000}});
  m.Speed = 1;
  // Start 1e9 at CST plus processing 2e9 at speed 1 is 3e9, beyond INT_MAX. So EndT must clamp to
  // INT_MAX, which also passes the calendar end of 2e9.
  TaskContext c{2'000'000'000, 1, 1'000'000'000, true};
  TimingRecord got;
  time_task(m, c, got);
  EXPECT_EQ(got.StartT, 1'000'000'000);
  EXPECT_EQ(got.EndT, INT_MAX);
  EXPECT_EQ(got.M_Calendar_OK, 0);
}

// Keeps the problem and schedule together, since build fills both and evaluate reads both.
struct Built {
  Problem problem;
  SCH schedule;
};

// Builds the problem from input text and the schedule from J_A rows and
// machine sequences.
void build(Built& b, const std::string& text, const std::vector<JobAssignment>& J_A,
           const std::vector<std::vector<int>>& sequences) {
  b.problem = testing::problem_from_text(text);
  // One row per machine, indexed from 1, each N_Job+1 long. Slot 0 holds the count and the slots
  // from 1 hold job ids in sequence order. Row 0 and unused slots stay 0.
  std::vector<CountedList> M_wload(b.problem.N_Machine + 1, CountedList(b.problem.N_Job + 1, 0));
  // sequences[0] is skipped because machines are numbered from 1.
  for (size_t m = 1; m < sequences.size(); ++m) {
    M_wload[m][0] = static_cast<int>(sequences[m].size());
    std::copy(sequences[m].begin(), sequences[m].end(), M_wload[m].begin() + 1);
  }
  b.schedule.build_from_assignment(b.problem.N_Order, b.problem.N_Job, b.problem.N_Machine, J_A,
                                   M_wload);
}

TimingRecord record_of(const TASK& t) {
  // Fields are taken in TimingRecord's aggregate order, which the expected literals in these tests
  // follow.
  return {t.Setup, t.StartT, t.SetT, t.ProcT, t.EndT, t.M_Calendar_OK};
}

void expect_record(const TASK* t, const TimingRecord& want) {
  // A failed ASSERT leaves only this helper; the calling test goes on with its other checks.
  ASSERT_NE(t, nullptr);
  SCOPED_TRACE("job " + std::to_string(t->job) + " step " + std::to_string(t->step));
  const TimingRecord got = record_of(*t);
  EXPECT_EQ(got.Setup, want.Setup);
  EXPECT_EQ(got.StartT, want.StartT);
  EXPECT_EQ(got.SetT, want.SetT);
  EXPECT_EQ(got.ProcT, want.ProcT);
  EXPECT_EQ(got.EndT, want.EndT);
  EXPECT_EQ(got.M_Calendar_OK, want.M_Calendar_OK);
}

// One machine of step 1, speed 10, calendar [0, 1000], setup [1][2] = 5; one
// order of two jobs of size 25, setup type 2, CST 3.
const char* const kOneMachine =
    "001|1|1|2\n"
    "100|0|10|0|0\n110|0|1\n120|0|0|1000\n130|0|1\n140|0|0|1|5\n"
    "200|0|100|3|2|25|0|0|1\n210|0|1\n220|0|0|0|0\n";

// Both jobs share setup type 2. The first pays setup 5 and runs 3+5+3 to 11; the second follows
// with no setup, 11 to 14. That gives one setup and completion 14.
TEST(EvaluateSchedule, SequenceOnAStartMachine) {
  Built b;
  build(b, kOneMachine, {{}, {23, 1}, {23, 1}}, {{}, {1, 2}});
  evaluate(b.schedule, b.problem);
  const TASK* first = b.schedule.machine_first[1];
  expect_record(first, {1, 3, 5, 3, 11, 1});
  expect_record(first->next_on_machine, {0, 11, 0, 3, 14, 1});
  OBJ_VALUE v;
  compute_objectives(b.schedule, v, b.problem);
  EXPECT_EQ(v.n_of_Setup, 1);
  EXPECT_EQ(v.Completion_Time, 14);
}

TEST(EvaluateSchedule, SpeedZeroMachineDoesNoWorkAndNoSetups) {
  Built b;
  // The sequence is reversed and speed is zeroed after parsing. Both tasks then start and end at
  // CST 3 with flag -1, and no setups are counted.
  build(b, kOneMachine, {{}, {23, 1}, {23, 1}}, {{}, {2, 1}});
  b.problem.Machines[1].Speed = 0;
  evaluate(b.schedule, b.problem);
  const TASK* first = b.schedule.machine_first[1];
  expect_record(first, {0, 3, 0, 0, 3, -1});
  expect_record(first->next_on_machine, {0, 3, 0, 0, 3, -1});
  OBJ_VALUE v;
  compute_objectives(b.schedule, v, b.problem);
  EXPECT_EQ(v.n_of_Setup, 0);
  EXPECT_EQ(v.Completion_Time, 3);
}

// Machine 1 (step 1, speed 1, available from 45) and machine 2 (step 2, speed
// 10, setup [1][2] = 8). Job 1 (order 1, step 2 only) keeps machine 2 busy
// until 30; job 2 (order 2, steps 1-2) ends step 1 at 50.
std::string two_step_shop(int cst) {
  return "001|2|2|2\n"
         "100|0|1|0|0\n110|0|1\n120|0|45|1000\n130|0|1\n140|0|0|0|0\n"
         "100|1|10|1|1\n110|1|1\n120|1|0|1000\n130|1|1\n140|1|0|1|8\n"
         "200|0|1000|0|1|300|1|1|0\n210|0|1\n220|0|1|1|1\n"
         "200|1|1000|" +
         std::to_string(cst) + "|1|5|0|1|1\n210|1|2\n220|1|0|0|0\n220|1|1|1|1\n";
}

// Job 2's step 1 runs 45 to 50 on machine 1, size 5 at speed 1. On machine 2, after job 1 ends at
// 30, step 2 begins setup 8 at 42 so its single unit of processing starts at 50 and ends at 51.
// With CST 45 the setup starts at 45 and ends 54.
TEST(EvaluateSchedule, RouteSuccessorSetsUpWhileItsJobIsStillAtThePreviousStep) {
  struct Case {
    int cst;
    TimingRecord want;
  } cases[] = {
      {0, {1, 42, 8, 1, 51, 1}},   // processing starts at 50, when step 1 ends
      {45, {1, 45, 8, 1, 54, 1}},  // the setup cannot begin before CST
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cst);
    Built b;
    // Machine 1 runs job 2 only; machine 2 runs job 1 and then job 2.
    build(b, two_step_shop(c.cst), {{}, {24, 2}, {17, 1, 2}}, {{}, {2}, {1, 2}});
    evaluate(b.schedule, b.problem);
    expect_record(b.schedule.job_first[1], {1, 0, 0, 30, 30, 1});
    expect_record(b.schedule.job_first[2], {1, 45, 0, 5, 50, 1});
    expect_record(b.schedule.job_last[2], c.want);
  }
}

// One step-1 machine, speed 1, no setups, calendar [0, 1000]; three orders of
// jobs of size 10 (order 1 has two jobs).
std::string three_orders(int cet1, int cet2, int cet3) {
  return "001|1|3|1\n"
         "100|0|1|0|0\n110|0|1\n120|0|0|1000\n130|0|1\n140|0|0|0|0\n"
         "200|0|" +
         std::to_string(cet1) +
         "|0|2|10|0|0|0\n210|0|1\n220|0|0|0|0\n"
         "200|1|" +
         std::to_string(cet2) +
         "|0|1|10|0|0|0\n210|1|1\n220|1|0|0|0\n"
         "200|2|" +
         std::to_string(cet3) + "|0|1|10|0|0|0\n210|2|1\n220|2|0|0|0\n";
}

// Traced for the first row: 2 late orders and 3 late jobs. Tardiness is 5+15+10=30, maximum 15,
// one position-1 setup, completion 40. Absolute lateness is 5+15+70+10=100, and the early-start
// count and sum are zero.
TEST(ComputeObjectives, CountsLateJobsOrdersAndTardiness) {
  struct Case {
    const char* name;
    int cet1, cet2, cet3;
    std::vector<int> sequence;
    int want[kObjectives];
  } cases[] = {
      // Ends 10, 20 (order 1), 30 (order 2), 40 (order 3).
      {"two late orders", 5, 100, 30, {1, 2, 3, 4}, {2, 3, 30, 15, 1, 40, 100, 0, 0}},
      {"nothing late", 20, 30, 40, {1, 2, 3, 4}, {0, 0, 0, 0, 1, 40, 10, 0, 0}},
      // Ends: job 3 at 10, job 1 at 20, job 4 at 30, job 2 at 40.
      {"late jobs of one order apart", 15, 100, 25, {3, 1, 4, 2}, {2, 3, 35, 25, 1, 40, 125, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built b;
    build(b, three_orders(c.cet1, c.cet2, c.cet3), {{}, {23, 1}, {23, 1}, {23, 1}, {23, 1}},
          {{}, c.sequence});
    evaluate(b.schedule, b.problem);
    OBJ_VALUE v;
    // The value 77 shows that compute_objectives leaves n_of_Scheduled_Jobs unchanged.
    v.n_of_Scheduled_Jobs = 77;
    compute_objectives(b.schedule, v, b.problem);
    // objective() is indexed from 1 while want is indexed from 0.
    for (int i = 1; i <= kObjectives; ++i) EXPECT_EQ(v.objective(i), c.want[i - 1]) << i;
    EXPECT_EQ(v.n_of_Scheduled_Jobs, 77);
  }
}

TEST(ComputeObjectives, WritesJobAndOrderTimes) {
  Built b;
  // Sequence {2,3,1,4} runs job 2 from 0 to 10, job 3 to 20, job 1 to 30 and job 4 to 40, so order
  // 1 spans 0 to 30.
  build(b, three_orders(5, 100, 30), {{}, {23, 1}, {23, 1}, {23, 1}, {23, 1}}, {{}, {2, 3, 1, 4}});
  evaluate(b.schedule, b.problem);
  OBJ_VALUE v;
  compute_objectives(b.schedule, v, b.problem);
  // Slot 0 is padding because jobs are numbered from 1.
  const int start[] = {0, 20, 0, 10, 30}, completion[] = {0, 30, 10, 20, 40};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(b.problem.Jobs[j].start, start[j]) << "job " << j;
    EXPECT_EQ(b.problem.Jobs[j].completion, completion[j]) << "job " << j;
  }
  EXPECT_EQ(b.problem.Orders[1].order_start, 0);
  EXPECT_EQ(b.problem.Orders[1].order_end, 30);
  EXPECT_EQ(b.problem.Orders[2].order_start, 10);
  EXPECT_EQ(b.problem.Orders[2].order_end, 20);
}

TEST(ComputeObjectives, UntimedTasksCountLateAndEarly) {
  Built b;
  // Job 4 gets the row {0} and is left out of the machine sequence.
  build(b, three_orders(500, 500, 500), {{}, {23, 1}, {23, 1}, {23, 1}, {0}}, {{}, {1, 2, 3}});
  evaluate(b.schedule, b.problem);
  // Setting job 2's times to -1 makes an untimed task. It counts as late despite CET 500, and as
  // early because -1 lies before CST 0, giving sum -1. Completion 30 comes from job 3.
  TASK* second = b.schedule.job_first[2];
  second->StartT = -1;
  second->EndT = -1;
  OBJ_VALUE v;
  compute_objectives(b.schedule, v, b.problem);
  EXPECT_EQ(v.n_of_Late_Jobs, 1);
  EXPECT_EQ(v.n_of_Late_Orders, 1);
  EXPECT_EQ(v.n_of_Early_Starting_Jobs, 1);
  EXPECT_EQ(v.sumEarly_Startness, -1);
  EXPECT_EQ(v.Completion_Time, 30);
}

// A late order is counted each time a late job's order differs from the previous late job's order,
// so 2, 3, 2 counts three with only two distinct orders.
TEST(ObjectiveTally, CountsALateOrderOnEveryChangeOfOrder) {
  struct Case {
    const char* name;
    std::vector<int> late_job_orders;
    int want_orders;
  } cases[] = {
      {"one order", {2, 2}, 1},
      {"orders 2, 3, 2", {2, 3, 2}, 3},
      {"three orders", {1, 2, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectiveTally tally;
    // Orders are indexed by ID, and slot 0 is unused.
    std::vector<ORDER> orders(4);
    for (int o = 1; o <= 3; ++o) orders[o].ID = o;
    int index = 0;
    for (int o : c.late_job_orders) {
      JOB job;
      job.O_ID = o;
      tally.add_job(++index, job, orders[o], 10, 0);  // CET 0: late
    }
    OBJ_VALUE v;
    tally.store(v);
    EXPECT_EQ(v.n_of_Late_Orders, c.want_orders);
    EXPECT_EQ(v.n_of_Late_Jobs, static_cast<int>(c.late_job_orders.size()));
  }
}

// Regression: sums must be taken in 64 bits and stored saturated.
TEST(ObjectiveTally, SaturatesLargeSums) {
  ObjectiveTally tally;
  ORDER order;
  order.ID = 1;
  order.CET = 0;
  // Three tardiness values of 2e9 sum to 6e9, past INT_MAX, so the sums clamp while the maximum
  // still fits.
  for (int j = 1; j <= 3; ++j) {
    JOB job;
    job.O_ID = 1;
    tally.add_job(j, job, order, 2'000'000'000, 0);
  }
  OBJ_VALUE v;
  tally.store(v);
  EXPECT_EQ(v.sumTardiness, INT_MAX);
  EXPECT_EQ(v.sumAbsLateness, INT_MAX);
  EXPECT_EQ(v.max_Tardiness, 2'000'000'000);
}

TEST(EvaluateWithFreeze, FrozenPositionsCopyTheReferenceOthersStartAfterTheFreeze) {
  Built b;
  build(b, three_orders(500, 500, 500), {{}, {23, 1}, {23, 1}, {23, 1}, {23, 1}},
        {{}, {1, 2, 3, 4}});
  // Reference: the timing of the released schedule, before CST changed.
  SearchSolution reference(b.schedule);
  // The reference is timed before CST changes, so the frozen tasks keep times computed with CST 0.
  reference.evaluate(b.problem);
  b.problem.Orders[1].CST = 50;
  // The first two positions on machine 1 are frozen.
  b.problem.Machines[1].frozen_tasks = 2;
  // Frozen tasks copy the reference times 0 to 10 and 10 to 20. Job 3 starts at the freeze time 35
  // rather than 20, and job 4 follows from 45 to 55.
  evaluate_with_freeze(b.schedule, b.problem, reference.timing_view(), 35);
  const TASK* t = b.schedule.machine_first[1];
  expect_record(t, {1, 0, 0, 10, 10, 1});
  expect_record(t->next_on_machine, {0, 10, 0, 10, 20, 1});
  expect_record(t->next_on_machine->next_on_machine, {0, 35, 0, 10, 45, 1});
  expect_record(b.schedule.job_last[4], {0, 45, 0, 10, 55, 1});

  OBJ_VALUE v;
  compute_objectives(b.schedule, v, b.problem);
  // The frozen jobs of order 1 now start before its new CST.
  EXPECT_EQ(v.n_of_Early_Starting_Jobs, 2);
  // Job 1 starts at 0 and job 2 at 10 against the new CST of 50.
  EXPECT_EQ(v.sumEarly_Startness, -50 - 40);
}

}  // namespace
}  // namespace vema
