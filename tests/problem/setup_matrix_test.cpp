/*
 * Tests SetupMatrix, which is built from a type count and a list of (from, to, time) entries. It
 * keeps either dense cells or a sparse form, in which case dense_cells() is null. A later entry
 * for the same pair replaces an earlier one, and any pair never given reads 0. Copies share their
 * times until one of them is changed through set, and equality compares values. A load shares
 * storage between machines whose matrices are equal.
 */
#include "problem/setup_matrix.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "many_setup_types.h"
#include "schedule/timing_rules.h"
#include "test_problems.h"

namespace vema {
namespace {

using Entry = SetupMatrix::Entry;
using testing::problem_from_text;

// Random entries over n types, pairs given twice and times of 0 included;
// `expected` gets the time each pair ends with.
std::vector<Entry> random_entries(int n, int count, unsigned seed,
                                  std::map<std::pair<int, int>, int>& expected) {
  // The fixed seed makes the entries, and therefore every expected time, the same on each run.
  std::mt19937 rng(seed);
  std::vector<Entry> entries;
  for (int k = 0; k < count; ++k) {
    const int from = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
    const int to = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
    // About one entry in four gets time 0, so explicit zeros are mixed in with missing pairs.
    const int time = static_cast<int>(rng() % 4) == 0 ? 0 : 1 + static_cast<int>(rng() % 99);
    entries.push_back({from, to, time});
    expected[{from, to}] = time;
    // Every fifth entry is repeated later with its time plus 7, and expected records that later
    // value, checking that the last entry wins.
    if (k % 5 == 0) {  // the same pair again, later, with another time
      entries.push_back({from, to, time + 7});
      expected[{from, to}] = time + 7;
    }
  }
  return entries;
}

TEST(SetupMatrix, DenseAndSparseFormsReadEveryPairAsGiven) {
  struct Case {
    const char* name;
    int n;
    int entries;
    bool dense;
  };
  // The sizes and fill levels are chosen so that the dense flag is expected for the small and the
  // well-filled matrices and not for the sparse one.
  const Case cases[] = {
      {"small: dense", 6, 20, true},
      {"large and sparse", 400, 300, false},
      {"large and well filled: dense", 300, 60000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::pair<int, int>, int> expected;
    const SetupMatrix s(c.n, random_entries(c.n, c.entries, 11, expected));
    EXPECT_EQ(s.size(), c.n);
    EXPECT_EQ(s.dense_cells() != nullptr, c.dense);
    MACHINE machine;
    machine.setup_time = s;
    // The timing view's setup_time(from, to) must agree with direct indexing in both forms.
    const MachineView view(machine);  // what the timing reads
    for (int from = 1; from <= c.n; ++from) {
      for (int to = 1; to <= c.n; ++to) {
        const auto it = expected.find({from, to});
        const int want = it == expected.end() ? 0 : it->second;
        ASSERT_EQ(s[from][to], want) << from << "->" << to;
        ASSERT_EQ(view.setup_time(from, to), want) << from << "->" << to;
      }
    }
  }
}

TEST(SetupMatrix, AChangeStaysWithTheChangedCopy) {
  for (const int n : {3, 500}) {  // dense and sparse
    SCOPED_TRACE(n);
    const std::vector<Entry> entries = {{1, 2, 5}, {2, 1, 8}};
    SetupMatrix a(n, entries);
    // The copy starts out sharing times with a; setting values on b must then leave a unchanged.
    SetupMatrix b = a;
    EXPECT_TRUE(b.shares_times_with(a));
    b.set(1, 2, 9);
    b.set(3, 3, 4);
    EXPECT_EQ(a[1][2], 5);
    EXPECT_EQ(a[3][3], 0);
    EXPECT_EQ(b[1][2], 9);
    EXPECT_EQ(b[3][3], 4);
    EXPECT_EQ(b[2][1], 8);
    EXPECT_FALSE(a == b);
    // Setting the old values back, including an explicit 0 at (3,3), makes b equal to a again.
    b.set(1, 2, 5);
    b.set(3, 3, 0);
    EXPECT_TRUE(a == b);
  }
  SetupMatrix none;
  // A default matrix has no types, so set does nothing and the matrix stays empty, yet it does not
  // compare equal to SetupMatrix(0).
  none.set(1, 1, 3);  // nothing to set
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(none == SetupMatrix(0));
}

TEST(SetupMatrix, ALoadSharesTheTimesOfMachinesWithEqualMatrices) {
  // Machines 1 and 3 give the same times in another order (and 3 a pair of
  // time 0 as well); machine 2 differs in one time.
  const Problem p = problem_from_text(
      "1|3|1|3\n"
      "100|0|1|0|0\n110|0|1\n120|0|0|10\n130|0|2\n140|0|0|1|7\n140|0|2|0|9\n"
      "100|1|1|0|0\n110|1|1\n120|1|0|10\n130|1|2\n140|1|0|1|7\n140|1|2|0|8\n"
      "100|2|1|0|0\n110|2|1\n120|2|0|10\n130|2|3\n140|2|2|0|9\n140|2|1|1|0\n140|2|0|1|7\n"
      "200|0|10|0|1|1|0|0|0\n210|0|1\n220|0|0|0|0\n");
  // Sharing depends only on the resulting times, not on line order or on extra zero-time lines,
  // while one differing time (9 against 8) prevents it.
  EXPECT_TRUE(p.Machines[1].setup_time.shares_times_with(p.Machines[3].setup_time));
  EXPECT_FALSE(p.Machines[1].setup_time.shares_times_with(p.Machines[2].setup_time));
  EXPECT_EQ(p.Machines[3].setup_time[3][1], 9);
  EXPECT_EQ(p.Machines[2].setup_time[3][1], 8);
  // N_Set counts the lines as given, including the zero-time line.
  EXPECT_EQ(p.Machines[3].N_Set, 3);  // the lines as given
}

TEST(SetupMatrix, ManySetupTypesTakeWhatTheirLinesGive) {
  const Problem p = problem_from_text(testing::many_setup_types_problem(8, 1000, 3));
  for (int m = 1; m <= p.N_Machine; ++m) {
    const SetupMatrix& s = p.Machines[m].setup_time;
    ASSERT_EQ(s.size(), 1000);
    EXPECT_EQ(s.dense_cells(), nullptr) << "machine " << m << " holds every pair";
    int given = 0;
    for (int from = 1; from <= s.size(); ++from) {
      // for_each_set visits only the stored pairs, so exactly one visit per machine shows that
      // each machine stores just the one pair its lines give.
      s.for_each_set(from, [&](int, int) { ++given; });
    }
    EXPECT_EQ(given, 1) << "machine " << m;
  }
}

}  // namespace
}  // namespace vema
