/*
 * Builds the comparison rows from two sets of objective values. First comes one row per entry of
 * the objective table, reading the same objective index from both sets. Then comes one row per
 * deviation measure 1..kDeviations, labelled from the window label table.
 */
#include "reschedule/plan_comparison.h"

#include "reschedule/reschedule_search.h"

namespace vema {

namespace {

// The objectives the results window shows, in its order; the numbers index
// OBJ_VALUE::objective.
struct ObjectiveRow {
  const char* label;
  int objective;
};
constexpr ObjectiveRow kObjectiveRows[6] = {
    {"Num. of late orders", 1}, {"Number of late jobs", 2}, {"Sum of tardiness", 3},
    {"Max. tardiness", 4},      {"Number of setups", 5},    {"Completion time", 6},
};

}  // namespace

std::vector<PlanComparisonRow> plan_comparison(const OBJ_VALUE& released,
                                               const OBJ_VALUE& rescheduled) {
  std::vector<PlanComparisonRow> rows;
  rows.reserve(kPlanComparisonRows);
  for (const ObjectiveRow& r : kObjectiveRows) {
    rows.push_back({r.label, released.objective(r.objective), rescheduled.objective(r.objective)});
  }
  for (int k = 1; k <= kDeviations; ++k) {
    // The deviation slots are read from 1 up; slot 0 is skipped, matching the empty first entry of
    // the label table.
    const auto slot = static_cast<size_t>(k);
    rows.push_back(
        {kDeviationWindowLabels[k], released.deviation[slot], rescheduled.deviation[slot]});
  }
  return rows;
}

}  // namespace vema
