// JSON string escaping (RFC 8259): quote and backslash escaped, control characters as \u00XX,
// everything else, UTF-8 included, as it is.
#pragma once

#include <string>
#include <string_view>

void AppendJsonEscaped(std::string_view text, std::string& out);
// The text as a quoted JSON string.
std::string JsonString(std::string_view text);
