// The chart colour schemes: what the "Colors" dialog holds while it is open
// (five swatches, the named schemes, the scheme-name selector and the last
// choice read from the file) and the colour file "chart_colors.cl" it reads
// when shown and writes when closed. Plain data; the dialog maps its
// buttons to the calls here.
//
// The file holds one scheme per line, the name directly followed by its
// scheme string ("night|33023|65280|255|8421504|16777215|"), kept sorted by
// name, and last at most one current-scheme line: "->" and the position of
// the chosen scheme, or "-:Actual" and the scheme string of colours chosen
// without a name.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interface.h"
#include "viewer/chart_colours.h"

namespace vema {

inline constexpr const char* kColourFileName = "chart_colors.cl";
// The longest line of the colour file; reading stops at a longer one, and
// the text from there on is written back unchanged.
inline constexpr int kMaxColourLineLength = 124;

using ColourValues = std::array<int, kChartColourCount>;

// "|" and each colour value followed by "|": "|33023|65280|255|8421504|16777215|".
std::string scheme_string(const ColourValues& colours);
// The name of a scheme line: the text before its first '|', or all of it.
std::string scheme_name(const std::string& line);
// Decodes "name|v1|v2|v3|v4|v5|": the k-th value ended by '|' becomes colour
// k. A text without '|' after the name, or with a number of values other
// than five, is reported to the planner; colours not taken are 0 (black).
ColourValues decode_scheme(const std::string& text, UserInterface& ui);

class ColourSchemes {
 public:
  // The swatches start as the chart colours.
  explicit ColourSchemes(const ChartColours& chart);

  // Showing the dialog: the OK flag is cleared, the schemes are those of the
  // file's text (no value: the file could not be read, no schemes), and its
  // current-scheme line, if any, sets the swatches and the name selector.
  void show(const std::optional<std::string>& file_text, UserInterface& ui);

  // A colour button: a colour other than the swatch's goes into the swatch
  // and clears the name (the colours no longer match a saved scheme).
  void choose_colour(ChartColour k, int value);
  // "Default": the chart colours and the swatches become the defaults at
  // once and the name "default" is chosen (its scheme selected, if any).
  void set_defaults(ChartColours& chart);
  // A scheme picked in the name selector: the swatches show its colours.
  void pick(int index, UserInterface& ui);
  // The name selector's text as the planner types it; an existing scheme of
  // that name becomes the selected one.
  void set_name_text(const std::string& text);
  // "Save As" and "Delete", with their refusals.
  void save_as(UserInterface& ui);
  void remove(UserInterface& ui);
  // "OK": the chart colours take the swatches; the choice is remembered.
  void ok(ChartColours& chart);
  // "Cancel" (and closing the dialog any other way but "OK"): the swatches
  // show the chart colours again.
  void cancel(const ChartColours& chart);
  // The text the file gets when the dialog closes.
  std::string file_text() const;
  // Closing: the schemes are dropped.
  void discard();

  const ColourValues& swatches() const { return swatches_; }
  // The scheme lines, in the order of the name selector.
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string> names() const;
  const std::string& name_text() const { return name_text_; }
  int selected() const { return selected_; }  // -1: no scheme selected
  bool ok_pressed() const { return ok_pressed_; }
  // The current-scheme line read from the file ("" when it had none).
  const std::string& current_line() const { return current_line_; }

 private:
  // The position of the scheme named `name` (letter case aside), or -1.
  int find(const std::string& name) const;
  // Adds a scheme line at its sorted place; returns that place.
  int insert(const std::string& line);

  ColourValues swatches_;
  std::vector<std::string> lines_;
  std::string name_text_;
  int selected_ = -1;
  std::string current_line_;
  // The scheme line a "->" current-scheme line named when it was read.
  std::string current_scheme_;
  std::ptrdiff_t current_position_ = -1;
  // The file's text from a line too long to read on, written back as it was.
  std::string unread_tail_;
  bool ok_pressed_ = false;
};

// Where the colour file is read and written: in the program's folder when
// the file can be written there, else in the per-user folder (read from the
// program's folder until the per-user file exists).
struct ColourFilePlace {
  std::string path;       // where it is written; empty when no folder takes it
  std::string read_path;  // where it is read
  std::string error;      // why it cannot be written, when path is empty
  bool per_user = false;  // path lies in the per-user folder
};
ColourFilePlace colour_file_place(const std::string& program_folder,
                                  const std::string& user_folder);
// Tells the planner, once per place (`announced` remembers it), that the
// schemes are kept in the per-user folder.
void announce_colour_file(const ColourFilePlace& place, std::string& announced, UserInterface& ui);
// The file's text; no value when it cannot be read (missing, not a regular
// file, too large).
std::optional<std::string> read_colour_file(const ColourFilePlace& place);
// Replaces the file with the text as a whole; when that is not possible the
// planner is told why and false returned.
bool write_colour_file(const ColourFilePlace& place, const std::string& text, UserInterface& ui);

}  // namespace vema
