/*
 * Tests the sequence-list buttons. Each case builds a SequenceList from lines and selected
 * indices, presses one button function, and checks three things: its return value (whether
 * anything changed), the resulting lines and the resulting selection. The group-based buttons take
 * a callback that maps a line to its group, here the fixed map in group_of. move_line works on a
 * plain vector of lines.
 */
#include "viewer/sequence_edit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vema {
namespace {

using Lines = std::vector<std::string>;
using Move = bool (*)(SequenceList&);

// One table row: moved is the expected return value, and want and want_selected are the expected
// lines and selection after the press.
struct MoveCase {
  const char* name;
  Move move;
  Lines lines;
  std::vector<int> selected;
  Lines want;
  std::vector<int> want_selected;
  bool moved;
};

TEST(SequenceButtons, MoveTheSelectedLinesAsTheButtonsDefine) {
  const Lines abcd = {"A", "B", "C", "D"};
  const Lines abcde = {"A", "B", "C", "D", "E"};
  // For Join with B and D selected, D is pulled up under B and the displaced C takes D's old
  // place, giving A, B, D, C with selection {1, 2}.
  const MoveCase cases[] = {
      // A, B, C, D with B and D selected.
      {"Up", move_up, abcd, {1, 3}, {"B", "A", "D", "C"}, {0, 2}, true},
      {"Top", move_top, abcd, {1, 3}, {"B", "A", "D", "C"}, {0, 2}, true},
      {"Join", join_selection, abcd, {1, 3}, {"A", "B", "D", "C"}, {1, 2}, true},
      {"Down", move_down, abcd, {1, 3}, abcd, {1, 3}, false},
      {"Bottom", move_bottom, abcd, {1, 3}, abcd, {1, 3}, false},
      // A, B, C with A and C selected: the ends block both directions.
      {"Up", move_up, {"A", "B", "C"}, {0, 2}, {"A", "B", "C"}, {0, 2}, false},
      {"Down", move_down, {"A", "B", "C"}, {0, 2}, {"A", "B", "C"}, {0, 2}, false},
      // A block moves as a block.
      {"Up", move_up, abcde, {1, 2}, {"B", "C", "A", "D", "E"}, {0, 1}, true},
      {"Down", move_down, abcde, {1, 2}, {"A", "D", "B", "C", "E"}, {2, 3}, true},
      {"Top", move_top, abcde, {2, 3}, {"C", "D", "A", "B", "E"}, {0, 1}, true},
      {"Bottom", move_bottom, abcde, {1, 2}, {"A", "D", "E", "B", "C"}, {3, 4}, true},
      // Join gathers scattered lines under the first; the displaced ones
      // take their old places.
      {"Join", join_selection, abcde, {0, 2, 4}, {"A", "C", "E", "D", "B"}, {0, 1, 2}, true},
      {"Join", join_selection, abcde, {1, 2}, abcde, {1, 2}, false},
      // Nothing selected, or the selection already at its end.
      {"Up", move_up, abcd, {}, abcd, {}, false},
      {"Top", move_top, abcd, {}, abcd, {}, false},
      {"Bottom", move_bottom, abcd, {}, abcd, {}, false},
      {"Join", join_selection, abcd, {}, abcd, {}, false},
      {"Top", move_top, abcd, {0, 2}, abcd, {0, 2}, false},
      {"Up", move_up, {}, {}, {}, {}, false},
  };
  for (const MoveCase& c : cases) {
    SequenceList list(c.lines, c.selected);
    // Several rows share a name, so the trace pins a failure to a button but not to a row; the
    // expectations still show the differing values.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.move(list), c.moved);
    EXPECT_EQ(list.lines, c.want);
    EXPECT_EQ(list.selection(), c.want_selected);
  }
}

// Jobs A..F with their orders (or products).
int group_of(const std::string& line) {
  static const std::map<std::string, int> groups = {{"A", 1}, {"B", 2}, {"C", 1},
                                                    {"D", 2}, {"E", 3}, {"F", 1}};
  // at throws on a line outside A..F, so a test line missing from the map fails loudly instead of
  // falling into some default group.
  return groups.at(line);
}

TEST(SequenceButtons, SelectOrderSelectsTheLinesOfTheFirstSelectedLinesGroup) {
  SequenceList list({"A", "B", "C", "D", "E"}, {1, 2});
  EXPECT_TRUE(select_group_of_first(list, group_of));
  // The first selected line is B in group 2, and D shares that group, so the selection becomes {1,
  // 3}; C (group 1) is dropped even though it was selected.
  EXPECT_EQ(list.selection(), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.lines, (Lines{"A", "B", "C", "D", "E"}));
  SequenceList none({"A", "B"}, {});
  EXPECT_FALSE(select_group_of_first(none, group_of));
  EXPECT_TRUE(none.selection().empty());
}

TEST(SequenceButtons, BuildBatchGathersEachGroupBehindItsFirstLine) {
  struct Case {
    Lines lines;
    Lines want;
  };
  const Case cases[] = {
      {{"A", "B", "C", "D"}, {"A", "C", "B", "D"}},
      {{"A", "B", "E", "C", "D", "F"}, {"A", "C", "F", "B", "D", "E"}},
      {{"B", "A", "D", "C"}, {"B", "D", "A", "C"}},
      {{"E"}, {"E"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SequenceList list(c.lines, {0});
    // In A, B, E, C, D, F, group 1 gathers A, C, F behind A, then group 2 gathers B, D, then E
    // remains, so build_batch must report a change.
    const bool changed = c.lines != c.want;
    EXPECT_EQ(build_batch(list, group_of), changed);
    EXPECT_EQ(list.lines, c.want);
    // Pressed again, nothing is left to gather.
    EXPECT_FALSE(build_batch(list, group_of));
    EXPECT_EQ(list.lines, c.want);
  }
}

TEST(SequenceButtons, MoveLinePutsOneLineAtItsNewPlace) {
  struct Case {
    int from;
    int to;
    Lines want;
    bool moved;
  };
  // In {2, 9} the target lies past the end and C lands last; in {4, 0} the source is outside the
  // four lines, so nothing moves.
  const Case cases[] = {
      {0, 2, {"B", "C", "A", "D"}, true},  {3, 0, {"D", "A", "B", "C"}, true},
      {1, 1, {"A", "B", "C", "D"}, false}, {2, 9, {"A", "B", "D", "C"}, true},
      {4, 0, {"A", "B", "C", "D"}, false},
  };
  for (const Case& c : cases) {
    Lines lines = {"A", "B", "C", "D"};
    EXPECT_EQ(move_line(lines, c.from, c.to), c.moved) << c.from << " -> " << c.to;
    EXPECT_EQ(lines, c.want) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace vema
