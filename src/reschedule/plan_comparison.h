// The released plan and the rescheduled one side by side: the six objective
// figures of the results window and the ten deviation measures, each with
// the value of the released plan kept as it was (frozen at the freeze time
// and timed in the changed shop: the rescheduling run's starting solution)
// and the value of the new plan.
#pragma once

#include <string>
#include <vector>

#include "search/obj_value.h"

namespace vema {

struct PlanComparisonRow {
  std::string label;
  int released = 0;
  int rescheduled = 0;
  // Smaller is better for every row, so a negative difference is a gain.
  int difference() const { return rescheduled - released; }
};

// Number of rows: six objectives, then the ten deviation measures.
inline constexpr int kPlanComparisonRows = 6 + kDeviations;

// The rows in that order; the deviation rows carry the labels of the "More
// Objective functions" window.
std::vector<PlanComparisonRow> plan_comparison(const OBJ_VALUE& released,
                                               const OBJ_VALUE& rescheduled);

}  // namespace vema
