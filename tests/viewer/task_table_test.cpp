#include "viewer/task_table.h"

#include <gtest/gtest.h>

#include <climits>

#include "viewer/chart_fixture.h"

namespace vema {
namespace {

TEST(TaskTable, OneLinePerTaskInJobAndRouteOrder) {
  testing::ChartShop shop;
  EXPECT_EQ(task_table_csv(shop.schedule, shop.orders, shop.jobs),
            "job,order,machine,step,setup,start,setup_end,end,due,late\n"
            "1,1,1,1,1,0,5,15,30,0\n"
            "1,1,2,2,1,15,18,38,30,1\n"
            "2,1,1,1,0,15,15,30,30,0\n"
            "4,2,3,1,1,5,5,15,100,0\n");
}

// Regression: a setup starting near the end of time ended past it, after
// the task's own end.
TEST(TaskTable, ASetupEndsNoLaterThanTheLargestTime) {
  testing::ChartShop shop;
  TASK* t = shop.schedule.job_first[1];
  t->StartT = INT_MAX - 3;
  t->EndT = INT_MAX;
  const std::string csv = task_table_csv(shop.schedule, shop.orders, shop.jobs);
  const std::string max = std::to_string(INT_MAX);
  EXPECT_NE(csv.find("\n1,1,1,1,1," + std::to_string(INT_MAX - 3) + "," + max + "," + max + ","),
            std::string::npos)
      << csv;
}

TEST(TaskTable, EmptyScheduleGivesTheHeaderOnly) {
  const SCH empty;
  EXPECT_EQ(task_table_csv(empty, {}, {}), std::string(kTaskTableHeader) + "\n");
}

}  // namespace
}  // namespace vema
