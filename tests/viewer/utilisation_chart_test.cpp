#include "viewer/utilisation_chart.h"

#include <gtest/gtest.h>

#include "viewer/chart_fixture.h"

namespace vema {
namespace {

using testing::ChartShop;

TEST(UtilisationChart, MarkIsThePercentageCutToTwoDecimals) {
  struct Case {
    int64_t numerator, denominator;
    const char* mark;
  };
  const Case cases[] = {
      {123456, 1000000, "12.34"},  // cut, not rounded
      {1, 2, "50"},
      {29, 100, "29"},  // exact: no 28.99 from a binary fraction
      {1, 3, "33.33"},
      {2, 3, "66.66"},
      {101, 1000, "10.1"},
      {0, 5, "0"},
      {5, 0, "0"},  // a zero divisor gives 0
      {123456789, 1000, "12,345,678.9"},
      {-1, 3, "-33.34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
    EXPECT_EQ(utilisation_mark(c.numerator, c.denominator), c.mark);
  }
}

TEST(UtilisationChart, FourRatiosPerMachine) {
  ChartShop shop;
  const UtilisationChart chart = utilisation_chart(shop.schedule, shop.machines, 38);
  ASSERT_EQ(chart.machines, 3);
  // Machine 1: P = 25, W = 30, A = 20 (its one interval [0, 20] before 38).
  EXPECT_DOUBLE_EQ(chart.value[0][0], 100.0 * 25 / 38);
  EXPECT_EQ(chart.mark[0][0], "65.78");
  EXPECT_EQ(chart.mark[1][0], "78.94");
  EXPECT_DOUBLE_EQ(chart.value[2][0], 125);
  EXPECT_EQ(chart.mark[2][0], "125");
  EXPECT_EQ(chart.mark[3][0], "150");
  // Machine 2: P = 20, W = 23, A = 38 (the part of [0, 50] below 38).
  EXPECT_EQ(chart.mark[2][1], "52.63");
  EXPECT_EQ(chart.mark[3][1], "60.52");
  // Machine 3 has no calendar: A = 0, so its two A-series are 0.
  EXPECT_EQ(chart.value[2][2], 0);
  EXPECT_EQ(chart.mark[3][2], "0");
  EXPECT_EQ(chart.mark[0][2], "26.31");
}

TEST(UtilisationChart, ZeroHorizonGivesZeroBars) {
  ChartShop shop;
  for (const int horizon : {0, -1}) {
    const UtilisationChart chart = utilisation_chart(shop.schedule, shop.machines, horizon);
    for (int s = 0; s < kUtilisationSeries; ++s) {
      for (int m = 0; m < chart.machines; ++m) {
        EXPECT_EQ(chart.value[s][m], 0) << s << " " << m;
        EXPECT_EQ(chart.mark[s][m], "0");
      }
    }
  }
}

TEST(UtilisationChart, PagesOfTenTimesTheTrackBar) {
  int first = 0, last = 0;
  EXPECT_EQ(utilisation_pages(113, 0), 1);
  utilisation_page(113, 0, 5, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 113);
  EXPECT_EQ(utilisation_pages(113, 20), 6);
  utilisation_page(113, 20, 6, first, last);
  EXPECT_EQ(first, 101);
  EXPECT_EQ(last, 113);
  utilisation_page(113, 20, 9, first, last);  // clamped to the last page
  EXPECT_EQ(first, 101);
  EXPECT_EQ(utilisation_pages(40, 40), 1);
}

// 118 machines are 472 slivers on one page: a plot shows as many machines as
// keep their minimum width and scrolls through the others.
TEST(UtilisationChart, OnePageScrollsWhenMachinesWouldBeTooNarrow) {
  struct Case {
    int machines;
    double width;
    int from;
    int first;
    int last;
  };
  const int fit = static_cast<int>(930 / kMinMachineWidth);
  const Case cases[] = {
      {118, 930, 1, 1, fit},
      {118, 930, 50, 50, 49 + fit},
      {118, 930, 118, 119 - fit, 118},  // the view ends at the last machine
      {118, 930, -5, 1, fit},
      {118, 118 * kMinMachineWidth, 7, 1, 118},  // exactly wide enough for all
      {118, 118 * kMinMachineWidth - 1, 1, 1, 117},
      {11, 930, 3, 1, 11},
      {118, 5, 40, 40, 40},  // never less than one machine
      {0, 930, 1, 1, 0},
  };
  for (const Case& c : cases) {
    int first = 0, last = 0;
    utilisation_view(c.machines, c.width, c.from, first, last);
    EXPECT_EQ(first, c.first) << c.machines << " machines, " << c.width << " px, from " << c.from;
    EXPECT_EQ(last, c.last) << c.machines << " machines, " << c.width << " px, from " << c.from;
  }
  EXPECT_EQ(utilisation_machines_in_view(-1), 1);
}

}  // namespace
}  // namespace vema
