/*
 * Checks two field helpers: field_text_value turns a string made only of decimal digits into its
 * int and gives -1 for anything else, while filtered_field_text keeps a text only when that value
 * lies within lo..hi and returns an empty string otherwise.
 */
#include "common/field_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace vema {
namespace {

TEST(FieldText, ReadsDigitsOnly) {
  const std::pair<const char*, int> cases[] = {
      {"0", 0},           {"007", 7}, {"2147483647", INT_MAX},
      {"2147483648", -1}, {"", -1},   {"+5", -1},
      {" 5", -1},         {"5 ", -1}, {"-3", -1},
      {"1.5", -1},
  };
  // -1 marks every refusal, so INT_MAX plus one, a sign, a blank and a decimal point all give the
  // same result.
  for (const auto& [text, value] : cases) EXPECT_EQ(field_text_value(text), value) << text;
}

TEST(FieldText, FilterEmptiesNonDigitsAndValuesOutsideTheRange) {
  struct Case {
    const char* text;
    int lo, hi;
    const char* kept;
  };
  const Case cases[] = {
      {"12", 1, 1000, "12"}, {"1000", 1, 1000, "1000"}, {"1001", 1, 1000, ""},
      {"0", 1, 1000, ""},    {"0", 0, 32000, "0"},      {"00", 0, 32000, "00"},
      {"12a", 0, 32000, ""}, {"a", 0, 32000, ""},       {"-1", 0, 32000, ""},
      {"", 0, 32000, ""},    {"32001", 0, 32000, ""},   {"99999999999", 0, INT_MAX, ""},
      {"3", 1, 0, ""},  // an empty range (no machines) keeps nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filtered_field_text(c.text, c.lo, c.hi), c.kept)
        << "'" << c.text << "' in " << c.lo << ".." << c.hi;
  }
}

}  // namespace
}  // namespace vema
