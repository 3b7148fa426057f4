#include "viewer/decimated_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vema {
namespace {

std::vector<PlotPoint> drawn(const DecimatedPoints& d) {
  std::vector<PlotPoint> out;
  d.points(out);
  return out;
}

// A run's history of one objective: a falling trend with noise and one
// spike far above everything else at x = 4321.
double value_at(int64_t x) {
  if (x == 4321) return 5000;
  return 1000.0 - static_cast<double>(x) / 20 + static_cast<double>((x * 7919) % 37);
}

TEST(DecimatedPoints, KeepsEveryPointWhileTheyFit) {
  DecimatedPoints d(8);
  const std::vector<PlotPoint> points = {{1, 5}, {2, 3}, {3, 3}, {4, 9}, {5, 0}, {6, 1}};
  for (const PlotPoint& p : points) d.append(p.x, p.y);
  EXPECT_EQ(drawn(d), points);
  EXPECT_EQ(d.span(), 1);
  EXPECT_EQ(d.count(), 6);
}

// Every column shows exactly the lowest and highest value of the x values
// it stands for, so no extreme (the spike) is lost, and the number of
// points drawn stays within twice the columns however long the run.
TEST(DecimatedPoints, ColumnsKeepTheirLowestAndHighestPoints) {
  constexpr int kColumns = 100;
  for (const int64_t n : {int64_t{101}, int64_t{1000}, int64_t{10000}, int64_t{50000}}) {
    SCOPED_TRACE(n);
    DecimatedPoints d(kColumns);
    for (int64_t x = 1; x <= n; ++x) d.append(x, value_at(x));
    const int64_t span = d.span();
    EXPECT_LE((n + span - 1) / span, kColumns);
    EXPECT_GT((n + span / 2 - 1) / (span / 2), kColumns);  // the smallest span that fits
    const std::vector<PlotPoint> points = drawn(d);
    EXPECT_LE(points.size(), 2u * kColumns);
    // Each drawn point is a real one, in rising x.
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].y, value_at(points[i].x));
      if (i > 0) {
        EXPECT_LT(points[i - 1].x, points[i].x);
      }
    }
    for (int64_t first = 1; first <= n; first += span) {
      const int64_t last = std::min(n, first + span - 1);
      double low = value_at(first), high = low;
      for (int64_t x = first; x <= last; ++x) {
        low = std::min(low, value_at(x));
        high = std::max(high, value_at(x));
      }
      std::vector<double> shown;
      for (const PlotPoint& p : points) {
        if (p.x >= first && p.x <= last) shown.push_back(p.y);
      }
      ASSERT_FALSE(shown.empty()) << "column from " << first;
      EXPECT_EQ(*std::min_element(shown.begin(), shown.end()), low);
      EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), high);
    }
    if (n >= 4321) {
      EXPECT_TRUE(std::count(points.begin(), points.end(), PlotPoint{4321, 5000}) == 1);
    }
  }
}

// The live chart appends a tick's points at a time: the picture may not
// depend on how the points arrived.
TEST(DecimatedPoints, PointsArrivingInTicksDrawAsAllAtOnce) {
  DecimatedPoints at_once(64), in_ticks(64);
  for (int64_t x = 1; x <= 7000; ++x) at_once.append(x, value_at(x));
  int64_t x = 1;
  for (const int64_t tick : {1, 2, 300, 17, 4000, 1, 2679}) {
    for (int64_t k = 0; k < tick; ++k, ++x) in_ticks.append(x, value_at(x));
    EXPECT_LE(drawn(in_ticks).size(), 128u);
  }
  EXPECT_EQ(drawn(in_ticks), drawn(at_once));
}

TEST(DecimatedPoints, EqualValuesDrawOncePerColumnAndClearStartsOver) {
  DecimatedPoints d(2);
  for (int64_t x = 10; x < 18; ++x) d.append(x, 7);
  EXPECT_EQ(drawn(d), (std::vector<PlotPoint>{{10, 7}, {14, 7}}));
  EXPECT_EQ(d.span(), 4);
  // The highest before the lowest in a column is drawn in that order.
  d.clear();
  EXPECT_TRUE(drawn(d).empty());
  EXPECT_EQ(d.span(), 1);
  for (const PlotPoint& p : std::vector<PlotPoint>{{1, 2}, {2, 9}, {3, 1}, {4, 4}, {5, 3}}) {
    d.append(p.x, p.y);
  }
  EXPECT_EQ(drawn(d), (std::vector<PlotPoint>{{2, 9}, {3, 1}, {5, 3}}));
  // A smaller or repeated x joins the last column rather than going back.
  d.append(5, 0);
  EXPECT_EQ(drawn(d), (std::vector<PlotPoint>{{2, 9}, {3, 1}, {5, 0}, {5, 3}}));
  EXPECT_EQ(DecimatedPoints(0).max_columns(), 1);
}

}  // namespace
}  // namespace vema
