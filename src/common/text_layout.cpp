/*
 * Lays out text for a screen without changing it. tab_stops makes one pass that records the widest
 * field each tab closes, then turns those widths into running stop positions. message_lines splits
 * a message at its own newlines and hands each piece to break_line. break_line picks among the
 * spaces that break_points finds outside brackets, and prefers a sentence end to any other space.
 */
#include "common/text_layout.h"

#include <algorithm>
#include <cstddef>

namespace vema {

// Only fields closed by a tab count; the last field of each line never widens a column. Example
// with gap 2: "ab\tc\nabcd\te" gives widest = {4}, so columns = {6} and distance stays 0.
TabStops tab_stops(std::string_view text, int gap, std::size_t max_columns) {
  // widest[k]: the widest field k + 1 that a tab ends; the columns past
  // max_columns share the last entry.
  std::vector<std::size_t> widest;
  std::size_t field = 0;
  std::size_t field_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') {
      // Clamping k to max_columns keeps widest at no more than max_columns + 1 entries, however
      // many tabs a line has.
      const std::size_t k = std::min(field, max_columns);
      if (widest.size() <= k) widest.resize(k + 1, 0);
      widest[k] = std::max(widest[k], i - field_start);
      ++field;
      field_start = i + 1;
    } else if (c == '\n' || c == '\r') {
      // A '\r' resets the field count like '\n', so lines ending in CR LF are counted the same as
      // lines ending in LF.
      field = 0;
      field_start = i + 1;
    }
  }
  TabStops stops;
  const std::size_t separate = std::min(widest.size(), max_columns);
  stops.columns.reserve(separate);
  int at = 0;
  for (std::size_t k = 0; k < separate; ++k) {
    at += static_cast<int>(widest[k]) + gap;
    stops.columns.push_back(at);
  }
  if (widest.size() > max_columns) {
    stops.distance = static_cast<int>(widest[max_columns]) + gap;
    // The fields past the last separate stop start on the grid.
    if (!stops.columns.empty()) {
      int& last = stops.columns.back();
      // This rounds up to a multiple of distance. Example: last 50 and distance 8 give (50 + 7) /
      // 8 * 8 = 56, so the shared stops after it fall at 64, 72 and so on, all counted from the
      // line start.
      last = (last + stops.distance - 1) / stops.distance * stops.distance;
    }
  }
  return stops;
}

namespace {

// The places where a line of a message may break: spaces outside brackets,
// each marked when it ends a sentence (after '.', '!' or '?' and before a
// capital letter).
struct BreakPoint {
  std::size_t at;
  bool ends_sentence;
};

// Depth counts '[' and '(' together, and a closing bracket with no opening one is ignored. Only
// the first space of a run, and never a space at the line start, becomes a break point.
std::vector<BreakPoint> break_points(std::string_view line) {
  std::vector<BreakPoint> points;
  int depth = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '[' || c == '(') {
      ++depth;
    } else if ((c == ']' || c == ')') && depth > 0) {
      --depth;
    } else if (c == ' ' && depth == 0 && i > 0 && line[i - 1] != ' ') {
      const char before = line[i - 1];
      const bool after_capital = i + 1 < line.size() && line[i + 1] >= 'A' && line[i + 1] <= 'Z';
      points.push_back({i, (before == '.' || before == '!' || before == '?') && after_capital});
    }
  }
  return points;
}

void break_line(std::string_view line, double max_width,
                const std::function<double(std::string_view)>& width,
                std::vector<std::string>& lines) {
  const std::vector<BreakPoint> points = break_points(line);
  std::size_t start = 0;
  std::size_t next = 0;  // the first break point after start
  // Each pass cuts off one piece and moves start past the space it used. The loop ends when the
  // rest fits or no break point is left after start.
  while (width(line.substr(start)) > max_width) {
    while (next < points.size() && points[next].at <= start) ++next;
    // No space remains after start, so the rest is emitted whole, even when it is wider than
    // max_width.
    if (next == points.size()) break;
    const BreakPoint* sentence = nullptr;
    const BreakPoint* space = nullptr;
    // Points are scanned left to right until the piece up to one no longer fits. The last fitting
    // point and the last fitting sentence end are kept.
    for (std::size_t k = next; k < points.size(); ++k) {
      if (width(line.substr(start, points[k].at - start)) > max_width) break;
      space = &points[k];
      if (points[k].ends_sentence) sentence = &points[k];
    }
    // Example with one character per unit and max_width 10: in "range! It must be" the pieces up
    // to 6 and 9 fit and 6 ends a sentence. So "range!" is emitted and "It must be" (width 10)
    // ends the loop. If even the first point does not fit, that point is used.
    const BreakPoint& chosen = sentence != nullptr ? *sentence
                               : space != nullptr  ? *space
                                                   : points[next];
    lines.emplace_back(line.substr(start, chosen.at - start));
    start = chosen.at + 1;
  }
  lines.emplace_back(line.substr(start));
}

}  // namespace

std::vector<std::string> message_lines(std::string_view text, double max_width,
                                       const std::function<double(std::string_view)>& width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    // When no newline is left, substr(start, npos) takes the rest. An empty text therefore gives
    // one empty line, and a trailing newline gives a trailing empty line.
    break_line(text.substr(start, end == std::string_view::npos ? end : end - start), max_width,
               width, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace vema
