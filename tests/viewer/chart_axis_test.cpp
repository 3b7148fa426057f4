/*
 * Tests the chart's axis helpers: grouped number and row-label text, nice tick steps, and zooming
 * and panning an AxisRange kept inside limit ranges.
 */
#include "viewer/chart_axis.h"

#include <gtest/gtest.h>

#include <climits>

namespace vema {
namespace {

TEST(ChartAxis, GroupedNumbersAndRowLabels) {
  EXPECT_EQ(format_grouped(0), "0");
  EXPECT_EQ(format_grouped(999), "999");
  EXPECT_EQ(format_grouped(1000), "1,000");
  EXPECT_EQ(format_grouped(-1234567), "-1,234,567");
  // INT64_MIN has no positive counterpart in int64, so this checks that grouping handles the one
  // value whose magnitude cannot be negated.
  EXPECT_EQ(format_grouped(INT64_MIN), "-9,223,372,036,854,775,808");
  EXPECT_EQ(row_label("J", 1), "J1");
  EXPECT_EQ(row_label("M", 4052), "M4,052");
  EXPECT_EQ(row_label("O", 395), "O395");
}

TEST(ChartAxis, NiceSteps) {
  // The expected steps are each 1, 2 or 5 times a power of ten and at least span over count: 10045
  // / 10 is about 1004, which becomes 2000.
  EXPECT_EQ(nice_step(10045, 10, 1), 2000);
  EXPECT_EQ(nice_step(100, 10, 1), 10);
  EXPECT_EQ(nice_step(3, 10, 1), 1);  // never below the minimum
  EXPECT_EQ(nice_step(40, 8, 1), 5);
  EXPECT_EQ(nice_step(0, 10, 1), 1);
}

TEST(ChartAxis, ZoomKeepsTheAnchorAndStaysInside) {
  const AxisRange all{0, 1000};
  // Zooming in around 250 keeps 250 at a quarter of the range.
  const AxisRange in = zoom_range(all, 250, 0.5, 10, all);
  EXPECT_DOUBLE_EQ(in.lo, 125);
  EXPECT_DOUBLE_EQ(in.hi, 625);
  // Not below the smallest span, never beyond the limits.
  EXPECT_DOUBLE_EQ(zoom_range(in, 300, 0.0001, 10, all).span(), 10);
  EXPECT_EQ(zoom_range(in, 300, 100, 10, all), all);
  // Anchored at the low edge with factor 2, lo stays 0 and the span doubles to 200, still inside
  // all.
  const AxisRange edge = zoom_range({0, 100}, 0, 2, 10, all);
  EXPECT_DOUBLE_EQ(edge.lo, 0);
  EXPECT_DOUBLE_EQ(edge.hi, 200);
}

TEST(ChartAxis, PanStopsAtTheLimits) {
  const AxisRange all{0, 1000};
  EXPECT_EQ(pan_range({100, 200}, 50, all), (AxisRange{150, 250}));
  // Panning past a limit keeps the span of 100 and stops at the edge.
  EXPECT_EQ(pan_range({100, 200}, -500, all), (AxisRange{0, 100}));
  EXPECT_EQ(pan_range({900, 1000}, 50, all), (AxisRange{900, 1000}));
  EXPECT_EQ(pan_range(all, 50, all), all);
}

}  // namespace
}  // namespace vema
