/*
 * Carries out the sequence list's buttons in place through series of exchange calls, each of which
 * swaps a line together with its mark, so the same lines stay selected wherever they move. The
 * group buttons ask a LineGroup callback which lines belong together. move_line instead rotates
 * one line of a bare vector.
 */
#include "viewer/sequence_edit.h"

#include <algorithm>
#include <utility>

namespace vema {

SequenceList::SequenceList(std::vector<std::string> all, const std::vector<int>& chosen)
    : lines(std::move(all)), selected(lines.size(), 0) {
  for (int k : chosen) {
    // Positions outside the list are ignored, and a repeated position just marks its line again.
    if (k >= 0 && k < size()) selected[static_cast<size_t>(k)] = 1;
  }
}

void SequenceList::exchange(int a, int b) {
  std::swap(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)]);
  std::swap(selected[static_cast<size_t>(a)], selected[static_cast<size_t>(b)]);
}

int SequenceList::first_selected() const {
  for (int k = 0; k < size(); ++k) {
    if (is_selected(k)) return k;
  }
  return -1;
}

int SequenceList::last_selected() const {
  for (int k = size() - 1; k >= 0; --k) {
    if (is_selected(k)) return k;
  }
  return -1;
}

std::vector<int> SequenceList::selection() const {
  std::vector<int> out;
  for (int k = 0; k < size(); ++k) {
    if (is_selected(k)) out.push_back(k);
  }
  return out;
}

bool move_up(SequenceList& list) {
  bool moved = false;
  for (int p = 0; p < list.size(); ++p) {
    if (!list.is_selected(p)) continue;
    // A selected first line is the first one the scan meets, so it stops the scan before anything
    // is exchanged.
    if (p == 0) break;
    list.exchange(p, p - 1);
    moved = true;
  }
  return moved;
}

bool move_down(SequenceList& list) {
  bool moved = false;
  for (int p = list.size() - 1; p >= 0; --p) {
    if (!list.is_selected(p)) continue;
    if (p == list.size() - 1) break;
    list.exchange(p, p + 1);
    moved = true;
  }
  return moved;
}

bool move_top(SequenceList& list) {
  const int k = list.first_selected();
  if (k <= 0) return false;
  for (int q = 0; q < list.size(); ++q) {
    // Scanning from the top, each destination q - k lies above every selected line not yet moved.
    // With 3 and 5 selected in A B C D E F the result is D B F A E C, so the unselected lines fill
    // the freed places in a changed order.
    if (list.is_selected(q)) list.exchange(q, q - k);
  }
  return true;
}

bool move_bottom(SequenceList& list) {
  const int last = list.last_selected();
  if (last < 0) return false;
  const int k = (list.size() - 1) - last;
  if (k == 0) return false;
  for (int q = list.size() - 1; q >= 0; --q) {
    if (list.is_selected(q)) list.exchange(q, q + k);
  }
  return true;
}

bool join_selection(SequenceList& list) {
  int placed = list.first_selected();
  if (placed < 0) return false;
  bool moved = false;
  for (int q = placed + 1; q < list.size(); ++q) {
    if (!list.is_selected(q)) continue;
    // Every place between placed and q holds an unselected line, so the swap brings one of those
    // down to q and the scan can go on from q + 1.
    if (q != placed + 1) {
      list.exchange(q, placed + 1);
      moved = true;
    }
    ++placed;
  }
  return moved;
}

bool select_group_of_first(SequenceList& list, const LineGroup& group_of) {
  const int first = list.first_selected();
  if (first < 0) return false;
  const int group = group_of(list.lines[static_cast<size_t>(first)]);
  for (int k = 0; k < list.size(); ++k) {
    list.selected[static_cast<size_t>(k)] = group_of(list.lines[static_cast<size_t>(k)]) == group;
  }
  return true;
}

bool build_batch(SequenceList& list, const LineGroup& group_of) {
  // The group of each line, exchanged together with the lines.
  std::vector<int> groups(list.lines.size());
  for (int k = 0; k < list.size(); ++k) {
    groups[static_cast<size_t>(k)] = group_of(list.lines[static_cast<size_t>(k)]);
  }
  bool moved = false;
  // In the end the groups lie in contiguous blocks, in the order each first appears from the top,
  // and the marks left select the group of the bottom line.
  for (int i = 0; i < list.size(); ++i) {
    const int group = groups[static_cast<size_t>(i)];
    for (int k = 0; k < list.size(); ++k) {
      list.selected[static_cast<size_t>(k)] = groups[static_cast<size_t>(k)] == group;
    }
    // "Join" over the selection, the groups following their lines.
    int placed = list.first_selected();
    for (int q = placed + 1; q < list.size(); ++q) {
      if (!list.is_selected(q)) continue;
      if (q != placed + 1) {
        list.exchange(q, placed + 1);
        std::swap(groups[static_cast<size_t>(q)], groups[static_cast<size_t>(placed + 1)]);
        moved = true;
      }
      ++placed;
    }
  }
  return moved;
}

bool move_line(std::vector<std::string>& lines, int from, int to) {
  const int n = static_cast<int>(lines.size());
  if (from < 0 || from >= n) return false;
  to = std::clamp(to, 0, n - 1);
  if (from == to) return false;
  const auto first = lines.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
  return true;
}

}  // namespace vema
