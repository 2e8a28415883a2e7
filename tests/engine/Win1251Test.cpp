// Windows-1251 text to UTF-8 and back.
#include "engine/Win1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's own converter, the reference for every assigned byte.
std::string IconvToUtf8(char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
  char out[8];
  char* in = &byte;
  char* outPtr = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, outPtr) : "(unassigned)";
}

std::string AllBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}

TEST(Win1251, EveryAssignedByteBecomesTheCharacterIconvGives) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    const char byte = static_cast<char>(b);
    EXPECT_EQ(Win1251ToUtf8(std::string(1, byte)), IconvToUtf8(byte)) << "byte " << b;
  }
}

// Windows-1251 leaves 0x98 unassigned; it passes as U+0098 so that no stored byte is lost.
TEST(Win1251, TheUnassignedByteTravelsAsU0098) {
  EXPECT_EQ(Win1251ToUtf8("\x98"), "\xC2\x98");
  bool lossy = true;
  EXPECT_EQ(Utf8ToWin1251("\xC2\x98", &lossy), "\x98");
  EXPECT_FALSE(lossy);
}

TEST(Win1251, EveryByteSurvivesTheRoundTrip) {
  const std::string all = AllBytes();
  bool lossy = true;
  EXPECT_EQ(Utf8ToWin1251(Win1251ToUtf8(all), &lossy), all);
  EXPECT_FALSE(lossy);
}

TEST(Win1251, KeepsEmbeddedNulBytes) {
  const std::string text("\xCF\0\xF0", 3);
  EXPECT_EQ(Win1251ToUtf8(text), std::string("\xD0\x9F\0\xD1\x80", 5));
  EXPECT_EQ(Utf8ToWin1251(std::string("\xD0\x9F\0\xD1\x80", 5)), text);
}

TEST(Win1251, ConvertsUtf8Text) {
  const struct {
    const char* utf8;
    const char* win1251;
    bool lossy;
  } cases[] = {
      {"", "", false},
      {"Привет, мир!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!", false},
      {"Ёё №5 € — «»",
       "\xA8\xB8 \xB9"
       "5 \x88 \x97 \xAB\xBB",
       false},
      {"Ґі™", "\xA5\xB3\x99", false},
      // characters Windows-1251 lacks, one "?" each whatever their length
      {"café", "caf?", true},
      {"a\xF0\x9F\x98\x80z", "a?z", true},  // U+1F600
      {"\xC2\x80", "?", true},              // a C1 control other than U+0098
      // malformed UTF-8: one "?" per malformed stretch
      {"\xFF", "?", true},
      {"\xD0", "?", true},  // cut short at the end
      {"\xD0"
       "A",
       "?A", true},             // cut short before a plain character
      {"\xE2\x82", "?", true},  // two bytes of €
      {"\xE2\x82"
       "A",
       "?A", true},
      {"\xC0\xAF", "??", true},            // overlong "/"
      {"\xED\xA0\x80", "???", true},       // a surrogate
      {"\xF4\x90\x80\x80", "????", true},  // beyond U+10FFFF
      {"\x80\xBF", "??", true},            // stray continuation bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    bool lossy = !c.lossy;
    EXPECT_EQ(Utf8ToWin1251(c.utf8, &lossy), c.win1251);
    EXPECT_EQ(lossy, c.lossy);
    EXPECT_EQ(Utf8ToWin1251(c.utf8), c.win1251);  // without asking
  }
}

// The character-level pair that the case mapping, the collation and the demo's rich text use.
TEST(Win1251, EachByteIsTheByteOfItsCharacter) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(Win1251Byte(Win1251Char(b)), b) << "byte " << b;
}

TEST(Win1251, CharactersOutsideTheSetHaveNoByte) {
  for (char32_t c : {U'\u00E9', U'\u0080', U'\u00FF', U'\u0100', U'\uFFFD', U'\U0001F600'})
    EXPECT_EQ(Win1251Byte(c), -1) << static_cast<unsigned>(c);
}

}  // namespace
