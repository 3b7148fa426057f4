/*
 * Checks that label_number reads the digits after the last underscore, or the whole text when
 * there is none, and gives 0 when those digits are empty, not all digits, or beyond INT_MAX, as
 * for Job_99999999999.
 */
#include "common/labels.h"

#include <gtest/gtest.h>

#include <utility>

namespace vema {
namespace {

TEST(LabelNumber, ReadsTheNumberAfterTheLastUnderscore) {
  const std::pair<const char*, int> cases[] = {
      {"Job_12", 12},
      {"Mach_3", 3},
      {"a_b_7", 7},
      {"12", 12},
      {"_5", 5},
      {"Job_", 0},
      {"", 0},
      {"Job_x", 0},
      {"Job_12a", 0},
      {"Job_ 4", 0},
      {"Job_99999999999", 0},
      {"Job_2147483647", 2147483647},
      {"Route_1_Job_", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(label_number(text), expected) << text;
}

}  // namespace
}  // namespace vema
