/*
 * Tests the schedule editing helpers: captions for step rows and menus, copying one job's machine
 * route to another job of the same order, and planning then applying a dragged Gantt bar. Each
 * drag test first calls plan_bar_drop, which returns a BarDrop saying whether the move is allowed,
 * whether it changes anything, the target position, a marker time or a refusal reason.
 * apply_bar_drop then carries it out through a scripted UI. Results are checked by comparing each
 * machine's job labels, and same_sequences compares against a snapshot taken before the edit.
 */
#include "viewer/schedule_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/timing.h"
#include "scripted_ui.h"
#include "test_problems.h"

namespace vema {
namespace {

using Labels = std::vector<std::string>;

// The small example shop: machines 1 and 2 serve step 1 (group 1), machine 3
// steps 2-3 (group 6), machine 4 step 2 and machine 5 step 3. Order 1 (jobs
// 1-3) may use machines 1 and 2 for group 1; order 2 (jobs 4-5) has no
// step 1; order 3 (jobs 6-7) is step 1 only, on machines 1 or 2.
class EditedShop : public ::testing::Test {
 protected:
  // Builds the schedule from a fixed assignment and evaluates it once, so every test starts from
  // the same sequences and reads the same task start and end times.
  void SetUp() override {
    problem = testing::example_problem("small_shop.sif");
    // Index 0 is unused, so job numbers index directly. After the first value, each row lists the
    // job's machines in step order, ending with 0. For example, job 1 visits machines 1, 4 and 5,
    // and job 3 visits machines 1 and 3.
    std::vector<JobAssignment> J_A(8, JobAssignment{});
    J_A[1] = {9, 1, 4, 5, 0};
    J_A[2] = {9, 2, 4, 5, 0};
    J_A[3] = {10, 1, 3, 0, 0};
    J_A[4] = {19, 4, 5, 0, 0};
    J_A[5] = {20, 3, 0, 0, 0};
    J_A[6] = {23, 1, 0, 0, 0};
    J_A[7] = {23, 2, 0, 0, 0};
    // Each list starts with a count followed by that many jobs in sequence order. For example,
    // M_wload[1] = {3, 1, 3, 6} puts jobs 1, 3 and 6 on machine 1, matching the machine-1 entries
    // of J_A.
    std::vector<CountedList> M_wload(6);
    M_wload[1] = {3, 1, 3, 6};
    M_wload[2] = {2, 2, 7};
    M_wload[3] = {2, 3, 5};
    M_wload[4] = {3, 1, 2, 4};
    M_wload[5] = {3, 1, 2, 4};
    schedule.build_from_assignment(3, 7, 5, J_A, M_wload);
    evaluate(schedule, problem);
  }

  Labels labels(int machine) const {
    Labels out;
    schedule.machine_job_labels(machine, out);
    return out;
  }
  // The task pointer is used unchecked, so callers must pass a job that actually runs on that
  // machine.
  double middle(int job, int machine) const {
    const TASK* t = schedule.task_of_job_on_machine(job, machine);
    return (t->StartT + t->EndT) / 2.0;
  }
  // centre is the time at which the dragged bar's middle would land. The step number and target
  // machine pass through unchanged, so checking for invalid values is left to plan_bar_drop.
  BarDrop plan(int job, int step, int to, double centre) const {
    return plan_bar_drop(schedule, problem.Orders, problem.Jobs, job, step, to, centre);
  }

  Problem problem;
  SCH schedule;
  testing::ScriptedUi ui;
};

TEST(EditorTexts, StepRowCaptionsNameTheStepsAndTheGroup) {
  EXPECT_EQ(step_row_caption(1, 5), " [TS1-TS2] -> Machine Group 5");
  EXPECT_EQ(step_row_caption(2, 6), " [TS2-TS3]-> Machine Group 6");
  EXPECT_EQ(step_row_caption(3, 4), " [TS4-TS4]-> Machine Group 4");
  EXPECT_EQ(step_row_caption(1, 10), " [TS1-TS4] -> Machine Group 10");
}

TEST(EditorTexts, MenuCaptionsNameTheObjectOrSayThereIsNone) {
  EXPECT_EQ(sequence_menu_caption("Job_4", 2), "Job_4 <-> Order_2");
  EXPECT_EQ(sequence_menu_caption("", 0), "No Jobs here!");
  EXPECT_EQ(set_focus_caption(GanttKind::kOrder, 3), " Set focus on the Order_3");
  EXPECT_EQ(set_focus_caption(GanttKind::kMachine, 11), " Set focus on the Mach_11");
  EXPECT_EQ(set_focus_caption(GanttKind::kJob, 1), " Set focus on the Job_1");
  EXPECT_EQ(set_focus_caption(GanttKind::kOrder, 0), "No Orders here!");
  EXPECT_EQ(set_focus_caption(GanttKind::kMachine, 0), "No Machines here!");
  EXPECT_EQ(set_focus_caption(GanttKind::kJob, 0), "No Jobs here!");
}

TEST_F(EditedShop, CopyAssignmentCaptionTellsWhetherTheCopyIsAllowed) {
  struct Case {
    int source;
    int target;
    const char* caption;
  };
  // A source of 0 means no job is selected, and a target of 0 means no line lies under the
  // pointer. Each gives its own caption.
  const Case cases[] = {
      {1, 3, "Copy assignements of Job_1 to Job_3"},
      {7, 6, "Copy assignements of Job_7 to Job_6"},
      {1, 4, "Invalid Job selection!"},  // another order
      {2, 2, "Invalid Job selection!"},  // the same job
      {0, 2, "Invalid Job selection!"},  // no job selected
      {1, 0, "No Jobs here!"},           // no line under the pointer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copy_assignment_caption(problem.Jobs, c.source, c.target), c.caption);
  }
}

// Job 3 takes job 1's route, so it leaves machine 3 and is inserted right behind job 1 on machines
// 4 and 5. Machine 4 goes from Job_1, Job_2, Job_4 to Job_1, Job_3, Job_2, Job_4.
TEST_F(EditedShop, CopyAssignmentGivesTheTargetTheSourcesRouteAndPlacesItBehind) {
  ASSERT_TRUE(copy_job_assignment(schedule, problem.Jobs, 1, 3));
  JobAssignment a{}, b{};
  ASSERT_EQ(schedule.read_job_assignment(3, a), 3);
  schedule.read_job_assignment(1, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(labels(1), (Labels{"Job_1", "Job_3", "Job_6"}));
  EXPECT_EQ(labels(3), (Labels{"Job_5"}));
  EXPECT_EQ(labels(4), (Labels{"Job_1", "Job_3", "Job_2", "Job_4"}));
  EXPECT_EQ(labels(5), (Labels{"Job_1", "Job_3", "Job_2", "Job_4"}));
}

TEST_F(EditedShop, CopyAssignmentAcrossOrdersChangesNothing) {
  const SCH before(schedule);
  EXPECT_FALSE(copy_job_assignment(schedule, problem.Jobs, 1, 4));
  EXPECT_FALSE(copy_job_assignment(schedule, problem.Jobs, 4, 4));
  EXPECT_EQ(same_sequences(before, schedule), 1);
  JobAssignment a{};
  schedule.read_job_assignment(4, a);
  EXPECT_EQ(a[0], 19);
}

TEST_F(EditedShop, DropWithinARowMovesTheJobToWhereItsMiddleLands) {
  // Job 6 dropped before everything on machine 1, then between jobs 1 and 3.
  BarDrop first = plan(6, 1, 1, -100);
  EXPECT_TRUE(first.allowed);
  EXPECT_TRUE(first.changes);
  EXPECT_EQ(first.position, 0);
  EXPECT_EQ(first.marker, schedule.task_of_job_on_machine(1, 1)->StartT);
  EXPECT_EQ(labels_after_drop(schedule, first), (Labels{"Job_6", "Job_1", "Job_3"}));
  // This centre lies between the middles of jobs 1 and 3, so the drop goes to position 1 and the
  // marker sits at the end of job 1's task.
  const double between = (middle(1, 1) + middle(3, 1)) / 2;
  BarDrop second = plan(6, 1, 1, between);
  EXPECT_EQ(second.position, 1);
  EXPECT_EQ(second.marker, schedule.task_of_job_on_machine(1, 1)->EndT);
  ASSERT_TRUE(apply_bar_drop(schedule, second, ui));
  EXPECT_EQ(labels(1), (Labels{"Job_1", "Job_6", "Job_3"}));
  // A successful drop sends no message to the UI.
  EXPECT_TRUE(ui.messages.empty());
}

// A bar whose middle lands exactly on another bar's middle goes before that
// bar, on its own machine and on another.
TEST_F(EditedShop, DropOnAnotherBarsMiddleLandsBeforeIt) {
  struct Case {
    int job, on_job, to;
    Labels after;
  };
  const Case cases[] = {
      {6, 3, 1, {"Job_1", "Job_6", "Job_3"}},
      {6, 1, 1, {"Job_6", "Job_1", "Job_3"}},
      {6, 2, 2, {"Job_6", "Job_2", "Job_7"}},
      {6, 7, 2, {"Job_2", "Job_6", "Job_7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Job_" + std::to_string(c.job) + " on the middle of Job_" +
                 std::to_string(c.on_job));
    const BarDrop drop = plan(c.job, 1, c.to, middle(c.on_job, c.to));
    ASSERT_TRUE(drop.allowed);
    EXPECT_EQ(labels_after_drop(schedule, drop), c.after);
  }
}

TEST_F(EditedShop, DropOnItsOwnPlaceChangesNothing) {
  const SCH before(schedule);
  // Job 3 is already at index 1 on machine 1. Planning the same position gives changes = false,
  // and apply_bar_drop then returns false without touching the schedule.
  const BarDrop drop = plan(3, 1, 1, middle(3, 1));
  EXPECT_TRUE(drop.allowed);
  EXPECT_FALSE(drop.changes);
  EXPECT_EQ(drop.position, 1);
  EXPECT_FALSE(apply_bar_drop(schedule, drop, ui));
  EXPECT_EQ(same_sequences(before, schedule), 1);
}

TEST_F(EditedShop, DropOnAnAllowedMachineMovesTheStepThere) {
  // Job 6's only step goes from machine 1 to the front of machine 2.
  const BarDrop drop = plan(6, 1, 2, -1);
  ASSERT_TRUE(drop.allowed);
  EXPECT_EQ(drop.from, 1);
  EXPECT_EQ(drop.position, 0);
  ASSERT_TRUE(apply_bar_drop(schedule, drop, ui));
  EXPECT_EQ(labels(1), (Labels{"Job_1", "Job_3"}));
  EXPECT_EQ(labels(2), (Labels{"Job_6", "Job_2", "Job_7"}));
  // Moving between machines updates both task counts: machine 1 goes from 3 to 2 tasks and machine
  // 2 from 2 to 3.
  EXPECT_EQ(schedule.machine_count[1], 2);
  EXPECT_EQ(schedule.machine_count[2], 3);
  JobAssignment a{};
  schedule.read_job_assignment(6, a);
  EXPECT_EQ(a[1], 2);
  // Dropped past the last task it goes to the end.
  const BarDrop last = plan(1, 1, 2, 1e9);
  EXPECT_EQ(last.position, 3);
  ASSERT_TRUE(apply_bar_drop(schedule, last, ui));
  EXPECT_EQ(labels(2), (Labels{"Job_6", "Job_2", "Job_7", "Job_1"}));
}

TEST_F(EditedShop, DropsThatAreNotAllowedSayWhyAndChangeNothing) {
  struct Case {
    int job;
    int step;
    int to;
    const char* reason;
  };
  // Refusals cover a machine outside the order's allowed list, machine numbers outside 1 to 5, a
  // step the job does not have (job 5 has a single machine) and a job number beyond 7.
  const Case cases[] = {
      {4, 1, 5, "Mach_5 is not allowed for step 1 of Job_4: Order_2 allows Mach_4 there."},
      {6, 1, 3, "Mach_3 is not allowed for step 1 of Job_6: Order_3 allows Mach_1, Mach_2 there."},
      {1, 2, 3, "Mach_3 is not allowed for step 2 of Job_1: Order_1 allows Mach_4 there."},
      {1, 1, 6, "There is no machine here."},
      {1, 1, 0, "There is no machine here."},
      {5, 2, 3, "There is no such task."},
      {9, 1, 1, "There is no such task."},
  };
  // The snapshot shows that refused drops leave every sequence as it was and send no message to
  // the UI.
  const SCH before(schedule);
  for (const Case& c : cases) {
    const BarDrop drop = plan(c.job, c.step, c.to, 0);
    EXPECT_FALSE(drop.allowed) << c.reason;
    EXPECT_EQ(drop.reason, c.reason);
    EXPECT_FALSE(apply_bar_drop(schedule, drop, ui));
  }
  EXPECT_EQ(same_sequences(before, schedule), 1);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vema
