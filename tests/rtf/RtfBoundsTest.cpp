// Content made to hold the screen: a file too large to lay out, words with no break opportunity,
// paragraphs of very many format runs, and font and colour tables of hundreds of thousands of
// entries. Each is read to a bounded result.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <functional>
#include <memory>
#include <string>

#include "app/rtf/RtfReader.h"
#include "tests/rtf/RtfTestSupport.h"
#include "tests/support/TestSupport.h"

using rtftest::CharAt;
using rtftest::Find;
using rtftest::Load;
using rtftest::Text;

namespace {

const QChar kZeroWidthSpace(0x200B);

std::string OneWord(std::size_t letters) {
  return "{\\rtf1\\ansi " + std::string(letters, 'a') + "}";
}

TEST(RtfBounds, AFileLargerThanTheBoundIsRefusedUnreadAndTheDocumentKept) {
  const std::string rtf = OneWord(3 * 1024 * 1024);
  testsupport::TempDir dir;
  const std::string path = dir.file("huge.rtf");
  testsupport::WriteFileBytes(path, {rtf.begin(), rtf.end()});
  const std::string tooLarge =
      "File too large (" + std::to_string(rtf.size()) + " bytes, at most 1048576)";

  const struct {
    const char* how;
    std::function<void(QTextDocument&)> load;
    std::string message;
  } cases[] = {
      {"file", [&](QTextDocument& d) { LoadRtfFile(d, QString::fromStdString(path)); },
       path + ": " + tooLarge},
      {"bytes", [&](QTextDocument& d) { LoadRtf(d, QByteArray::fromStdString(rtf)); }, tooLarge},
  };
  for (const auto& c : cases) {
    QTextDocument doc;
    doc.setPlainText("before");
    try {
      c.load(doc);
      ADD_FAILURE() << c.how << ": accepted";
    } catch (const ERtfError& e) {
      EXPECT_EQ(e.what(), c.message) << c.how;
    }
    EXPECT_EQ(Text(doc), "before") << c.how;
  }
  // At the bound it is read.
  QTextDocument doc;
  EXPECT_NO_THROW(LoadRtf(doc, QByteArray::fromStdString(OneWord(kMaxRtfSize - 13))));
}

// The longest stretch of the text with no break opportunity, and the text without the
// zero-width spaces the reader put in.
struct Stretches {
  qsizetype longest = 0;
  QString text;
};

Stretches Measure(const QTextDocument& doc) {
  Stretches s;
  qsizetype run = 0;
  const QString all = doc.toPlainText();
  for (qsizetype i = 0; i < all.size(); ++i) {
    const QChar c = all[i];
    if (c == kZeroWidthSpace || c == ' ' || c == '\n') {
      run = 0;
      if (c != kZeroWidthSpace) s.text.append(c);
      continue;
    }
    EXPECT_FALSE(c.isLowSurrogate() && i > 0 && all[i - 1] == kZeroWidthSpace) << i;
    s.longest = std::max(s.longest, ++run);
    s.text.append(c);
  }
  return s;
}

TEST(RtfBounds, LongWordsGetBreakOpportunitiesAndKeepTheirCharacters) {
  std::string emoji;  // U+1F600, 2 UTF-16 units each
  for (int i = 0; i < 1500; ++i) emoji += "\\u-10179\\u-8704";
  const std::string word(600 * 1024, 'a');
  const struct {
    const char* name;
    std::string rtf;
    QString text;
  } cases[] = {
      {"one word of 600 KiB", "{\\rtf1\\ansi " + word + "}", QString::fromStdString(word)},
      // The word goes on across format changes.
      {"a word in many formats",
       "{\\rtf1\\ansi " + std::string(700, 'b') + "{\\b " + std::string(700, 'c') + "}" +
           std::string(700, 'd') + " e}",
       QString(700, 'b') + QString(700, 'c') + QString(700, 'd') + " e"},
      {"pairs of surrogates", "{\\rtf1\\ansi\\uc0 " + emoji + "}",
       QString::fromUtf8(QByteArray::fromStdString(
           [] { std::string s; for (int i = 0; i < 1500; ++i) s += "\xF0\x9F\x98\x80"; return s; }()))},
      {"words of ordinary length are left alone", "{\\rtf1\\ansi short words\\par only}",
       "short words\nonly"},
  };
  for (const auto& c : cases) {
    const auto doc = Load(c.rtf);
    const Stretches s = Measure(*doc);
    EXPECT_LE(s.longest, 1000) << c.name;
    EXPECT_EQ(s.text, c.text) << c.name;
  }
  EXPECT_EQ(Load("{\\rtf1\\ansi short words}")->toPlainText().count(kZeroWidthSpace), 0);
}

TEST(RtfBounds, AParagraphOfVeryManyRunsGoesOnInNewParagraphs) {
  std::string rtf = "{\\rtf1\\ansi ";
  for (int i = 0; i < 2000; ++i) rtf += "x\\b y\\b0 ";
  rtf += "\\par end}";
  const auto doc = Load(rtf);
  int longest = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    int runs = 0;
    for (auto it = b.begin(); !it.atEnd(); ++it) ++runs;
    longest = std::max(longest, runs);
  }
  EXPECT_LE(longest, 256);
  // Every character is still there, in its format.
  QString text = doc->toPlainText();
  text.remove('\n');
  EXPECT_EQ(text.count('x'), 2000);
  EXPECT_EQ(text.count('y'), 2000);
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "y")).fontWeight() == QFont::Bold);
}

TEST(RtfBounds, FontAndColourTablesAreReadUpToTheirBound) {
  std::string fonts = "{\\fonttbl";
  for (int i = 0; i < 200000; ++i) fonts += "{\\f" + std::to_string(i) + "\\fmodern Nosuch;}";
  fonts += "}";
  std::string colours = "{\\colortbl;\\red0\\green0\\blue255;";
  for (int i = 2; i < 200000; ++i) colours += i == 5000 ? "\\red255;" : ";";
  colours += "}";
  // Past the file size bound, so the builder is given the bytes itself.
  const std::string rtf =
      "{\\rtf1\\ansi" + fonts + colours + "{\\f4095\\cf1 inside}{\\f150000\\cf5000 outside}}";
  const auto doc = rtftest::Build(rtf);
  const QTextCharFormat inside = CharAt(*doc, Find(*doc, "inside"));
  const QTextCharFormat outside = CharAt(*doc, Find(*doc, "outside"));
  EXPECT_EQ(inside.fontFamilies().toStringList(), QStringList{"DejaVu Sans Mono"});
  EXPECT_EQ(inside.foreground().color(), QColor(0, 0, 255));
  EXPECT_FALSE(outside.hasProperty(QTextFormat::FontFamilies));
  EXPECT_FALSE(outside.hasProperty(QTextFormat::ForegroundBrush));
}

TEST(RtfBounds, AFontNameIsCutAtItsBound) {
  const auto doc = Load("{\\rtf1\\ansi{\\fonttbl{\\f1\\fmodern " + std::string(500000, 'N') +
                        ";}}\\f1 text}");
  EXPECT_EQ(CharAt(*doc, Find(*doc, "text")).fontFamilies().toStringList(),
            QStringList{"DejaVu Sans Mono"});
}

}  // namespace
