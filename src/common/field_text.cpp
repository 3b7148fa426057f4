/*
 * Reads a field's text as a number and filters it against a range. The filter relies on the -1
 * that field_text_value returns for anything unreadable.
 */
#include "common/field_text.h"

#include <climits>

namespace vema {

int field_text_value(const std::string& text) {
  if (text.empty()) return -1;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the long long cannot overflow; "2147483648" exceeds INT_MAX and
    // gives -1.
    if (value > INT_MAX) return -1;
  }
  return static_cast<int>(value);
}

std::string filtered_field_text(const std::string& text, int lo, int hi) {
  // A non-digit reads as -1, which no field's range contains.
  const int value = field_text_value(text);
  return value >= 0 && value >= lo && value <= hi ? text : std::string();
}

}  // namespace vema
