#include "common/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vema {
namespace {

TEST(TabStops, LineFieldsUpInColumnsWithBlanksBetween) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"no tabs", "Tabu Search with _S class and do_pi.\nEnd of file.", {}},
      // Guards against "Machine:118Orders:372": every field gets its width.
      {"batch sizes line",
       "Prob_Sizes: \tMachine:118\tOrders:372\tJobs:1000\tSetup_Types:12\n",
       {14, 27, 39, 50}},
      // Guards against "6.37777e+068267": two averages glued together.
      {"perf test averages", "rand:\t6.37777e+06\t8267\t1.5e+07\n", {7, 20, 26}},
      {"a column is as wide as its widest field",
       "ObjF:\tLOrder\tLJob\n"
       "search\t360\t985\t1min 15s\t[412]\n",
       {8, 16, 21, 31}},
      {"the last field of a line does not count", "a\tthis is a long last field\nb\tc", {3}},
      {"windows line ends", "abcdefghijklm\r\nx\ty", {3}},
      {"empty fields", "\t\t\t", {2, 4, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(tab_stops(c.text), c.expected) << c.name;
  EXPECT_EQ(tab_stops("ab\tc", 1), std::vector<int>{3});
}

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
    EXPECT_EQ(message_lines(c.text, c.max_width, characters), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vema
