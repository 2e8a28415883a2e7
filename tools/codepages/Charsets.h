// The single-byte character sets of the translating language drivers, decoded byte by byte.
#pragma once

#include <array>
#include <optional>
#include <string>

// Each byte's Unicode character in one character set, or none for a byte the set leaves
// unassigned.
using TCharsetMap = std::array<std::optional<char32_t>, 256>;

// Decodes through glibc's iconv; `iconvName` is the converter's name. Answers false with `error`
// set when the converter is missing.
bool DecodeWithIconv(const char* iconvName, TCharsetMap& map, std::string& error);

// Czech Kamenicky (Borland's 867, FoxPro's DOS 895), which neither iconv nor ICU converts.
TCharsetMap DecodeKamenicky(const TCharsetMap& cp437);
