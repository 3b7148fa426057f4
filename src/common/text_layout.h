// How texts are laid out for reading on a screen: the tab stops of a
// tab-separated log and where a long message breaks into lines. Nothing here
// changes a text; it only says where its pieces go.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vema {

// The tab stops of a tab-separated text, in characters of a fixed-width
// font from the line start, so that its fields line up in columns and each
// field that a tab ends is followed by at least `gap` blanks. The first
// `max_columns` columns get a stop each, `gap` past the previous stop plus
// their widest field (fields counted from 1, the first at the line start);
// any further columns share one width and stand on a grid of that width
// counted from the line start, the last separate stop included. Few
// separate stops keep laying out a wide text (a large comparison matrix)
// cheap.
struct TabStops {
  std::vector<int> columns;  // the separate stops, in increasing order
  int distance = 0;          // beyond them a stop every `distance`; 0 when no field is there
};
TabStops tab_stops(std::string_view text, int gap = 2, std::size_t max_columns = 12);

// A message as the lines it is shown in, none wider than max_width as
// measured by `width` where that can be helped. The message's own line ends
// always break. A line that is too wide breaks at the space after the last
// sentence that fits ("range! It must be" breaks before "It"), else at the
// last space that fits, never at a space inside brackets, so "[1 - 9999]"
// stays on one line. The space a break replaces is dropped; a piece that
// cannot be broken stays whole, even when it is wider.
std::vector<std::string> message_lines(std::string_view text, double max_width,
                                       const std::function<double(std::string_view)>& width);

}  // namespace vema
