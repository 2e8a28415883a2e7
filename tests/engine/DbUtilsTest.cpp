#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DsByteCoding.h"
#include "engine/DsCustomField.h"
#include "engine/DsPath.h"
#include "engine/DsWildcard.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename T>
Bytes LittleEndian(T v) {
  Bytes b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

struct FlippedCase {
  Bytes stored;
  Bytes decoded;  // little-endian
};

void ExpectFlipped(const FlippedCase& c, void (*decode)(void*), void (*encode)(void*)) {
  Bytes b = c.stored;
  decode(b.data());
  EXPECT_EQ(b, c.decoded);
  encode(b.data());
  EXPECT_EQ(b, c.stored);
}

TEST(FlippedEncodings, IntegersMatchTheStoredExamples) {
  const FlippedCase cases16[] = {
      {{0x80, 0x01}, LittleEndian<std::int16_t>(1)},
      {{0x7F, 0xFF}, LittleEndian<std::int16_t>(-1)},
      {{0x80, 0x00}, LittleEndian<std::int16_t>(0)},
      {{0xFF, 0xFF}, LittleEndian<std::int16_t>(32767)},
      {{0x00, 0x00}, LittleEndian<std::int16_t>(-32768)},
  };
  for (const auto& c : cases16) ExpectFlipped(c, DecodeFlipped16, EncodeFlipped16);

  const FlippedCase cases32[] = {
      {{0x80, 0x00, 0x00, 0x64}, LittleEndian<std::int32_t>(100)},
      {{0x7F, 0xFF, 0xFF, 0xFE}, LittleEndian<std::int32_t>(-2)},
      {{0x80, 0x0B, 0x2B, 0x2B}, LittleEndian<std::int32_t>(731947)},    // 1 January 2005
      {{0x82, 0xAE, 0xA5, 0x40}, LittleEndian<std::int32_t>(45000000)},  // 12:30:00
  };
  for (const auto& c : cases32) ExpectFlipped(c, DecodeFlipped32, EncodeFlipped32);
}

TEST(FlippedEncodings, DoublesMatchTheStoredExamples) {
  const FlippedCase cases[] = {
      {{0xBF, 0xF0, 0, 0, 0, 0, 0, 0}, LittleEndian(1.0)},
      {{0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, LittleEndian(-1.0)},
      {{0x80, 0, 0, 0, 0, 0, 0, 0}, LittleEndian(0.0)},
      {{0xC0, 0x5E, 0xDD, 0x2F, 0x1A, 0x9F, 0xBE, 0x77}, LittleEndian(123.456)},
      {{0x3F, 0xA1, 0x22, 0xD0, 0xE5, 0x60, 0x41, 0x88}, LittleEndian(-123.456)},
  };
  for (const auto& c : cases) ExpectFlipped(c, DecodeFlippedDouble, EncodeFlippedDouble);
}

TEST(FlippedEncodings, NegativeZeroIsWrittenAsZeroNotAsBlank) {
  Bytes b = LittleEndian(-0.0);
  EncodeFlippedDouble(b.data());
  EXPECT_EQ(b, (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FlippedEncodings, OrderOfStoredDoublesFollowsTheValues) {
  // The encoding exists so that stored bytes compare like the numbers they hold.
  const double values[] = {-1e300, -2.5, -1.0, -1e-300, 0.0, 1e-300, 1.0, 2.5, 1e300};
  Bytes previous;
  for (double v : values) {
    Bytes b = LittleEndian(v);
    EncodeFlippedDouble(b.data());
    if (!previous.empty()) {
      EXPECT_LT(previous, b) << v;
    }
    previous = b;
  }
}

TEST(ByteUtilities, ReverseAndCount) {
  Bytes b = {1, 2, 3, 4, 5};
  ReverseBytes(b.data(), b.size());
  EXPECT_EQ(b, (Bytes{5, 4, 3, 2, 1}));
  ReverseBytes(b.data(), 0);
  EXPECT_EQ(b, (Bytes{5, 4, 3, 2, 1}));

  const Bytes z = {0, 7, 0, 0, 7};
  EXPECT_EQ(CountByte(0, z.data(), z.size()), 3u);
  EXPECT_EQ(CountByte(7, z.data(), z.size()), 2u);
  EXPECT_EQ(CountByte(7, z.data(), 4), 1u);
  EXPECT_EQ(CountByte(9, z.data(), 0), 0u);
}

TEST(ByteUtilities, CharPosCountsFromOne) {
  struct Case {
    const char* text;
    char c;
    std::size_t start;
    std::size_t expected;
  } cases[] = {
      {"a=b=c", '=', 1, 2}, {"a=b=c", '=', 2, 2}, {"a=b=c", '=', 3, 4}, {"a=b=c", '=', 5, 0},
      {"a=b=c", '=', 9, 0}, {"a=b=c", 'x', 1, 0}, {"", '=', 1, 0},      {"=", '=', 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharPos(c.text, c.c, c.start), c.expected) << c.text << " from " << c.start;
}

struct WildcardCase {
  const char* value;
  const char* pattern;
  bool matches;
};

TEST(Wildcards, MatchAsTheFilterLanguageUsesThem) {
  const WildcardCase cases[] = {
      {"abc", "a?c", true},
      {"abc", "a*", true},
      {"", "*", true},
      {"", "", false},
      {"abcbc", "*bc", true},
      {"ab", "a*b*c", false},
      {"abc", "abc", true},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"", "?", false},
      {"a", "", false},
      {"abc", "???", true},
      {"abc", "????", false},
      {"abc", "a**c", true},
      {"abc", "*", true},
      {"abc", "?*", true},
      {"", "?*", false},
      {"ab", "abc*", false},
      {"xaybzc", "*a*b*c", true},
      {"xaybzcq", "*a*b*c", false},
      {"abXcdXef", "ab*X*ef", true},
      {"aXbXc", "a*X?", true},
      {"aXbXc", "a*X*c", true},
      {"abc", "*c*", true},
      {"abab", "ab*ab", true},
      {"aba", "ab*ab", false},
      {"abc", "ABC", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.value, c.pattern, '?', '*'), c.matches)
        << '"' << c.value << "\" like \"" << c.pattern << '"';
}

TEST(Wildcards, OtherWildcardCharacters) {
  EXPECT_TRUE(WildcardMatch("a*c", "a_c", '_', '%'));
  EXPECT_TRUE(WildcardMatch("a?c", "a?c", '_', '%'));
  EXPECT_FALSE(WildcardMatch("abc", "a?c", '_', '%'));
  EXPECT_TRUE(WildcardMatch("abcdef", "a%ef", '_', '%'));
}

TEST(Wildcards, TextMatchFoldsWindows1251Letters) {
  const WildcardCase cases[] = {
      {"\xB8", "\xA8", true},  // ё / Ё
      {"\xA8", "\xB8", true},
      {"\xE9", "\xC9", true},  // й / Й
      {"a", "A", true},
      {"\xB5", "\xB5", true},   // micro sign folds to itself only
      {"\xB5", "\xCC", false},  // ... not to М
      {"\xB5", "\x95", false},
      {"\xFF\xE0", "\xDF?", true},  // яа / Я?
      {"\x9A\x90", "\x8A*", true},  // љђ / Љ*
      {"abc", "A*C", true},
      {"@", "`", false},  // neighbours of the Latin letters do not fold
      {"[", "{", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatchText(c.value, c.pattern, '?', '*'), c.matches)
        << std::hex << static_cast<int>(static_cast<std::uint8_t>(c.value[0])) << " like "
        << static_cast<int>(static_cast<std::uint8_t>(c.pattern[0]));
  EXPECT_FALSE(WildcardMatch("a", "A", '?', '*'));
  EXPECT_FALSE(WildcardMatchText("", "", '?', '*'));
}

TEST(Wildcards, FoldTableHoldsTheSpecialPairs) {
  const std::uint8_t pairs[][2] = {
      {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
      {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5},
      {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF},
      {0x61, 0x41}, {0x7A, 0x5A}, {0xE0, 0xC0}, {0xFF, 0xDF},
  };
  for (const auto& p : pairs) EXPECT_EQ(FoldChar1251(p[0]), p[1]) << std::hex << int{p[0]};
  for (int c : {0x00, 0x41, 0x5A, 0x60, 0x7B, 0x80, 0x81, 0x98, 0xA8, 0xB5, 0xC0, 0xDF})
    EXPECT_EQ(FoldChar1251(static_cast<std::uint8_t>(c)), c) << std::hex << c;
}

TEST(PathDelimiter, FoldersEndInASlash) {
  struct Case {
    const char* folder;
    const char* path;
  } cases[] = {
      {"db", "db/"},
      {"db\\", "db/"},
      {"db/", "db/"},
      {"", ""},
      {"C", "C/"},
      {"/", "/"},
      {"/srv/kiosk", "/srv/kiosk/"},
  };
  for (const auto& c : cases) EXPECT_EQ(AppendPathDelimiter(c.folder), c.path) << c.folder;
}

TEST(BooleanText, TrueAndFalse) {
  EXPECT_STREQ(BooleanToText(true), "True");
  EXPECT_STREQ(BooleanToText(false), "False");
}

}  // namespace
