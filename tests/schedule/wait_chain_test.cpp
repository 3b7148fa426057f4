/*
 * Tests that ScheduleWaits explains each start of a timed schedule, and that the chain built from
 * a job's last task adds up to its completion. The small shop from build_shop is checked against
 * worked numbers for each task's wait, its one-line text, the job chains and the levers ranked
 * from those chains. Randomly built shops, plain and with a freeze, then check the same sums on
 * many schedules through waits_add_up. The shop is re-timed with evaluate or evaluate_with_freeze
 * before each new ScheduleWaits, which reads the times the schedule already holds.
 */
#include "schedule/wait_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "reschedule/shop.h"
#include "schedule/timing.h"
#include "search/random_shops.h"
#include "search/search_solution.h"
#include "viewer/wait_texts.h"
#include "wait_shop.h"

namespace vema {
namespace {

using testing::build_shop;
using testing::Shop;
using testing::task;

// Each case splits a task's end into bound, calendar, setup and processing; for Job_2 step 2 that
// is 32 + 18 + 4 + 6 = 60.
TEST(ScheduleWaits, FindsWhatFixedEachStart) {
  Shop s;
  build_shop(s);
  // Built from the schedule as build_shop timed it, with no freeze time, so every start is
  // expected to be re-derived from the timing rules.
  const ScheduleWaits waits(s.schedule, s.problem);
  EXPECT_TRUE(waits.all_rederived());
  struct Case {
    int job, step;
    WaitCause cause, fixed_by;
    int waited_job, waited_step;  // 0: none
    // bound is the time the start waited for, lost the idle part of it, and the other three the
    // pieces from there to the end.
    int64_t bound, lost, calendar, setup, processing;
    const char* line;
  } cases[] = {
      {1, 1, WaitCause::kRelease, WaitCause::kRelease, 0, 0, 10, 10, 0, 2, 10,
       "Waited for the earliest start of Order_1 (CST 10)"},
      // Could have set up from 10 (CST), set up from 17 to end with step 1 at 22.
      {1, 2, WaitCause::kRoutePredecessor, WaitCause::kRoutePredecessor, 1, 1, 22, 7, 0, 0, 10,
       "Waited for Job_1 on Mach_1 (setup 5 done ahead)"},
      {2, 1, WaitCause::kNone, WaitCause::kNone, 0, 0, 0, 0, 0, 0, 6, "Waited for nothing"},
      // Free at 32 behind Job_1, though its own step ended at 6; 4 + 6 from
      // 32 overruns 40, so the calendar moves it to 50.
      {2, 2, WaitCause::kMachinePredecessor, WaitCause::kCalendar, 1, 2, 32, 30, 18, 4, 6,
       "Waited for Job_1 on Mach_2 (setup 4), then for the calendar of Mach_2"},
  };
  // SCOPED_TRACE names the job and step in any failure, since the cases share one loop.
  for (const Case& c : cases) {
    SCOPED_TRACE("job " + std::to_string(c.job) + " step " + std::to_string(c.step));
    const TASK& t = task(s.schedule, c.job, c.step);
    const TaskWait& w = waits.of(t);
    EXPECT_EQ(w.cause, c.cause);
    // cause is what set the bound, while start_fixed_by also reports a calendar push; the last
    // case has cause kMachinePredecessor but is fixed by kCalendar.
    EXPECT_EQ(w.start_fixed_by(), c.fixed_by);
    // Only predecessor causes link to another task; the waited-for task's end equals the bound,
    // here Job_1 step 2 ending at 32.
    EXPECT_EQ(w.waited_for,
              c.waited_job == 0 ? nullptr : &task(s.schedule, c.waited_job, c.waited_step));
    EXPECT_EQ(w.bound, c.bound);
    EXPECT_EQ(w.lost, c.lost);
    EXPECT_EQ(w.calendar, c.calendar);
    EXPECT_EQ(w.setup, c.setup);
    EXPECT_EQ(w.processing, c.processing);
    EXPECT_EQ(wait_line(t, w, s.problem.Jobs), c.line);
  }

  // With the extra argument set to true the line adds the amounts: 30 lost behind Job_1 and the 18
  // calendar units.
  const TASK& late = task(s.schedule, 2, 2);
  EXPECT_EQ(wait_line(late, waits.of(late), s.problem.Jobs, true),
            "Waited 30 for Job_1 on Mach_2 (setup 4), then 18 for the calendar of Mach_2");

  // Without the gap in Mach_2's calendar the machine predecessor fixes the
  // start itself; with Mach_3 opening at 5 the calendar alone holds Job_2's
  // first step.
  s.problem.Machines[2].calendar = {{}, {0, 1000}};
  // N_Cal is set along with Mach_2's calendar so that the single open interval is the one read.
  s.problem.Machines[2].N_Cal = 1;
  s.problem.Machines[3].calendar = {{}, {5, 1000}};
  // The schedule is re-timed first; without it the new waits would explain times from the old
  // calendars.
  evaluate(s.schedule, s.problem);
  const ScheduleWaits open(s.schedule, s.problem);
  EXPECT_EQ(open.of(late).start_fixed_by(), WaitCause::kMachinePredecessor);
  EXPECT_EQ(wait_line(late, open.of(late), s.problem.Jobs), "Waited for Job_1 on Mach_2 (setup 4)");
  const TASK& first = task(s.schedule, 2, 1);
  // Job_2's first step has nothing to wait for, so its cause stays kNone, yet the calendar opening
  // at 5 fixes its start.
  EXPECT_EQ(open.of(first).cause, WaitCause::kNone);
  EXPECT_EQ(open.of(first).start_fixed_by(), WaitCause::kCalendar);
  EXPECT_EQ(wait_line(first, open.of(first), s.problem.Jobs), "Waited for the calendar of Mach_3");
  EXPECT_EQ(wait_line(first, open.of(first), s.problem.Jobs, true),
            "Waited 5 for the calendar of Mach_3");
}

TEST(ScheduleWaits, ChainLeadsFromTheLastTaskBackAndSumsToTheCompletion) {
  Shop s;
  build_shop(s);
  const ScheduleWaits waits(s.schedule, s.problem);

  // The chain starts at Job_2's last task and follows waited_for back through Job_1 step 2 to
  // Job_1 step 1, which waited only for its release.
  const JobChain late = waits.chain(2);
  EXPECT_EQ(late.order, 2);
  EXPECT_EQ(late.due, 30);
  // Completion 60 against due 30 gives tardiness 30.
  EXPECT_EQ(late.tardiness(), 30);
  EXPECT_EQ(late.tasks(),
            (std::vector<const TASK*>{&task(s.schedule, 2, 2), &task(s.schedule, 1, 2),
                                      &task(s.schedule, 1, 1)}));
  // The summary keeps only Job_2's own processing and setup; everything Job_1 took shows as waits,
  // so 6 + 4 + 22 + 18 + 10 = 60.
  const ChainSummary& ls = late.summary;
  EXPECT_EQ(ls.completion, 60);
  EXPECT_EQ(ls.processing, 6);
  EXPECT_EQ(ls.setups, 4);
  // Job_1's setups and processing on both machines and its order's CST,
  // where the chain begins, and Job_2's own calendar gap.
  using Wait = std::tuple<WaitKind, int, int64_t, std::vector<int>>;
  // Turns the waits into tuples so a whole list compares in one EXPECT_EQ.
  const auto waits_of = [](const ChainSummary& summary) {
    std::vector<Wait> out;
    for (const ChainWait& w : summary.waits) out.emplace_back(w.kind, w.object, w.time, w.jobs);
    return out;
  };
  EXPECT_EQ(waits_of(ls), (std::vector<Wait>{{WaitKind::kOtherJobs, 1, 22, {1}},
                                             {WaitKind::kCalendar, 2, 18, {}},
                                             {WaitKind::kOtherJobs, 2, 10, {1}}}));
  // Both other-jobs waits together: 22 on Mach_1 and 10 on Mach_2.
  EXPECT_EQ(ls.waited(WaitKind::kOtherJobs), 32);
  EXPECT_EQ(ls.total(), 60);
  // The lever is the first wait, the 22 on Mach_1, which is the largest in the list.
  EXPECT_EQ(ls.lever(), &ls.waits[0]);

  // Job_1's own chain: release 10, setup 2 and processing 20 give 32.
  const JobChain in_time = waits.chain(1);
  EXPECT_EQ(in_time.tardiness(), 0);
  EXPECT_EQ(in_time.summary.processing, 20);
  EXPECT_EQ(in_time.summary.setups, 2);  // the 5 on Mach_2 was done ahead
  ASSERT_EQ(in_time.summary.waits.size(), 1u);
  EXPECT_EQ(in_time.summary.waits[0].kind, WaitKind::kRelease);
  EXPECT_EQ(in_time.summary.waits[0].object, 1);
  EXPECT_EQ(in_time.summary.waits[0].time, 10);
  EXPECT_EQ(in_time.summary.total(), 32);

  // Job_1 finishes within its due date, so only Job_2 is listed.
  EXPECT_EQ(late_jobs_worst_first(s.schedule, s.problem.Orders, s.problem.Jobs),
            std::vector<int>{2});
  // Each chain gives its own largest wait as a lever: Mach_1's 22 from Job_2's chain and Order_1's
  // 10 from Job_1's.
  const std::vector<ScheduleLever> levers = top_levers({late, in_time});
  ASSERT_EQ(levers.size(), 2u);
  EXPECT_EQ(lever_line(levers[0]), "Mach_1: 1 late job waited 22 time units behind other jobs");
  EXPECT_EQ(lever_line(levers[1]),
            "Order_1: 1 late job waited 10 time units for its earliest start");

  // Before its own earliest start Job_2 could not have run whatever Job_1
  // did: with CST 15 the first 15 units of the chain wait for it.
  s.problem.Orders[2].CST = 15;
  evaluate(s.schedule, s.problem);
  const ScheduleWaits later(s.schedule, s.problem);
  const JobChain released_later = later.chain(2);
  // The same three tasks form the chain; only how their time is split changes.
  EXPECT_EQ(released_later.links.size(), 3u);
  // The waits run from the longest to the shortest, and 18 + 15 + 10 + 7 + 4 + 6 still gives 60.
  EXPECT_EQ(waits_of(released_later.summary),
            (std::vector<Wait>{{WaitKind::kCalendar, 2, 18, {}},
                               {WaitKind::kRelease, 2, 15, {}},
                               {WaitKind::kOtherJobs, 2, 10, {1}},
                               {WaitKind::kOtherJobs, 1, 7, {1}}}));
  EXPECT_EQ(released_later.summary.total(), 60);
}

TEST(ScheduleWaits, FrozenTasksKeepTheirTimesAndTheRestWaitForTheFreezeTime) {
  Shop s;
  build_shop(s);
  // The reference timing is taken before any freeze, so the frozen task keeps the start it had
  // there.
  SearchSolution reference(s.schedule);
  reference.evaluate(s.problem);
  s.problem.Machines[1].frozen_tasks = 1;
  // One task on Mach_1 is frozen, and every other task may start no earlier than 15.
  evaluate_with_freeze(s.schedule, s.problem, reference.timing_view(), 15);
  // The same freeze time is given here, so the raised start can be re-derived.
  const ScheduleWaits waits(s.schedule, s.problem, 15);
  EXPECT_TRUE(waits.all_rederived());
  const TaskWait& frozen = waits.of(task(s.schedule, 1, 1));
  EXPECT_EQ(frozen.cause, WaitCause::kFrozen);
  EXPECT_EQ(frozen.bound, 10);
  const TaskWait& raised = waits.of(task(s.schedule, 2, 1));
  EXPECT_EQ(raised.cause, WaitCause::kFreezeTime);
  EXPECT_EQ(raised.bound, 15);
  // Job_2's first step could have started at 0, so all 15 units up to the freeze time are lost.
  EXPECT_EQ(raised.lost, 15);
  EXPECT_EQ(wait_line(task(s.schedule, 2, 1), raised, s.problem.Jobs),
            "Waited for the freeze time 15");
  const JobChain chain = waits.chain(1);
  // The frozen task's bound of 10 shows in Job_1's chain as frozen time, not as a release wait.
  EXPECT_EQ(chain.summary.frozen, 10);
  EXPECT_EQ(chain.summary.total(), chain.summary.completion);

  // Explained as if timed without the freeze, the raised task does not
  // follow from the rules; its start is kept as unexplained and the pieces
  // still add up.
  const ScheduleWaits plain(s.schedule, s.problem);
  // Without the freeze time the raise to 15 follows from no rule, so not every task is re-derived.
  EXPECT_FALSE(plain.all_rederived());
  EXPECT_FALSE(plain.of(task(s.schedule, 2, 1)).rederived);
  EXPECT_EQ(waited_for(task(s.schedule, 2, 1), plain.of(task(s.schedule, 2, 1))).cause,
            std::string("unexplained"));
  EXPECT_EQ(plain.chain(2).summary.total(), plain.chain(2).summary.completion);
}

// Checks every task's wait against the schedule's times and every job's
// chain against its completion.
::testing::AssertionResult waits_add_up(const SCH& schedule, const ScheduleWaits& waits,
                                        int64_t& links) {
  // Job numbers run from 1 to n_jobs.
  for (int j = 1; j <= schedule.n_jobs; ++j) {
    for (const TASK* t = schedule.job_first[j]; t != nullptr; t = t->next_in_job) {
      const TaskWait& w = waits.of(*t);
      const std::string where = testing::describe(*t);
      // The pieces must end exactly at the task's EndT.
      if (w.bound + w.calendar + w.setup + w.processing != t->EndT) {
        return ::testing::AssertionFailure() << "pieces of " << where;
      }
      if (w.calendar < 0 || w.setup < 0 || w.setup > t->SetT || w.processing != t->ProcT ||
          w.lost < 0) {
        return ::testing::AssertionFailure() << "a piece out of range: " << where;
      }
      // A link to another task must exist exactly when the cause is a route or machine
      // predecessor.
      const bool predecessor =
          w.cause == WaitCause::kRoutePredecessor || w.cause == WaitCause::kMachinePredecessor;
      if (predecessor != (w.waited_for != nullptr) ||
          (w.waited_for != nullptr && w.waited_for->EndT != w.bound)) {
        return ::testing::AssertionFailure() << "link of " << where;
      }
      // The linked task must be the actual neighbour in the job or on the machine.
      if ((w.cause == WaitCause::kRoutePredecessor && w.waited_for != t->prev_in_job) ||
          (w.cause == WaitCause::kMachinePredecessor && w.waited_for != t->prev_on_machine)) {
        return ::testing::AssertionFailure() << "wrong predecessor of " << where;
      }
    }
    const JobChain chain = waits.chain(j);
    // A job with no tasks must give an empty chain; it is skipped, so it adds nothing to links.
    if (schedule.job_last[j] == nullptr) {
      if (!chain.links.empty())
        return ::testing::AssertionFailure() << "job " << j << " has no tasks";
      continue;
    }
    // Counts links over all jobs, so callers can check that chains were not all trivial.
    links += static_cast<int64_t>(chain.links.size());
    if (chain.summary.completion != schedule.job_last[j]->EndT ||
        chain.summary.total() != chain.summary.completion) {
      return ::testing::AssertionFailure()
             << "job " << j << ": completion " << schedule.job_last[j]->EndT << ", chain total "
             << chain.summary.total();
    }
    // An other-jobs wait must name at least one job, and never the chain's own job.
    for (const ChainWait& w : chain.summary.waits) {
      if (w.kind == WaitKind::kOtherJobs &&
          (w.jobs.empty() || std::find(w.jobs.begin(), w.jobs.end(), j) != w.jobs.end())) {
        return ::testing::AssertionFailure() << "job " << j << ": other jobs named wrong";
      }
    }
    // The chain starts at the job's last task and ends at a task that waited for no other task.
    if (chain.links.front().task != schedule.job_last[j] ||
        chain.links.back().wait->waited_for != nullptr) {
      return ::testing::AssertionFailure() << "job " << j << ": chain ends";
    }
  }
  return ::testing::AssertionSuccess();
}

// Shared by both random tests below.
constexpr int kProblems = 300;

TEST(ScheduleWaits, ChainsAddUpToTheCompletionOnRandomSchedules) {
  // A fixed seed makes every failure repeat with the same problems.
  std::mt19937 rng(2501);
  int64_t links = 0;
  // Indexed by the integer value of start_fixed_by for each task.
  int causes[8] = {};
  for (int n = 0; n < kProblems; ++n) {
    SCOPED_TRACE("problem " + std::to_string(n));
    Problem p = testing::random_problem(rng);
    std::vector<JobAssignment> J_A;
    std::vector<CountedList> M_wload;
    testing::random_placement(p, n, rng, J_A, M_wload);
    SCH schedule;
    schedule.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
    evaluate(schedule, p);
    const ScheduleWaits waits(schedule, p);
    ASSERT_TRUE(waits.all_rederived());
    ASSERT_TRUE(waits_add_up(schedule, waits, links));
    for (int j = 1; j <= schedule.n_jobs; ++j) {
      for (const TASK* t = schedule.job_first[j]; t != nullptr; t = t->next_in_job) {
        ++causes[static_cast<int>(waits.of(*t).start_fixed_by())];
      }
    }
  }
  // The problems must reach every cause a plain timing has.
  for (const WaitCause c :
       {WaitCause::kNone, WaitCause::kRelease, WaitCause::kRoutePredecessor,
        WaitCause::kMachinePredecessor, WaitCause::kMachineReady, WaitCause::kCalendar}) {
    // kFrozen and kFreezeTime are left out, since these schedules are timed without a freeze.
    EXPECT_GT(causes[static_cast<int>(c)], 0) << wait_cause_key(c);
  }
  // Asks for more than ten links per problem on average, so the chains are not mostly single
  // tasks.
  EXPECT_GT(links, 10 * kProblems);
}

// Same sums, but on a plan that is frozen first and then re-timed after the shop changes.
TEST(ScheduleWaits, ChainsAddUpOnFrozenRescheduledPlans) {
  std::mt19937 rng(2502);
  int64_t links = 0;
  int frozen = 0, raised = 0;
  for (int n = 0; n < kProblems; ++n) {
    SCOPED_TRACE("problem " + std::to_string(n));
    Problem p = testing::random_problem(rng);
    std::vector<JobAssignment> J_A;
    std::vector<CountedList> M_wload;
    testing::random_placement(p, n, rng, J_A, M_wload);
    // The released plan, timed as released, then frozen; the shop changes
    // and the plan is timed with the freeze.
    SearchSolution reference(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
    reference.evaluate(p);
    const int freeze_time = testing::pick(rng, 0, 120);
    // Freezes tasks of the reference plan up to freeze_time, setting what evaluate_with_freeze
    // keeps.
    freeze_jobs(reference, p.Orders, p.Jobs, p.Machines, freeze_time);
    for (int o = 1; o <= p.N_Order; ++o) p.Orders[o].CST += testing::pick(rng, 0, 30);
    for (int m = 1; m <= p.N_Machine; ++m) {
      // Machines with speed 0 keep that speed.
      if (p.Machines[m].Speed != 0 && testing::chance(rng, 0.3)) {
        p.Machines[m].Speed = testing::pick(rng, 1, 6);
      }
    }
    SCH schedule;
    schedule.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
    // The new schedule is timed from the same assignment, keeping the frozen records of the
    // reference.
    evaluate_with_freeze(schedule, p, reference.timing_view(), freeze_time);
    const ScheduleWaits waits(schedule, p, freeze_time);
    ASSERT_TRUE(waits.all_rederived());
    ASSERT_TRUE(waits_add_up(schedule, waits, links));
    for (int j = 1; j <= schedule.n_jobs; ++j) {
      for (const TASK* t = schedule.job_first[j]; t != nullptr; t = t->next_in_job) {
        // Counts frozen and raised tasks so the test fails if the generator never reaches either
        // case.
        frozen += waits.of(*t).cause == WaitCause::kFrozen;
        raised += waits.of(*t).cause == WaitCause::kFreezeTime;
      }
    }
  }
  EXPECT_GT(frozen, 0);
  EXPECT_GT(raised, 0);
}

// Chains are built by hand, with waits already ordered largest first, to isolate how top_levers
// ranks.
TEST(TopLevers, SumsTheLargestWaitOfEachChainPerPlace) {
  const auto chain_with = [](std::vector<ChainWait> waits) {
    JobChain c;
    c.summary.waits = std::move(waits);
    return c;
  };
  // Only each chain's largest wait counts: Mach_3 gets 50 + 30 = 80 from two chains, and the
  // calendar 40 in the first chain is ignored.
  const std::vector<JobChain> chains = {
      chain_with({{WaitKind::kOtherJobs, 3, 50, {7}}, {WaitKind::kCalendar, 3, 40, {}}}),
      chain_with({{WaitKind::kOtherJobs, 3, 30, {}}}),
      chain_with({{WaitKind::kCalendar, 5, 70, {}}}),
      chain_with({{WaitKind::kRelease, 2, 60, {}}}),
      chain_with({{WaitKind::kFreezeTime, 0, 5, {}}}),
      chain_with({}),  // waited for nothing: no lever
  };
  // By default three levers are kept, largest first; the freeze-time wait of 5 is fourth.
  const std::vector<ScheduleLever> top = top_levers(chains);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(lever_line(top[0]), "Mach_3: 2 late jobs waited 80 time units behind other jobs");
  EXPECT_EQ(lever_line(top[1]), "Mach_5: 1 late job waited 70 time units for its calendar");
  EXPECT_EQ(lever_line(top[2]), "Order_2: 1 late job waited 60 time units for its earliest start");
  // With a limit of 10 all four levers are returned; the empty chain adds none.
  EXPECT_EQ(top_levers(chains, 10).size(), 4u);
  const ScheduleLever big{WaitKind::kFreezeTime, 0, 12, 2310};
  // Large totals print with a thousands separator.
  EXPECT_EQ(lever_line(big), "Freeze time: 12 late jobs waited 2,310 time units for it");
}

}  // namespace
}  // namespace vema
