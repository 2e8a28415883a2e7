// JSON string escaping (RFC 8259): quote and backslash escaped, control characters as \u00XX,
// everything else, UTF-8 included, as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most characters one character of text takes escaped.
constexpr std::size_t kJsonEscapedWidth = 6;

// Writes `text` escaped at `out`, which has room for kJsonEscapedWidth characters for each of
// its characters; answers where it ends.
char* PutJsonEscaped(std::string_view text, char* out);
// The text as a quoted JSON string.
std::string JsonString(std::string_view text);
