// Byte and text utilities of the engine: byte reversal and the flipped big-endian encodings of
// the Paradox format, the blank test, wildcard matching for filters, and a path helper.
// Everything works in place on caller buffers; text is Windows-1251.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

void ReverseBytes(void* p, std::size_t n);

// Flipped encodings: the value's top bit inverted, stored most significant byte first.
void DecodeFlipped16(void* p);
void EncodeFlipped16(void* p);
void DecodeFlipped32(void* p);
void EncodeFlipped32(void* p);
void DecodeFlippedDouble(void* p);
void EncodeFlippedDouble(void* p);

std::size_t CountByte(std::uint8_t b, const void* p, std::size_t n);

// 1-based position of the first c in text at or after position start; 0 when none.
std::size_t CharPos(std::string_view text, char c, std::size_t start);

// Pattern match with anyChar matching one character and anyRun any run of characters.
bool WildcardMatch(std::string_view value, std::string_view pattern, char anyChar, char anyRun);
// The same, characters also matching when equal after Windows-1251 upper-case folding.
bool WildcardMatchText(std::string_view value, std::string_view pattern, char anyChar, char anyRun);
// The Windows-1251 upper-case folding table used by WildcardMatchText.
std::uint8_t FoldChar1251(std::uint8_t c);

// The folder with a trailing "/" (a trailing "\" becomes "/"); an empty folder stays empty.
std::string AppendPathDelimiter(std::string_view folder);

const char* BooleanToText(bool b);
