// The memory a search needs, and the limit that keeps a problem the checker
// accepts from exhausting the machine.
#include "search/search_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "problem/route_tables.h"
#include "scripted_ui.h"
#include "search/search_solution.h"
#include "test_problems.h"

namespace vema {
namespace {

using testing::ScriptedUi;

// The sizes the estimate reads: one order of `jobs` jobs over steps 1..4.
Problem sized(int machines, int jobs) {
  Problem p;
  p.N_Machine = machines;
  p.N_Order = 1;
  p.N_Job = jobs;
  p.Orders.resize(2);
  p.Orders[1].NJob = jobs;
  p.Orders[1].R_feasible = Exe_R[10];
  return p;
}

// Regression: a problem at the generator's maxima, which the checker
// accepts, took 14 GB in a one-step search and 9 GB in a performance test
// with many threads. Its search now stays far under the limit, and a run
// that would not is refused before anything is allocated, with the reason.
TEST(SearchMemory, RunsBeyondTheLimitAreRefusedWithTheReason) {
  const Problem maxima = sized(1119, 96716);
  ScriptedUi ui;
  const std::uint64_t need = search_memory_bytes(maxima, 150, 1);
  EXPECT_LT(need, std::uint64_t{1} << 30);
  EXPECT_TRUE(search_memory_accepted(maxima, 150, 1, kSearchMemoryLimit, ui));
  EXPECT_FALSE(search_memory_accepted(maxima, 150, 1, need - 1, ui));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].rfind("The problem is too large for this run: it would need about ", 0),
            0u)
      << ui.messages[0];
  EXPECT_NE(ui.messages[0].find(" of memory, more than the limit of "), std::string::npos);
  EXPECT_NE(ui.messages[0].find("A smaller TabuList size needs less."), std::string::npos);
  ui.messages.clear();

  // Every thread of a performance test holds its own searches.
  const Problem example = testing::example_problem("busy_shop.sif");
  const std::uint64_t one = search_memory_bytes(example, 150, 1);
  EXPECT_EQ(search_memory_bytes(example, 150, 256), 256 * one);
  EXPECT_GT(search_memory_bytes(example, 9999, 1), one);
  EXPECT_GE(one, kSolutionsPerSearch * SearchSolution::estimated_bytes(
                                           example.N_Job, example.N_Machine, example.N_Job));
  EXPECT_TRUE(search_memory_accepted(example, 9999, 2, kSearchMemoryLimit, ui));
  EXPECT_FALSE(search_memory_accepted(example, 150, 2, one, ui));
  EXPECT_NE(ui.messages.back().find("Fewer threads need less."), std::string::npos);
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
}  // namespace vema
