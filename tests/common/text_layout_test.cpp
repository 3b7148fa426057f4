/*
 * Checks two text layout helpers. tab_stops finds the column where each tab-separated field should
 * start so fields line up, giving the listed stops plus a shared grid distance for later columns.
 * message_lines breaks a message into lines no wider than a limit measured by a width function the
 * caller supplies.
 */
#include "common/text_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vema {
namespace {

TEST(TabStops, LineFieldsUpInColumnsWithBlanksBetween) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t max_columns;
    std::vector<int> columns;
    // 0 when every stop is listed; otherwise later columns fall on multiples of this distance, as
    // 12 and 18 on the grid of 6.
    int distance;
  };
  const Case cases[] = {
      {"no tabs", "Tabu Search with _S class and do_pi.\nEnd of file.", 12, {}, 0},
      // Guards against "Machine:118Orders:372": every field gets its width.
      {"batch sizes line",
       "Prob_Sizes: \tMachine:118\tOrders:372\tJobs:1000\tSetup_Types:12\n",
       12,
       {14, 27, 39, 50},
       0},
      // Guards against "6.37777e+068267": two averages glued together.
      {"perf test averages", "rand:\t6.37777e+06\t8267\t1.5e+07\n", 12, {7, 20, 26}, 0},
      {"a column is as wide as its widest field",
       "ObjF:\tLOrder\tLJob\n"
       "search\t360\t985\t1min 15s\t[412]\n",
       12,
       {8, 16, 21, 31},
       0},
      {"the last field of a line does not count", "a\tthis is a long last field\nb\tc", 12, {3}, 0},
      {"windows line ends", "abcdefghijklm\r\nx\ty", 12, {3}, 0},
      {"empty fields", "\t\t\t", 12, {2, 4, 6}, 0},
      // "ccc" starts at 12 and "dddd" at 18: both on the grid of 6.
      {"further columns share a grid", "a\tbb\tccc\tdddd\te", 2, {3, 12}, 6},
      // The first column needs 6, and its stop moves out to the grid of 5.
      {"a matrix wider than the separate stops",
       "\ts_1\ts_2\ts_3\ns_1\t0\t+\t-\ns_10\t-\t0\t+\n",
       1,
       {10},
       5},
  };
  for (const Case& c : cases) {
    // The 2 is the gap kept after a column's widest field: "Prob_Sizes: " is 12 characters, so the
    // next field starts at 14, and "Machine:118" then ends at 25, putting the third field at 27.
    const TabStops stops = tab_stops(c.text, 2, c.max_columns);
    EXPECT_EQ(stops.columns, c.columns) << c.name;
    EXPECT_EQ(stops.distance, c.distance) << c.name;
  }
}

// Counting bytes as width makes max_width a plain character count in the cases below.
double characters(std::string_view s) { return static_cast<double>(s.size()); }

TEST(MessageLines, BreakOnlyWhereTheMessageReadsWell) {
  struct Case {
    const char* name;
    std::string text;
    double max_width;
    std::vector<std::string> expected;
  };
  const std::string steps =
      " The value of the Num. of Steps field is out of the range! It must be in [1 - 9999].";
  const Case cases[] = {
      {"fits on one line", steps, 100, {steps}},
      // Guards against "[1 -" / "9999].": the break comes before the sentence.
      {"breaks between the sentences",
       steps,
       70,
       {" The value of the Num. of Steps field is out of the range!", "It must be in [1 - 9999]."}},
      {"a full stop before a small letter ends no sentence",
       " The value of the Num. of Loops field is out of the range! It must be in [1 - 999].",
       30,
       {" The value of the Num. of", "Loops field is out of the", "range!",
        "It must be in [1 - 999]."}},
      {"brackets stay whole even when too wide",
       "Range [1 - Num. of loops].",
       12,
       {"Range", "[1 - Num. of loops]."}},
      {"own line ends are kept",
       "  Input data are incorrect!\nOpening process stopped!",
       100,
       {"  Input data are incorrect!", "Opening process stopped!"}},
      {"a word wider than the line stays whole", "Unbreakable", 4, {"Unbreakable"}},
      {"empty message", "", 10, {""}},
  };
  for (const Case& c : cases) {
    // Each candidate line is measured through characters, so breaks follow max_width in
    // characters, while a word or bracket wider than the limit still gets a line of its own.
    EXPECT_EQ(message_lines(c.text, c.max_width, characters), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vema
