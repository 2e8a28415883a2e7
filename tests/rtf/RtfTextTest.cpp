// The text a file shows: groups, control symbols, special characters, skipped destinations,
// fields, Unicode characters with their fallbacks and the code pages of \'hh bytes.
#include <gtest/gtest.h>

#include <string>

#include "tests/rtf/RtfTestSupport.h"

using rtftest::Load;
using rtftest::Text;

namespace {

struct TextCase {
  const char* name;
  const char* rtf;
  const char* text;  // UTF-8
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class RtfTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfTextCases, ShowsText) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Text(*Load(c.rtf)), c.text) << c.rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Structure, RtfTextCases,
    ::testing::Values(
        TextCase{"groups", R"({\rtf1 a{\b b{\i c}}d})", "abcd"},
        TextCase{"paragraphs", R"({\rtf1 one\par two\par})", "one\ntwo\n"},
        TextCase{"line ends in the file are not text", "{\\rtf1 a\r\nb\nc\rd}", "abcd"},
        TextCase{"backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"},
        TextCase{"space after a word is its delimiter", R"({\rtf1\b  two\b0 spaces})",
                 " twospaces"},
        TextCase{"escaped braces and backslash", R"({\rtf1 \{x\}\\})", "{x}\\"},
        TextCase{"line break and tab", R"({\rtf1 a\line b\tab c})", "a\u2028b\tc"},
        TextCase{"special characters",
                 R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
                 "\u2014\u2013\u2022\u2018\u2019\u201C\u201D"},
        TextCase{"control symbols", R"({\rtf1 a\~b\_c\-d})", "a\u00A0b\u2011c\u00ADd"},
        TextCase{"unknown words and symbols are ignored", R"({\rtf1\foo Hello \bar-12 wor\!ld\zz})",
                 "Hello world"},
        TextCase{"text after the document's group is not read", R"({\rtf1 a}b{c})", "a"},
        TextCase{"hidden text", R"({\rtf1 a{\v secret}b\v c\v0 d})", "abd"}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

INSTANTIATE_TEST_SUITE_P(
    Skipped, RtfTextCases,
    ::testing::Values(
        TextCase{"unknown starred destination", R"({\rtf1 a{\*\foo hidden {\b more}}b})", "ab"},
        TextCase{"starred destination with a known word", R"({\rtf1 a{\*\b hidden}b})", "ab"},
        TextCase{"info", R"({\rtf1{\info{\title T}{\author A}}body})", "body"},
        TextCase{"style sheet", R"({\rtf1{\stylesheet{\s0 Normal;}{\s1 heading 1;}}body})", "body"},
        TextCase{"font and colour tables",
                 R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}body})", "body"},
        TextCase{"headers, footers and footnotes",
                 R"({\rtf1{\header h}{\footer f}body{\footnote n}})", "body"},
        TextCase{"objects", R"({\rtf1 a{\object\objemb{\*\objdata 0102}{\result r}}b})", "ab"},
        TextCase{"list numbering definitions",
                 R"({\rtf1{\*\pn\pnlvlblt{\pntxtb x}}{\pn\pnlvlbody{\pntxta y}}z})", "z"},
        TextCase{"bookmarks", R"({\rtf1 a{\*\bkmkstart m}b{\*\bkmkend m}c})", "abc"},
        TextCase{
            "field result shown, instruction not",
            R"({\rtf1 see {\field{\*\fldinst { HYPERLINK "http://example.org" }}{\fldrslt {\ul link}}} now})",
            "see link now"},
        TextCase{"unstarred field instruction", R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 7}}})",
                 "7"},
        TextCase{"list text stays, as readers without lists show it",
                 R"({\rtf1{\pntext\'b7\tab}item})", "\u00B7\titem"},
        TextCase{"binary data in a skipped group", "{\\rtf1 a{\\*\\blob\\bin4 }}{}b}c}", "ac"}));

INSTANTIATE_TEST_SUITE_P(
    Unicode, RtfTextCases,
    ::testing::Values(
        TextCase{"one fallback character by default", R"({\rtf1 \u1055?\u1088?})", "Пр"},
        TextCase{"no fallback", R"({\rtf1\uc0 \u1055\u1088 x})", "Прx"},
        TextCase{"fallback as hex bytes", R"({\rtf1\ansi\ansicpg1251\uc2 \u1055\'cf\'cfx})", "Пx"},
        TextCase{"negative values are the upper half", R"({\rtf1 \u-4064?})", "\uF020"},
        TextCase{"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600"},
        TextCase{"fallback count is scoped to its group", R"({\rtf1{\uc0 \u1055}\u1088?})", "Пр"},
        TextCase{"fallback ends at a control word", R"({\rtf1\uc3 \u1055 a\par b})", "П\nb"},
        TextCase{"a fallback skip stops at a group", R"({\rtf1\uc2 \u1055{x}})", "Пx"}));

struct CodePageCase {
  const char* header;  // words after \rtf1
  const char* bytes;   // \'hh escapes
  const char* text;    // UTF-8
};

void PrintTo(const CodePageCase& c, std::ostream* os) {
  *os << c.header << ' ' << c.bytes;
}

class RtfCodePages : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(RtfCodePages, DecodesHexBytes) {
  const CodePageCase& c = GetParam();
  std::string rtf = std::string("{\\rtf1") + c.header;
  if (rtf.back() != '}') rtf += ' ';
  rtf += std::string(c.bytes) + "}";
  EXPECT_EQ(Text(*Load(rtf)), c.text) << rtf;
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCodePage, RtfCodePages,
    ::testing::Values(CodePageCase{"\\ansi", "\\'80\\'e9", "€é"},
                      CodePageCase{"", "\\'80", "€"},  // ANSI is the default
                      CodePageCase{"\\ansi\\ansicpg1250", "\\'b9\\'9a", "ąš"},
                      CodePageCase{"\\ansi\\ansicpg1251", "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2",
                                   "Привет"},
                      CodePageCase{"\\ansi\\ansicpg1252", "\\'e0\\'df", "àß"},
                      CodePageCase{"\\ansi\\ansicpg1253", "\\'e1\\'e2", "αβ"},
                      CodePageCase{"\\ansi\\ansicpg1254", "\\'fd\\'f0", "ığ"},
                      CodePageCase{"\\ansi\\ansicpg1255", "\\'e0", "א"},
                      CodePageCase{"\\ansi\\ansicpg1256", "\\'c7", "ا"},
                      CodePageCase{"\\ansi\\ansicpg1257", "\\'e0", "ą"},
                      CodePageCase{"\\ansi\\ansicpg874", "\\'a1", "ก"},
                      CodePageCase{"\\ansi\\ansicpg932", "\\'82\\'a0", "あ"},
                      CodePageCase{"\\ansi\\ansicpg936", "\\'c4\\'e3", "你"},
                      CodePageCase{"\\mac", "\\'8a", "ä"}, CodePageCase{"\\pc", "\\'80", "Ç"},
                      CodePageCase{"\\ansi\\ansicpg99999", "\\'e9", "é"}));  // unknown: 1252

INSTANTIATE_TEST_SUITE_P(
    FontCharset, RtfCodePages,
    ::testing::Values(
        CodePageCase{R"(\ansi\deff0{\fonttbl{\f0\fcharset204 Arial;}})", "\\'e0", "а"},
        CodePageCase{R"(\ansi{\fonttbl{\f0\fcharset204 A;}{\f1\fcharset238 B;}})",
                     "\\f0\\'e0\\f1\\'b9\\f0\\'e0", "аąа"},
        CodePageCase{R"(\ansi\ansicpg1251{\fonttbl{\f0\fcharset161 A;}})", "\\f0\\'e1", "α"},
        // ANSI and default character sets mean the document's code page.
        CodePageCase{R"(\ansi\ansicpg1251{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset1 B;}})",
                     "\\f0\\'e0\\f1\\'e0", "аа"},
        CodePageCase{R"(\ansi{\fonttbl{\f0\fcharset0\cpg1251 A;}})", "\\f0\\'e0", "а"},
        CodePageCase{R"(\ansi{\fonttbl{\f0\fcharset128 A;}})", "\\f0\\'82\\'a0", "あ"},
        // Plain text bytes are in the code page too.
        CodePageCase{R"(\ansi\ansicpg1251)", "\xcf\xf0\xe8", "При"}));

TEST(RtfText, BulletsOfSymbolFonts) {
  // List bullets drawn by symbol fonts show as the characters they stand for; other bytes of
  // those fonts read as the Latin page.
  auto doc =
      Load(R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset204 Arial;}{\f1\fcharset2 Symbol;})"
           R"({\f2\fnil\fcharset2 Wingdings;}{\f3\fcharset0 Symbol;}})"
           R"({\f1\'b7}{\f2\'a7l}{\f1 a}{\f3\'b7}\f0\'bf})");
  EXPECT_EQ(Text(*doc), "\u2022\u25AA\u25CFa\u00B7\u0457");
}

TEST(RtfText, FontNamesAreDecodedInTheirCodePage) {
  // A font whose name is Cyrillic is still a font: its text is in its own code page.
  auto doc = Load(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 \\'d8\\'f0\\'e8\\'f4\\'f2;}}"
      "\\f0 \\'e0}");
  EXPECT_EQ(Text(*doc), "а");
}

}  // namespace
