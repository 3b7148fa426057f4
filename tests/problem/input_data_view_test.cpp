/*
 * Tests the input-data view helpers, which turn a loaded Problem into exact display strings and
 * lists: the machine-group listing, the "All"/group selector entries, the machines and orders each
 * entry names, status lines, and the per-machine and per-order field views. Each test builds a
 * Problem from shop text with problem_from_text and compares the helpers' output line by line. The
 * released-problem test shows that these helpers read the machine and order records, not the kept
 * counts, so a released problem lists nothing while its counts survive.
 */
#include "problem/input_data_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_data_shops.h"
#include "test_problems.h"

namespace vema {
namespace {

using testing::problem_from_text;
using Lines = std::vector<std::string>;

const char* const kHead = "________________________________MG_M________________________________";
const char* const kFoot = "______________________________________________________________________";

// Builds a GroupFlags with only the listed group numbers set, using each number directly as the
// index; flags{} value-initialises every other flag to false.
GroupFlags ticks(std::initializer_list<int> groups) {
  GroupFlags flags{};
  for (int g : groups) flags[g] = true;
  return flags;
}

TEST(MachineGroupText, CountLineThenMachinesTenToALine) {
  const Problem p = problem_from_text(testing::groups_one_and_five_shop());
  const std::string arrow = "              ->";
  // Machine numbers wrap after ten per arrow line, so group 1 with 12 machines gives one line of
  // 1..10 and a second of 11, 12. Each ticked group first gets its "MGg [ n ] " count line, and
  // the listing is always framed by kHead and kFoot. With no group ticked only that frame remains.
  EXPECT_EQ(machine_group_text(p, ticks({1, 3, 5})),
            (Lines{kHead, "MG1 [ 12 ] ", arrow + "   1   2   3   4   5   6   7   8   9   10",
                   arrow + "   11   12",
                   // A ticked group without machines has only its count line.
                   "MG3 [ 0 ] ", "MG5 [ 1 ] ", arrow + "   13", kFoot}));
  EXPECT_EQ(machine_group_text(p, GroupFlags{}), (Lines{kHead, kFoot}));
}

TEST(MachineGroupText, SelectNotEmptyTicksThePopulatedGroupsOnly) {
  EXPECT_EQ(non_empty_groups(problem_from_text(testing::groups_one_and_five_shop())),
            ticks({1, 5}));
  // Only groups that own at least one machine are ticked: groups 1 and 5 in the first shop, and 1,
  // 2, 5 and 10 in kViewShop.
  EXPECT_EQ(non_empty_groups(problem_from_text(testing::kViewShop)), ticks({1, 2, 5, 10}));
}

TEST(InputDataSelectors, EntriesListTheirMachinesAndOrders) {
  const Problem p = problem_from_text(testing::kViewShop);
  // Entry 0 is "All" and entries 1..10 are the prefix followed by the group number, so an entry
  // index equals its group number.
  EXPECT_EQ(selector_entries("MG_"), (Lines{"All", "MG_1", "MG_2", "MG_3", "MG_4", "MG_5", "MG_6",
                                            "MG_7", "MG_8", "MG_9", "MG_10"}));
  // Entry 0 yields every machine (1..9) and every order (1..3); an entry with nothing behind it
  // yields an empty vector rather than failing.
  EXPECT_EQ(machines_of_entry(p, 0), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(machines_of_entry(p, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(machines_of_entry(p, 3), std::vector<int>{});
  EXPECT_EQ(orders_of_entry(p, 0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(orders_of_entry(p, 10), std::vector<int>{2});
  EXPECT_EQ(orders_of_entry(p, 2), std::vector<int>{});

  // The zero-count texts differ from the counted ones, and the empty orders text starts with a
  // space, so these comparisons must match it exactly.
  EXPECT_EQ(machines_status(9, "All"), "9 Machines in All");
  EXPECT_EQ(machines_status(0, "MG_3"), "No Machines in MG_3");
  EXPECT_EQ(orders_status(1, "Exe_10"), "1 Orders with Exe_10!");
  EXPECT_EQ(orders_status(0, "Exe_2"), " No Orders with Exe_2!");
}

// A released problem keeps its counts; its views must not reach for records.
TEST(InputDataSelectors, AReleasedProblemListsNothing) {
  Problem p = problem_from_text(testing::kViewShop);
  // Releasing drops the records but leaves the counts, which is why N_Machine is still 9 on the
  // next line.
  p.release_problem();
  ASSERT_EQ(p.N_Machine, 9);
  for (int entry = 0; entry <= kGroups; ++entry) {
    EXPECT_TRUE(machines_of_entry(p, entry).empty()) << entry;
    EXPECT_TRUE(orders_of_entry(p, entry).empty()) << entry;
  }
  EXPECT_EQ(non_empty_groups(p), GroupFlags{});
  // Ticked groups still get a count line after release, now showing 0, and no arrow lines follow.
  EXPECT_EQ(machine_group_text(p, ticks({1, 10})),
            (Lines{kHead, "MG1 [ 0 ] ", "MG10 [ 0 ] ", kFoot}));
}

TEST(MachineView, FieldsCalendarAndSetupPairsFromMajor) {
  const Problem p = problem_from_text(testing::kViewShop);
  // Every field comes back as display text; steps carry the "TS_" prefix and the group the "MG_"
  // prefix.
  const MachineView v = machine_view(p, 3);
  EXPECT_EQ(v.group, "MG_2");
  EXPECT_EQ(v.start_step, "TS_2");
  EXPECT_EQ(v.end_step, "TS_2");
  EXPECT_EQ(v.speed, "5");
  EXPECT_EQ(v.engaged, "0");
  EXPECT_EQ(v.setup_types, "3");
  EXPECT_FALSE(v.virtual_machine);
  // Calendar intervals are formatted as " [ ST , ET ] " in calendar order.
  EXPECT_EQ(v.calendar, (Lines{" [ 0 , 100 ] ", " [ 200 , 300 ] "}));
  // Every ordered pair of distinct setup types is listed, including pairs whose time is 0, so
  // three types give 3 × 2 = 6 lines with the source type as the major key.
  EXPECT_EQ(v.setups, (Lines{" from 1 to  2 -> 5", " from 1 to  3 -> 0", " from 2 to  1 -> 0",
                             " from 2 to  3 -> 0", " from 3 to  1 -> 0", " from 3 to  2 -> 7"}));
}

TEST(MachineView, VirtualMachineAndOneSetupType) {
  Problem p = problem_from_text(testing::kViewShop);
  // A speed of 0 is what makes a machine virtual; its calendar and setup lists then each become a
  // single "Virtual machine!" line.
  p.Machines[4].Speed = 0;
  const MachineView virtual_machine = machine_view(p, 4);
  EXPECT_TRUE(virtual_machine.virtual_machine);
  EXPECT_EQ(virtual_machine.calendar, Lines{"Virtual machine!"});
  EXPECT_EQ(virtual_machine.setups, Lines{"Virtual machine!"});

  // With one setup type there is no pair of different types.
  const MachineView one_type =
      machine_view(problem_from_text(testing::groups_one_and_five_shop()), 1);
  EXPECT_EQ(one_type.calendar, Lines{" [ 0 , 100 ] "});
  EXPECT_TRUE(one_type.setups.empty());
}

TEST(OrderView, FieldsRoutesFromLastToFirstAndGroupLists) {
  const Problem p = problem_from_text(testing::kViewShop);
  // Order fields come back as text with the "Exe_", "S_" and "Job_" prefixes. Routes are listed
  // from last to first (18, then 17), and machines[g] holds the order's allowed machines in group
  // g.
  const OrderView v = order_view(p, 1);
  EXPECT_EQ(v.exe_type, "Exe_5");
  EXPECT_EQ(v.start_step, "1");
  EXPECT_EQ(v.end_step, "2");
  EXPECT_EQ(v.setup_type, "S_1");
  EXPECT_EQ(v.job_size, "10");
  EXPECT_EQ(v.jobs, "2");
  EXPECT_EQ(v.first_job, "Job_1");
  EXPECT_EQ(v.cst, "100");
  EXPECT_EQ(v.cet, "500");
  EXPECT_EQ(v.routes, (std::vector<int>{18, 17}));
  EXPECT_EQ(v.machines[1], (std::vector<int>{1, 2}));
  EXPECT_EQ(v.machines[2], std::vector<int>{3});
  EXPECT_EQ(v.machines[5], std::vector<int>{4});
  EXPECT_TRUE(v.machines[10].empty());
  EXPECT_EQ(order_view(p, 3).first_job, "Job_4");

  EXPECT_EQ(group_list_heading(10, 5), "MG_10 [ 5 ] ");
  // Route 17 covers groups 1 and 2, route 1 covers groups 1 to 4, and route 0 covers no group.
  EXPECT_EQ(groups_of_route(17), ticks({1, 2}));
  EXPECT_EQ(groups_of_route(1), ticks({1, 2, 3, 4}));
  EXPECT_EQ(groups_of_route(0), GroupFlags{});
}

}  // namespace
}  // namespace vema
