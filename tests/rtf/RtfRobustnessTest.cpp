// Files that are not rich text, cannot be read, are cut short, unbalanced, deeply nested or
// full of out-of-range numbers: a clear error for the first two, and for the rest whatever was
// read, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/rtf/RtfReader.h"
#include "tests/rtf/RtfTestSupport.h"
#include "tests/support/TestSupport.h"

using rtftest::Load;
using rtftest::Text;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

QTextDocument* WithText(QTextDocument& doc, const char* text) {
  doc.setPlainText(QString::fromUtf8(text));
  return &doc;
}

TEST(RtfRobustness, NotRichTextIsRefusedAndTheDocumentKept) {
  const char* cases[] = {"",
                         "Hello",
                         "{\\rt",
                         "{\\RTF1 x}",
                         " {\\rtf1 x}",
                         "\xEF\xBB\xBF{\\rtf1 x}",
                         "<html>{\\rtf1}</html>",
                         "{rtf1 x}"};
  for (const char* data : cases) {
    QTextDocument doc;
    WithText(doc, "before");
    try {
      LoadRtf(doc, QByteArray(data));
      ADD_FAILURE() << "accepted: " << data;
    } catch (const ERtfError& e) {
      EXPECT_STREQ(e.what(), "Invalid RTF file") << data;
    }
    EXPECT_EQ(Text(doc), "before") << data;
  }
}

TEST(RtfRobustness, FileErrorsNameTheFile) {
  testsupport::TempDir dir;
  const std::string text = dir.file("notes.rtf");
  testsupport::WriteFileBytes(text, Bytes("plain text, not rich"));
  const std::string missing = dir.file("missing.rtf");
  const std::string folder = dir.path().string();

  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {text, text + ": Invalid RTF file"},
      {missing, missing + ": Cannot open file ("},
      {folder, folder + ": Cannot "},
  };
  for (const auto& c : cases) {
    QTextDocument doc;
    WithText(doc, "before");
    try {
      LoadRtfFile(doc, QString::fromStdString(c.path));
      ADD_FAILURE() << "accepted: " << c.path;
    } catch (const ERtfError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
      EXPECT_GT(std::string(e.what()).size(), c.message.size() - 1);
    }
    EXPECT_EQ(Text(doc), "before") << c.path;
  }
}

TEST(RtfRobustness, LoadsAFileWithACyrillicName) {
  testsupport::TempDir dir;
  const std::string path = dir.file("описание.rtf");
  testsupport::WriteFileBytes(path, Bytes("{\\rtf1\\ansi\\ansicpg1251 \\'c8\\'e3\\'f0\\'e0}"));
  QTextDocument doc;
  WithText(doc, "before");
  LoadRtfFile(doc, QString::fromStdString(path));
  EXPECT_EQ(Text(doc), "Игра");
}

// A file using most of what the reader knows, to cut short at every length.
const std::string kRich =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}"
    "{\\f1\\fswiss Arial{\\*\\falt Helv};}}{\\colortbl;\\red255\\green0\\blue0;}"
    "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}\\uc1\\pard\\qc\\li720\\sl276\\slmult1 "
    "\\b\\'c8\\'e3\\'f0\\'e0\\b0  {\\cf1\\i \\u1055?\\u1088?}\\par"
    "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\tab{\\pict\\pngblip\\picwgoal150 "
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8"
    "cfc0000003010100c9fe92ef0000000049454e44ae426082}\\line\\bin3 abc end\\par}";

TEST(RtfRobustness, EveryTruncationShowsWhatWasRead) {
  const std::string full = Text(*Load(kRich));
  ASSERT_EQ(full, "Игра Пр\nlink\t\uFFFC\u2028 end\n");  // \bin data outside a picture is not text
  for (std::size_t n = 5; n <= kRich.size(); ++n) {
    const std::string text = Text(*Load(kRich.substr(0, n)));
    // Cut where a token begins, the file shows the start of the whole file's text.
    if (n == kRich.size() || kRich[n] == '\\' || kRich[n] == '{' || kRich[n] == '}') {
      EXPECT_EQ(full.substr(0, text.size()), text) << "cut at " << n;
    }
  }
  auto cut = Load("{\\rtf1\\ansi Hello {\\b World");
  EXPECT_EQ(Text(*cut), "Hello World");
  EXPECT_EQ(rtftest::CharAt(*cut, 7).fontWeight(), QFont::Bold);
}

TEST(RtfRobustness, UnbalancedGroups) {
  const struct {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1 a}}}}b", "a"},       {"{\\rtf1 a{{{b", "ab"},
      {"{\\rtf1 a{\\*\\foo b", "a"}, {"{\\rtf1{\\fonttbl{\\f0 Arial;}", ""},
      {"{\\rtf1 a\\", "a"},          {"{\\rtf1 a\\'", "a"},
      {"{\\rtf1 a\\'4", "a"},        {"{\\rtf1 a\\u", "a"},
      {"{\\rtf1 a\\u1055", "aП"},    {"{\\rtf1 a\\bin99999999 xyz", "a"},
      {"{\\rtf1 a\\bin-5 b}", "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(*Load(c.rtf)), c.text) << c.rtf;
}

TEST(RtfRobustness, DeepNesting) {
  // Groups within the depth limit show their text; groups nested past it are skipped whole,
  // and the text after them still shows.
  const auto nested = [](int depth) {
    return "{\\rtf1 a" + std::string(depth, '{') + "\\b x" + std::string(depth, '}') + " b}";
  };
  EXPECT_EQ(Text(*Load(nested(200))), "ax b");
  EXPECT_EQ(Text(*Load(nested(200000))), "a b");
  EXPECT_EQ(Text(*Load("{\\rtf1 a" + std::string(200000, '{'))), "a");
}

TEST(RtfRobustness, OutOfRangeNumbers) {
  auto doc = Load(
      "{\\rtf1\\fs99999999999999999999 a\\li-99999999999\\fi99999999999 b\\u99999999999 c"
      "\\u-99999999999 d\\uc99999999999 \\u65 e\\cf99999999999 f\\f-2147483648 g"
      "\\sl-2147483648 h\\tx-5\\tx2147483647 i\\deftab0\\ansicpg-1 j"
      "\\" +
      std::string(100000, 'x') + "9999 k}");
  // Each \u takes its fallback character, here "c", "d" and, with the huge \uc, "e".
  EXPECT_EQ(Text(*doc), "abAfghijk");
  EXPECT_DOUBLE_EQ(rtftest::CharAt(*doc, 0).fontPointSize(), 1638);
}

TEST(RtfRobustness, RandomBytesAfterTheHeader) {
  // Pieces of real syntax in random order and random bytes: loading always ends.
  const char* pieces[] = {"{",
                          "}",
                          "\\par ",
                          "\\b ",
                          "\\'e0",
                          "\\u1055?",
                          "\\uc3 ",
                          "text ",
                          "{\\*\\x ",
                          "{\\pict\\pngblip 89504e47",
                          "{\\fonttbl{\\f0 A;}",
                          "{\\colortbl;\\red9;",
                          "\\bin4 ",
                          "\\f0 ",
                          "\\cf1 ",
                          "\\",
                          "\\'",
                          ";",
                          "\\tx720 ",
                          "{\\field{\\*\\fldinst x}{\\fldrslt y}}",
                          "\r\n"};
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::string rtf = "{\\rtf1";
    const int n = static_cast<int>(random() % 200);
    for (int i = 0; i < n; ++i) {
      if (random() % 4 == 0) {
        rtf += static_cast<char>(random() % 256);
      } else {
        rtf += pieces[random() % std::size(pieces)];
      }
    }
    QTextDocument doc;
    LoadRtf(doc, QByteArray::fromStdString(rtf));
  }
}

}  // namespace
