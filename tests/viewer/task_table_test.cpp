#include "viewer/task_table.h"

#include <gtest/gtest.h>

#include <climits>

#include "viewer/chart_fixture.h"
#include "wait_shop.h"

namespace vema {
namespace {

// The chart shop's times are set by hand, not by the timing rules: what
// fixed each start is unexplained.
TEST(TaskTable, OneLinePerTaskInJobAndRouteOrder) {
  testing::ChartShop shop;
  EXPECT_EQ(task_table_csv(shop.schedule, shop.orders, shop.jobs, shop.machines),
            "job,order,machine,step,setup,start,setup_end,end,due,late,waited_for,"
            "waited_for_job,waited_for_machine\n"
            "1,1,1,1,1,0,5,15,30,0,unexplained,,\n"
            "1,1,2,2,1,15,18,38,30,1,unexplained,,\n"
            "2,1,1,1,0,15,15,30,30,0,unexplained,,\n"
            "4,2,3,1,1,5,5,15,100,0,unexplained,,\n");
}

TEST(TaskTable, NamesWhatEachTaskWaitedFor) {
  testing::Shop shop;
  testing::build_shop(shop);
  const Problem& p = shop.problem;
  EXPECT_EQ(task_table_csv(shop.schedule, p.Orders, p.Jobs, p.Machines),
            std::string(kTaskTableHeader) +
                "\n"
                "1,1,1,1,1,10,12,22,100,0,release,,\n"
                "1,1,2,2,1,17,22,32,100,0,route_predecessor,1,1\n"
                "2,2,3,1,1,0,0,6,30,0,none,,\n"
                "2,2,2,2,1,50,54,60,30,1,calendar,,2\n");
  // Without the calendar gap Job_2 waits for Job_1 on Mach_2.
  shop.problem.Machines[2].calendar = {{}, {0, 1000}};
  shop.problem.Machines[2].N_Cal = 1;
  evaluate(shop.schedule, shop.problem);
  EXPECT_NE(task_table_csv(shop.schedule, p.Orders, p.Jobs, p.Machines)
                .find("\n2,2,2,2,1,32,36,42,30,1,machine_predecessor,1,2\n"),
            std::string::npos);
}

// Regression: a setup starting near the end of time ended past it, after
// the task's own end.
TEST(TaskTable, ASetupEndsNoLaterThanTheLargestTime) {
  testing::ChartShop shop;
  TASK* t = shop.schedule.job_first[1];
  t->StartT = INT_MAX - 3;
  t->EndT = INT_MAX;
  const std::string csv = task_table_csv(shop.schedule, shop.orders, shop.jobs, shop.machines);
  const std::string max = std::to_string(INT_MAX);
  EXPECT_NE(csv.find("\n1,1,1,1,1," + std::to_string(INT_MAX - 3) + "," + max + "," + max + ","),
            std::string::npos)
      << csv;
}

TEST(TaskTable, EmptyScheduleGivesTheHeaderOnly) {
  const SCH empty;
  EXPECT_EQ(task_table_csv(empty, {}, {}, {}), std::string(kTaskTableHeader) + "\n");
}

}  // namespace
}  // namespace vema
