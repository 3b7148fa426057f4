#include "viewer/chart_colours.h"

#include <gtest/gtest.h>

#include <optional>

namespace vema {
namespace {

TEST(ChartColours, LuminanceRunsFromBlackToWhite) {
  EXPECT_DOUBLE_EQ(relative_luminance(kBlackLabel), 0);
  EXPECT_DOUBLE_EQ(relative_luminance(kWhiteLabel), 1);
  // Green looks far lighter than red, and red than blue, at full strength.
  EXPECT_GT(relative_luminance(colour_of(0, 255, 0)), relative_luminance(colour_of(255, 0, 0)));
  EXPECT_GT(relative_luminance(colour_of(255, 0, 0)), relative_luminance(colour_of(0, 0, 255)));
  EXPECT_EQ(colour_of(255, 128, 0), kDefaultChartColours[0]);
}

// The labels of the chart's bars: on the bar alone, and on a bar thinner
// than its label, which then also stands on the light chart background.
TEST(ChartColours, LabelsTakeTheColourThatReads) {
  const int background = colour_of(236, 240, 244);
  struct Case {
    const char* name;
    int bar;
    std::optional<int> around;
    int expected;
  };
  const Case cases[] = {
      {"planned white", kDefaultChartColours[4], std::nullopt, kBlackLabel},
      {"intime green", kDefaultChartColours[1], std::nullopt, kBlackLabel},
      {"late red", kDefaultChartColours[2], std::nullopt, kBlackLabel},
      {"constraint grey", kDefaultChartColours[3], std::nullopt, kBlackLabel},
      {"navy", colour_of(0, 0, 128), std::nullopt, kWhiteLabel},
      {"black", kBlackLabel, std::nullopt, kWhiteLabel},
      // Where black and white contrast equally with a grey: 117 and 118.
      {"dark grey", colour_of(117, 117, 117), std::nullopt, kWhiteLabel},
      {"lighter grey", colour_of(118, 118, 118), std::nullopt, kBlackLabel},
      // White on a thin dark bar would vanish on the light background.
      {"thin navy", colour_of(0, 0, 128), background, kBlackLabel},
      {"thin blue", colour_of(0, 0, 255), background, kBlackLabel},
      {"thin navy on dark", colour_of(0, 0, 128), colour_of(40, 40, 40), kWhiteLabel},
      {"thin red", kDefaultChartColours[2], background, kBlackLabel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(label_colour(c.bar, c.around), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vema
