// Windows-1251, the character set of text inside the kiosk, for the files the generator writes.
#pragma once

#include <string>
#include <string_view>

// The Windows-1251 byte of a Unicode code point, or -1 when the set has no such character.
int Win1251Byte(char32_t cp);

// The code points of a UTF-8 text; invalid bytes give U+FFFD.
std::u32string CodePoints(std::string_view utf8);
