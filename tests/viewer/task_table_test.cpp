#include "viewer/task_table.h"

#include <gtest/gtest.h>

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

TEST(TaskTable, EmptyScheduleGivesTheHeaderOnly) {
  const SCH empty;
  EXPECT_EQ(task_table_csv(empty, {}, {}), std::string(kTaskTableHeader) + "\n");
}

}  // namespace
}  // namespace vema
