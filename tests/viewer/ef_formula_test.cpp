#include "viewer/ef_formula.h"

#include <gtest/gtest.h>

#include "viewer/chart_fixture.h"

namespace vema {
namespace {

using testing::ChartShop;

TEST(EfFormula, TwoBlocksWithTheIdentityCheck) {
  ChartShop shop;
  // C_j = 38, 30, 0 (no tasks), 15: sum 83 over J = 4 jobs, M = 3, Cmax 38.
  // Without setup B = 10 + 15 + 20 + 10 = 55; with setup B = 15 + 15 + 23 + 10 = 63.
  const std::vector<std::string> want = {
      " Calculation without setup: ", "________EF_________",    "Na = 2.18421052631579",
      "Ua = 0.482456140350877",       "qa = 0.218181818181818", "Ta = 20.75",
      "Ua*qa*Ta = 2.18421052631579",  "Na/(Ua*qa*Ta) = 1",      "___________________",
      " Calculation with setup: ",    "________EF_________",    "Na = 2.18421052631579",
      "Ua = 0.552631578947368",       "qa = 0.19047619047619",  "Ta = 20.75",
      "Ua*qa*Ta = 2.18421052631579",  "Na/(Ua*qa*Ta) = 1",      "___________________"};
  EXPECT_EQ(ef_formula_lines(shop.schedule, 38), want);
}

TEST(EfFormula, ZeroDivisorsGiveZero) {
  ChartShop shop;
  // No busy time: every task takes no time at all.
  for (int m = 1; m <= 3; ++m) {
    for (TASK* t = shop.schedule.machine_first[m]; t != nullptr; t = t->next_on_machine) {
      ChartShop::time(*t, 0, 0, 0, 0, 0);
    }
  }
  const EfFigures f = ef_figures(shop.schedule, 0, false);
  EXPECT_EQ(f.qa, 0);
  EXPECT_EQ(f.Na, 0);  // Cmax = 0
  EXPECT_EQ(f.Ua, 0);
  EXPECT_EQ(f.quotient, 0);  // the product is 0
  const std::vector<std::string> lines = ef_formula_lines(shop.schedule, 0);
  EXPECT_EQ(lines[4], "qa = 0");
  EXPECT_EQ(lines[7], "Na/(Ua*qa*Ta) = 0");

  // Busy time without a completion time (an untimed horizon) is no division by zero.
  ChartShop timed;
  const EfFigures g = ef_figures(timed.schedule, 0, true);
  EXPECT_EQ(g.Na, 0);
  EXPECT_EQ(g.Ua, 0);
  EXPECT_GT(g.qa, 0);
  EXPECT_EQ(g.quotient, 0);
}

TEST(EfFormula, NumbersInShortestGeneralForm) {
  EXPECT_EQ(ef_number(1), "1");
  EXPECT_EQ(ef_number(2.5), "2.5");
  EXPECT_EQ(ef_number(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(ef_number(-0.0), "0");
  EXPECT_EQ(ef_number(0.9999999999999998), "1");
}

}  // namespace
}  // namespace vema
