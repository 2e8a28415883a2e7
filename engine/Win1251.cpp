#include "engine/Win1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The characters of bytes 0x80-0xFF; below 0x80 byte and code point agree.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

struct TReverse {
  char16_t codePoint;
  char byte;
};

// The same characters sorted by code point, for the way back.
constexpr auto kReverse = [] {
  std::array<TReverse, 128> r{};
  for (int i = 0; i < 128; ++i) r[i] = {kHigh[i], static_cast<char>(0x80 + i)};
  std::ranges::sort(r, {}, &TReverse::codePoint);
  return r;
}();

int Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

char* PutUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Decodes one UTF-8 sequence at text[i]. Answers the code point, or -1 for a malformed stretch,
// and sets `length` to the bytes consumed: the whole sequence, or the longest prefix that could
// have begun a valid one (at least one byte), so that each malformed stretch counts once.
std::int32_t NextCodePoint(std::string_view text, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  length = 1;
  if (lead < 0x80) return lead;
  int extra;
  std::int32_t c;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte, excluding overlong forms
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int k = 0; k < extra; ++k) {
    if (i + length >= text.size()) return -1;
    const unsigned char b = byte(i + length);
    if (k == 0 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return -1;
    c = (c << 6) | (b & 0x3F);
    ++length;
  }
  return c;
}

}  // namespace

char16_t Win1251Char(unsigned char byte) {
  return byte < 0x80 ? byte : kHigh[byte - 0x80];
}

int Win1251Byte(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  const auto it = std::ranges::lower_bound(kReverse, c, {}, &TReverse::codePoint);
  if (it == kReverse.end() || it->codePoint != c) return -1;
  return static_cast<unsigned char>(it->byte);
}

std::string Win1251ToUtf8(std::string_view text) {
  std::size_t size = 0;
  for (unsigned char b : text) size += Utf8Length(Win1251Char(b));
  std::string result(size, '\0');
  char* out = result.data();
  for (unsigned char b : text) out = PutUtf8(Win1251Char(b), out);
  return result;
}

std::string Utf8ToWin1251(std::string_view text, bool* lossy) {
  std::string result;
  result.reserve(text.size());  // never longer than its UTF-8
  bool lost = false;
  for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
    const std::int32_t c = NextCodePoint(text, i, length);
    const int byte = c < 0 ? -1 : Win1251Byte(static_cast<char32_t>(c));
    lost = lost || byte < 0;
    result.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  if (lossy) *lossy = lost;
  return result;
}
