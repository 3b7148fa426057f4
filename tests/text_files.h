// Whole files and their pieces as text.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_file.h"

namespace vema::testing {

// The whole file; empty when it cannot be read.
inline std::string file_text(const std::string& path) {
  std::string text;
  if (!read_text_file(path, text)) return {};
  return text;
}

// The names in a folder, sorted, so a test can see that nothing was left behind.
inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The parts of text between the separators, an empty last part included when
// text ends with one ("a\nb\n" is "a", "b", "").
inline std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) parts.push_back(part);
  if (!text.empty() && text.back() == by) parts.emplace_back();
  return parts;
}

}  // namespace vema::testing
