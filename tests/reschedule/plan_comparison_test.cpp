// The released plan and the new one side by side.
#include "reschedule/plan_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vema {
namespace {

// For base 100, objectives 1..kObjectives become 101, 102 and so on, and deviation k becomes 100 +
// 10k, so deviations run from 110 up to 200 for k = 10.
OBJ_VALUE values(int base) {
  OBJ_VALUE v;
  for (int i = 1; i <= kObjectives; ++i) v.objective(i) = base + i;
  for (int k = 1; k <= kDeviations; ++k) v.deviation[static_cast<size_t>(k)] = base + 10 * k;
  return v;
}

TEST(PlanComparison, SixObjectivesThenTenDeviationsWithTheirDifference) {
  const OBJ_VALUE released = values(100);
  OBJ_VALUE rescheduled = values(100);
  rescheduled.n_of_Late_Jobs = 95;    // five fewer: a gain
  rescheduled.Completion_Time = 120;  // a loss
  // Objectives 7..9 have no row, so changing sumAbsLateness must leave every shown value as it
  // was.
  rescheduled.sumAbsLateness = 0;     // objectives 7..9 are not shown
  rescheduled.deviation[4] = 0;       // no new late job any more
  rescheduled.deviation[10] = 1000;

  // The rows are the first six objectives followed by all ten deviations, one per label below.
  const std::vector<PlanComparisonRow> rows = plan_comparison(released, rescheduled);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kPlanComparisonRows));
  const std::vector<std::string> labels = {"Num. of late orders",
                                           "Number of late jobs",
                                           "Sum of tardiness",
                                           "Max. tardiness",
                                           "Number of setups",
                                           "Completion time",
                                           "Num. of jobs with diff. route",
                                           "Num. of jobs with diff. machine",
                                           "Num. of jobs with late dev.",
                                           "Num. of new late jobs",
                                           "Num. of orders with diff. route",
                                           "Num. of orders with diff. machine",
                                           "Num. of orders with late dev.",
                                           "Num. of new late orders",
                                           "Num. of machines with setup dev.",
                                           "Num. of machines with new setups"};
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r].label, labels[r]) << r;

  // Objectives 1..6 in the results window's order.
  EXPECT_EQ(rows[0].released, 101);
  EXPECT_EQ(rows[1].released, 102);
  EXPECT_EQ(rows[1].rescheduled, 95);
  // difference() is rescheduled minus released: 95 - 102 = -7 for late jobs, and 120 - 106 = 14
  // for completion time in row 5.
  EXPECT_EQ(rows[1].difference(), -7);
  EXPECT_EQ(rows[5].released, 106);
  EXPECT_EQ(rows[5].difference(), 14);
  EXPECT_EQ(rows[2].difference(), 0);
  // Deviation measure k in row 5 + k.
  EXPECT_EQ(rows[6].released, 110);
  EXPECT_EQ(rows[9].released, 140);
  EXPECT_EQ(rows[9].rescheduled, 0);
  EXPECT_EQ(rows[9].difference(), -140);
  EXPECT_EQ(rows[15].released, 200);
  EXPECT_EQ(rows[15].difference(), 800);
}

}  // namespace
}  // namespace vema
