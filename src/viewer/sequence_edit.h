// The editor's job sequence list as plain data, and what its buttons do to
// it: "Up", "Down", "Top", "Bottom", "Join", "Sel. Order" / "Sel. Prod" and
// "Build batch". Positions count from 0 at the top. An exchange swaps two
// lines together with their selection marks, so the selection follows the
// lines that move.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vema {

struct SequenceList {
  std::vector<std::string> lines;
  std::vector<uint8_t> selected;  // one mark per line, 1 = selected

  SequenceList() = default;
  // The lines with the given positions selected.
  SequenceList(std::vector<std::string> all, const std::vector<int>& chosen);

  int size() const { return static_cast<int>(lines.size()); }
  bool is_selected(int k) const { return selected[static_cast<size_t>(k)] != 0; }
  // Exchanges lines a and b and their marks.
  void exchange(int a, int b);
  // The first and last selected position; -1 when nothing is selected.
  int first_selected() const;
  int last_selected() const;
  // The selected positions, top to bottom.
  std::vector<int> selection() const;
};

// Each returns true when it exchanged at least one pair of lines.
//
// "Up": each selected line, from the top, moves one place up; nothing moves
// once the first line is among the selected ones.
bool move_up(SequenceList& list);
// "Down": the mirror image of "Up".
bool move_down(SequenceList& list);
// "Top": the selected lines move up by the distance of the first of them
// from the top.
bool move_top(SequenceList& list);
// "Bottom": the selected lines move down by the distance of the last of them
// from the bottom.
bool move_bottom(SequenceList& list);
// "Join": the first selected line stays; every further one moves to the
// place directly below the one placed before it.
bool join_selection(SequenceList& list);

// The group a line belongs to (a job's order, or its order's product).
using LineGroup = std::function<int(const std::string& line)>;

// "Sel. Order" and "Sel. Prod": selects exactly the lines in the group of the
// first selected line. False, with nothing changed, when none is selected.
bool select_group_of_first(SequenceList& list, const LineGroup& group_of);

// "Build batch": for every position from the top, selects the lines in the
// group of the line now there and joins them. True when anything moved.
bool build_batch(SequenceList& list, const LineGroup& group_of);

// Moves the line at `from` so that it ends at position `to` (0-based, in the
// list after the move). True when it changed the order.
bool move_line(std::vector<std::string>& lines, int from, int to);

}  // namespace vema
