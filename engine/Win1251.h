// Windows-1251, the character set of text inside the system, and UTF-8, the character set at its
// edges (pdxtool's input and output, the widgets).
#pragma once

#include <string>
#include <string_view>

// The character of a byte. Byte 0x98, which Windows-1251 leaves unassigned, is U+0098 so that
// any stored bytes survive a trip through Unicode and back.
char16_t Win1251Char(unsigned char byte);

// The byte of a character, or -1 when Windows-1251 has no such character.
int Win1251Byte(char32_t c);

// Every byte has a character (Win1251Char), so nothing is lost.
std::string Win1251ToUtf8(std::string_view text);

// A character Windows-1251 lacks, and each malformed stretch of UTF-8, becomes "?". `lossy`, when
// given, answers whether that happened.
std::string Utf8ToWin1251(std::string_view text, bool* lossy = nullptr);
