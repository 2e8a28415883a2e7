// Text matching of the engine on Windows-1251 text: the filters' wildcard patterns, the
// upper-case folding they and the Locate index compare by, and a character search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// 1-based position of the first c in text at or after position start; 0 when none.
std::size_t CharPos(std::string_view text, char c, std::size_t start);

// Pattern match with anyChar matching one character and anyRun any run of characters.
bool WildcardMatch(std::string_view value, std::string_view pattern, char anyChar, char anyRun);
// The same, characters also matching when equal after Windows-1251 upper-case folding.
bool WildcardMatchText(std::string_view value, std::string_view pattern, char anyChar, char anyRun);
// Both with each character of value first mapped through `map` (256 bytes): the answer for the
// mapped text, without making it.
bool WildcardMatch(std::string_view value, std::string_view pattern, char anyChar, char anyRun,
                   const char* map);
bool WildcardMatchText(std::string_view value, std::string_view pattern, char anyChar, char anyRun,
                       const char* map);
// The Windows-1251 upper-case folding table used by WildcardMatchText.
std::uint8_t FoldChar1251(std::uint8_t c);
