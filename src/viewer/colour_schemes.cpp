/*
 * Turns the colour file's text into sorted scheme lines in show, then lets the dialog's calls
 * change the shared swatches_, name_text_ and selected_. ok copies the swatches into the chart
 * colours, and file_text rebuilds the file from the lines and the remembered current-scheme
 * choice. show has to come first; file_text reflects ok or cancel only when called after them.
 * colour_file_place decides where the text is read and written, and read_colour_file and
 * write_colour_file move it between that place and memory.
 */
#include "viewer/colour_schemes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/text_file.h"
#include "common/user_files.h"

namespace vema {

namespace {

// A value above this is read as 0.
constexpr int kMaxColourValue = 0xFFFFFF;

// A value field: leading blanks and a sign, then digits up to the first
// other character; nothing readable is 0. A value outside the 24-bit colour
// range is black as well.
int colour_value(const std::string& field) {
  size_t k = 0;
  while (k < field.size() && (field[k] == ' ' || field[k] == '\t')) ++k;
  bool negative = false;
  if (k < field.size() && (field[k] == '+' || field[k] == '-')) negative = field[k++] == '-';
  long long value = 0;
  for (; k < field.size() && field[k] >= '0' && field[k] <= '9'; ++k) {
    value = value * 10 + (field[k] - '0');
    // The check after each digit keeps a long run of digits from overflowing; "16777216" gives 0.
    if (value > kMaxColourValue) return 0;
  }
  // Any negative value, "-0" included, gives 0.
  return negative ? 0 : static_cast<int>(value);
}

// Letter case aside: "Night" comes with "night".
std::string folded(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Scheme lines are ordered by name, letter case aside, then by the exact
// name; the selector shows the names in the same order.
bool name_before(const std::string& a, const std::string& b) {
  const std::string fa = folded(a);
  const std::string fb = folded(b);
  // "Night" and "night" fold alike, so the exact comparison decides and puts "Night" first,
  // because 'N' sorts below 'n'.
  return fa != fb ? fa < fb : a < b;
}

// A position after "->": digits only, up to '|' or the end; -1 otherwise.
int position_value(const std::string& text) {
  const std::string digits = text.substr(0, text.find('|'));
  // At most nine digits, so the value stays below 1,000,000,000 and fits an int.
  if (digits.empty() || digits.size() > 9) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string scheme_string(const ColourValues& colours) {
  std::string text = "|";
  for (int c : colours) text += std::to_string(c) + "|";
  return text;
}

std::string scheme_name(const std::string& line) { return line.substr(0, line.find('|')); }

ColourValues decode_scheme(const std::string& text, UserInterface& ui) {
  ColourValues colours{};
  // The name ends at the first '|', and the values start after it.
  const size_t bar = text.find('|');
  if (bar == std::string::npos) {
    ui.message("Error in selected color scheme: missing end caracter of scheme string!");
    return colours;
  }
  int taken = 0;
  std::string field;
  // A last field with no closing '|' is dropped. Fields past the fifth are counted but not stored,
  // so "a|1|2|3|4|5|6|" keeps five colours and is still reported.
  for (size_t k = bar + 1; k < text.size(); ++k) {
    if (text[k] != '|') {
      field += text[k];
      continue;
    }
    if (taken < kChartColourCount) colours[static_cast<size_t>(taken)] = colour_value(field);
    ++taken;
    field.clear();
  }
  if (taken != kChartColourCount) {
    ui.message("Error in selected color scheme: number of parameters!");
  }
  return colours;
}

ColourSchemes::ColourSchemes(const ChartColours& chart) : swatches_(chart.values) {}

int ColourSchemes::find(const std::string& name) const {
  const std::string key = folded(name);
  for (size_t k = 0; k < lines_.size(); ++k) {
    if (folded(scheme_name(lines_[k])) == key) return static_cast<int>(k);
  }
  return -1;
}

int ColourSchemes::insert(const std::string& line) {
  const std::string name = scheme_name(line);
  // upper_bound places a new line after the lines that sort equal to it, and the returned index is
  // the new line's own place.
  const auto at = std::upper_bound(
      lines_.begin(), lines_.end(), name,
      [](const std::string& n, const std::string& l) { return name_before(n, scheme_name(l)); });
  return static_cast<int>(lines_.insert(at, line) - lines_.begin());
}

std::vector<std::string> ColourSchemes::names() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const std::string& line : lines_) out.push_back(scheme_name(line));
  return out;
}

void ColourSchemes::show(const std::optional<std::string>& file_text, UserInterface& ui) {
  // Every piece of dialog state is reset, so a second show starts from the file alone.
  ok_pressed_ = false;
  lines_.clear();
  name_text_.clear();
  selected_ = -1;
  current_line_.clear();
  current_scheme_.clear();
  current_position_ = -1;
  unread_tail_.clear();
  // With an unreadable file there are no schemes, and the swatches keep what they held.
  if (!file_text) return;
  const std::string& text = *file_text;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t line_begin = begin;
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    // A last line without '\n' ends at the text's end, which makes begin pass the size and ends
    // the loop.
    begin = end + 1;
    // Drops the carriage return of a CRLF line ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > static_cast<size_t>(kMaxColourLineLength)) {
      // Reading stops here; what it did not read goes back into the file
      // as it stood, so no scheme after the long line is lost.
      unread_tail_ = text.substr(line_begin);
      break;
    }
    if (line.empty()) continue;
    // Every line starting with '-' is a current-scheme line, and a later one replaces an earlier
    // one.
    if (line.front() == '-') {
      current_line_ = line;
    } else {
      insert(line);
    }
  }
  // A current-scheme line shorter than two characters selects nothing, but file_text still writes
  // it back.
  if (current_line_.size() < 2) return;
  if (current_line_[1] == '>') {
    const int position = position_value(current_line_.substr(2));
    // An out-of-range position selects nothing, and the line is still written back as read.
    if (position >= 0 && position < static_cast<int>(lines_.size())) {
      // The line and its position are remembered so file_text can follow the scheme if schemes are
      // added or deleted before it.
      current_scheme_ = lines_[static_cast<size_t>(position)];
      current_position_ = position;
      pick(position, ui);
    }
  } else if (current_line_[1] == ':') {
    // decode_scheme skips "Actual" up to the first '|'.
    swatches_ = decode_scheme(current_line_.substr(2), ui);
    name_text_ = "Actual scheme";
    selected_ = -1;
  }
}

void ColourSchemes::choose_colour(ChartColour k, int value) {
  int& swatch = swatches_[static_cast<size_t>(k)];
  // The same colour keeps the name and the selection.
  if (value == swatch) return;
  swatch = value;
  name_text_.clear();
  selected_ = -1;
}

void ColourSchemes::set_defaults(ChartColours& chart) {
  chart.values = kDefaultChartColours;
  swatches_ = kDefaultChartColours;
  name_text_ = "default";
  selected_ = -1;
  for (size_t k = 0; k < lines_.size(); ++k) {
    // This matches the exact case, unlike find; when several lines match, the last one is
    // selected.
    if (scheme_name(lines_[k]) == "default") selected_ = static_cast<int>(k);
  }
}

void ColourSchemes::pick(int index, UserInterface& ui) {
  // An index out of range changes nothing.
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  const std::string& line = lines_[static_cast<size_t>(index)];
  selected_ = index;
  name_text_ = scheme_name(line);
  swatches_ = decode_scheme(line, ui);
}

void ColourSchemes::set_name_text(const std::string& text) {
  name_text_ = text;
  // -1 when no scheme has that name.
  selected_ = find(text);
}

void ColourSchemes::save_as(UserInterface& ui) {
  const std::string& name = name_text_;
  if (name.empty()) {
    ui.message("Scheme name missing!");
    return;
  }
  // The duplicate check ignores letter case, so "Night" is refused while "night" exists.
  if (find(name) >= 0) {
    ui.message("Scheme name duplicated!");
    return;
  }
  // A '|' would end the name early and a leading '-' would make the line a
  // current-scheme line: either would lose the scheme on the next reading.
  if (name.find('|') != std::string::npos || name.front() == '-') {
    ui.message("Scheme name cannot begin with '-' or contain '|'!");
    return;
  }
  // A line break or other control character would split the line.
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    ui.message("Scheme name cannot contain control characters!");
    return;
  }
  const std::string line = name + scheme_string(swatches_);
  // The limit is the same one show reads with, so a saved line can be read back.
  if (line.size() > static_cast<size_t>(kMaxColourLineLength)) {
    ui.message("Scheme name too long!");
    return;
  }
  // The new scheme becomes the selected one; the swatches stay as they are.
  selected_ = insert(line);
}

void ColourSchemes::remove(UserInterface& ui) {
  if (selected_ < 0 || selected_ >= static_cast<int>(lines_.size())) return;
  // "default" in any letter case is refused.
  if (folded(scheme_name(lines_[static_cast<size_t>(selected_)])) == "default") {
    ui.message("Default scheme cannot be deleted!");
    return;
  }
  // The schemes after it move down by one; file_text finds the current scheme again by its text.
  lines_.erase(lines_.begin() + selected_);
  selected_ = -1;
  name_text_.clear();
}

void ColourSchemes::ok(ChartColours& chart) {
  chart.values = swatches_;
  // ok_pressed_ makes file_text write the choice from name_text_ and the swatches.
  ok_pressed_ = true;
}

// The scheme lines are left alone, so schemes saved or deleted before Cancel still reach
// file_text.
void ColourSchemes::cancel(const ChartColours& chart) { swatches_ = chart.values; }

std::string ColourSchemes::file_text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  if (ok_pressed_) {
    // If name_text_ names a scheme, the choice is written as its position; otherwise the swatches
    // are written as "-:Actual".
    const int named = find(name_text_);
    text += named >= 0 ? "->" + std::to_string(named) + "\n"
                       : "-:Actual" + scheme_string(swatches_) + "\n";
  } else if (!current_scheme_.empty()) {
    // The scheme chosen before keeps its choice where schemes were added or
    // deleted before it; a deleted one is chosen no more.
    const auto at = std::find(lines_.begin(), lines_.end(), current_scheme_);
    // Example: the file had "->3", and a scheme at position 1 was deleted, so the remembered
    // scheme now sits at 2 and "->2" is written.
    if (at == lines_.end()) {
      // deleted: no choice is written
    } else if (at - lines_.begin() == current_position_) {
      // At the same place, the line read is written back unchanged.
      text += current_line_ + "\n";
    } else {
      text += "->" + std::to_string(at - lines_.begin()) + "\n";
    }
  } else if (!current_line_.empty()) {
    // A "-:" line, or a line that selected nothing, goes back as it was read.
    text += current_line_ + "\n";
  }
  text += unread_tail_;
  // The tail ends the file, and a newline is added when it had none.
  if (!unread_tail_.empty() && unread_tail_.back() != '\n') text += '\n';
  return text;
}

// Swatches, name text and the OK flag are kept.
void ColourSchemes::discard() {
  lines_.clear();
  unread_tail_.clear();
  selected_ = -1;
  current_line_.clear();
  current_scheme_.clear();
  current_position_ = -1;
}

ColourFilePlace colour_file_place(const std::string& program_folder,
                                  const std::string& user_folder) {
  ColourFilePlace place;
  const std::string program = program_file(program_folder, kColourFileName);
  place.path = program_or_user_file(program_folder, kColourFileName, user_folder, &place.error);
  // per_user means a writable path was found and it is not the program-folder file.
  place.per_user = !place.path.empty() && place.path != program;
  place.read_path = place.path.empty() ? program : place.path;
  std::error_code ignored;
  // Until the per-user file exists, reading falls back to the program folder, so its schemes carry
  // over.
  if (place.per_user && !std::filesystem::exists(place.path, ignored)) place.read_path = program;
  return place;
}

void announce_colour_file(const ColourFilePlace& place, std::string& announced, UserInterface& ui) {
  // Nothing is said when the program folder is used or this path was already announced.
  if (!place.per_user || announced == place.path) return;
  announced = place.path;
  ui.message("The program folder is not writable; the colour schemes are kept in " + place.path);
}

std::optional<std::string> read_colour_file(const ColourFilePlace& place) {
  std::string text;
  if (!read_text_file(place.read_path, text)) return std::nullopt;
  return text;
}

bool write_colour_file(const ColourFilePlace& place, const std::string& text, UserInterface& ui) {
  // With an empty path, the reason held in place.error is reported.
  std::string error = place.error;
  if (!place.path.empty()) {
    const FileResult written = write_text_file(place.path, text);
    if (written) return true;
    error = cannot_write_message(place.path, written.reason);
  }
  ui.message("The colour schemes have not been saved: " + error);
  return false;
}

}  // namespace vema
