/*
 * Builds labels from a prefix and a number, and reads the number back from the text after the last
 * underscore.
 */
#include "common/labels.h"

#include <charconv>
#include <cstddef>

namespace vema {

int label_number(const std::string& text) {
  const std::size_t underscore = text.rfind('_');
  const std::size_t begin = underscore == std::string::npos ? 0 : underscore + 1;
  const char* first = text.data() + begin;
  const char* last = text.data() + text.size();
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // A trailing non-digit ("Job_12x") or nothing after the underscore ("Job_") gives 0.
  if (error != std::errc{} || end != last) return 0;
  return value;
}

std::string item_label(const char* prefix, int number) {
  return std::string(prefix) + std::to_string(number);
}

}  // namespace vema
