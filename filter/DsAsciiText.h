// ASCII helpers of the filter language, whose own words (keywords, constants, function names)
// are ASCII whatever the user's locale.
#pragma once

#include <string_view>

// Case-insensitive comparison of two words.
inline bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Without the control characters and blanks (bytes up to 32) at either end.
inline std::string_view TrimControlsAndBlanks(std::string_view s) {
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}
