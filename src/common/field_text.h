// The number edit fields of the windows (and the command-line options that
// stand for them) read their text as a non-negative decimal number and
// filter it on every change: a text with anything but digits, or whose
// value lies outside the field's range, is emptied.
#pragma once

#include <string>

namespace vema {

// The values a field accepts, both ends included.
struct IntRange {
  int min = 0;
  int max = 0;
  bool contains(int value) const { return value >= min && value <= max; }
};

// A value refused when the planner leaves a field: the message to show and
// the text the field gets.
struct FieldRefusal {
  std::string message;
  std::string text_after;
};

// A field text as a number: digits 0-9 only, else -1 (also for an empty text
// and for digits beyond the int range).
int field_text_value(const std::string& text);

// The filter run on every change of a field's text: the text itself when it
// reads as a value in lo..hi, else the empty text.
std::string filtered_field_text(const std::string& text, int lo, int hi);

}  // namespace vema
