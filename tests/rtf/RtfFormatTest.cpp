// Character and paragraph formats: emphasis, sizes, colours, fonts, alignment, indents,
// spacing and tab stops, each checked at the positions where the file sets them.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTextOption>

#include "app/rtf/RtfFonts.h"
#include "tests/rtf/RtfTestSupport.h"

using rtftest::BlockAt;
using rtftest::CharAt;
using rtftest::Find;
using rtftest::Load;
using rtftest::Text;

namespace {

struct Emphasis {
  bool bold, italic, underline, strike;
};

Emphasis EmphasisAt(const QTextDocument& doc, const char* marker) {
  const QTextCharFormat f = CharAt(doc, Find(doc, marker));
  return {f.fontWeight() == QFont::Bold, f.fontItalic(), f.fontUnderline(), f.fontStrikeOut()};
}

TEST(RtfFormat, EmphasisTogglesAndGroupScope) {
  auto doc = Load(
      R"({\rtf1 A{\b B\i C\b0 D}E\ul F\ulnone G\uldb H\ul0 I\strike J\strike0 K\b\i\ul\strike L\plain M})");
  ASSERT_EQ(Text(*doc), "ABCDEFGHIJKLM");
  const struct {
    const char* at;
    Emphasis want;
  } cases[] = {
      {"A", {false, false, false, false}}, {"B", {true, false, false, false}},
      {"C", {true, true, false, false}},   {"D", {false, true, false, false}},
      {"E", {false, false, false, false}},  // the group ended
      {"F", {false, false, true, false}},  {"G", {false, false, false, false}},
      {"H", {false, false, true, false}},  {"I", {false, false, false, false}},
      {"J", {false, false, false, true}},  {"K", {false, false, false, false}},
      {"L", {true, true, true, true}},     {"M", {false, false, false, false}},
  };
  for (const auto& c : cases) {
    const Emphasis e = EmphasisAt(*doc, c.at);
    EXPECT_EQ(e.bold, c.want.bold) << c.at;
    EXPECT_EQ(e.italic, c.want.italic) << c.at;
    EXPECT_EQ(e.underline, c.want.underline) << c.at;
    EXPECT_EQ(e.strike, c.want.strike) << c.at;
  }
}

TEST(RtfFormat, FontSizeInHalfPoints) {
  auto doc = Load(R"({\rtf1 a\fs40 b{\fs17 c}d\plain e\fs0 f\fs999999 g})");
  const struct {
    const char* at;
    double points;
  } cases[] = {{"a", 12}, {"b", 20}, {"c", 8.5}, {"d", 20}, {"e", 12}, {"f", 12}, {"g", 1638}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(CharAt(*doc, Find(*doc, c.at)).fontPointSize(), c.points) << c.at;
}

TEST(RtfFormat, ColoursFromTheColourTable) {
  auto doc = Load(
      R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;\red0\green128\blue0;})"
      R"(\cf1 r\cf2 b\cf0 a\cf7 n{\cf3 g}x\cb3 y\cb0 z\highlight1 h\highlight0 q\chcbpat2 p})");
  const auto fg = [&](const char* at) { return CharAt(*doc, Find(*doc, at)).foreground(); };
  const auto bg = [&](const char* at) { return CharAt(*doc, Find(*doc, at)).background(); };
  EXPECT_EQ(fg("r").color(), QColor(255, 0, 0));
  EXPECT_EQ(fg("b").color(), QColor(0, 0, 255));
  EXPECT_EQ(fg("g").color(), QColor(0, 128, 0));
  // Index 0 and indexes past the table are the automatic colour: no colour of their own.
  EXPECT_EQ(fg("a").style(), Qt::NoBrush);
  EXPECT_EQ(fg("n").style(), Qt::NoBrush);
  EXPECT_EQ(fg("x").style(), Qt::NoBrush);
  EXPECT_EQ(bg("y").color(), QColor(0, 128, 0));
  EXPECT_EQ(bg("z").style(), Qt::NoBrush);
  EXPECT_EQ(bg("h").color(), QColor(255, 0, 0));
  EXPECT_EQ(bg("q").style(), Qt::NoBrush);
  EXPECT_EQ(bg("p").color(), QColor(0, 0, 255));
}

TEST(RtfFormat, SuperscriptSubscriptAndCaps) {
  auto doc = Load(R"({\rtf1 a{\super b}{\sub c}{\up6 d}{\dn6 e}{\caps f}{\scaps g}h})");
  const auto at = [&](const char* m) { return CharAt(*doc, Find(*doc, m)); };
  EXPECT_EQ(at("a").verticalAlignment(), QTextCharFormat::AlignNormal);
  EXPECT_EQ(at("b").verticalAlignment(), QTextCharFormat::AlignSuperScript);
  EXPECT_EQ(at("c").verticalAlignment(), QTextCharFormat::AlignSubScript);
  EXPECT_EQ(at("d").verticalAlignment(), QTextCharFormat::AlignSuperScript);
  EXPECT_EQ(at("e").verticalAlignment(), QTextCharFormat::AlignSubScript);
  EXPECT_EQ(at("f").fontCapitalization(), QFont::AllUppercase);
  EXPECT_EQ(at("g").fontCapitalization(), QFont::SmallCaps);
  EXPECT_EQ(at("h").fontCapitalization(), QFont::MixedCase);
}

TEST(RtfFormat, FontsMapToInstalledFamilies) {
  ASSERT_TRUE(QFontDatabase::hasFamily("DejaVu Serif")) << "fonts-dejavu-core is not installed";
  auto doc = Load(R"({\rtf1\deff1{\fonttbl{\f0\froman Zzyx Roman;}{\f1\fswiss Zzyx Grotesk;})"
                  R"({\f2\fmodern Zzyx Typewriter;}{\f3\fnil DejaVu Serif;}})"
                  R"(d\f0 r\f2 m\f3 s{\f0 x}y\plain z\f9 u})");
  const auto family = [&](const char* m) {
    const QStringList f = CharAt(*doc, Find(*doc, m)).fontFamilies().toStringList();
    return f.isEmpty() ? QString() : f.front();
  };
  EXPECT_EQ(family("d"), "DejaVu Sans");  // \deff applies before any \f
  EXPECT_EQ(family("r"), "DejaVu Serif");
  EXPECT_EQ(family("m"), "DejaVu Sans Mono");
  EXPECT_EQ(family("s"), "DejaVu Serif");  // installed: kept
  EXPECT_EQ(family("x"), "DejaVu Serif");
  EXPECT_EQ(family("y"), "DejaVu Serif");
  EXPECT_EQ(family("z"), "DejaVu Sans");  // \plain returns to \deff
  EXPECT_EQ(family("u"), QString());      // no such font: the box's own family
}

TEST(RtfFormat, FontFamilyMapping) {
  const auto installed = [](const QString& f) { return f == "Installed Face"; };
  const struct {
    const char* name;
    rtf::FontClass cls;
    const char* family;
  } cases[] = {
      {"Installed Face", rtf::FontClass::Roman, "Installed Face"},
      {"Times New Roman", rtf::FontClass::Roman, "DejaVu Serif"},
      {"Times New Roman", rtf::FontClass::Nil, "DejaVu Serif"},
      {"Georgia", rtf::FontClass::Nil, "DejaVu Serif"},
      {"Liberation Serif", rtf::FontClass::Nil, "DejaVu Serif"},
      {"Arial", rtf::FontClass::Swiss, "DejaVu Sans"},
      {"Calibri", rtf::FontClass::Nil, "DejaVu Sans"},
      {"MS Sans Serif", rtf::FontClass::Nil, "DejaVu Sans"},
      {"Microsoft Sans Serif", rtf::FontClass::Roman, "DejaVu Sans"},
      {"Courier New", rtf::FontClass::Nil, "DejaVu Sans Mono"},
      {"Consolas", rtf::FontClass::Modern, "DejaVu Sans Mono"},
      // The declared family wins over words of the name.
      {"Century Gothic", rtf::FontClass::Swiss, "DejaVu Sans"},
      {"Century Gothic", rtf::FontClass::Nil, "DejaVu Serif"},
      {"Bookman Old Style", rtf::FontClass::Swiss, "DejaVu Sans"},
      {"Anything", rtf::FontClass::Modern, "DejaVu Sans Mono"},
      {"", rtf::FontClass::Nil, "DejaVu Sans"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rtf::MapFontFamily(c.name, c.cls, installed), c.family) << c.name;
}

TEST(RtfFormat, Alignment) {
  auto doc = Load(R"({\rtf1\pard\qc c\par\qr r\par\pard\qj j\par\qd d\par\pard l\par\qc\ql x})");
  const Qt::Alignment want[] = {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify,
                                Qt::AlignJustify, Qt::AlignLeft,  Qt::AlignLeft};
  ASSERT_EQ(doc->blockCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(BlockAt(*doc, i).alignment() & Qt::AlignHorizontal_Mask, want[i]) << i;
}

TEST(RtfFormat, IndentsAndSpacingInTwips) {
  auto doc = Load(R"({\rtf1\pard\li720\ri360\fi-360\sb240\sa120 a\par)"
                  R"(\pard\fi720 b\par)"
                  R"(\pard\li300\fi-900 c\par)"  // a hanging line stops at the box's edge
                  R"(\pard\li-720\ri-15 d\par)"
                  R"(\pard e})");
  const struct {
    double left, right, indent, top, bottom;
  } want[] = {
      {48, 24, -24, 16, 8}, {0, 0, 48, 0, 0}, {20, 0, -20, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  ASSERT_EQ(doc->blockCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const QTextBlockFormat b = BlockAt(*doc, i);
    EXPECT_DOUBLE_EQ(b.leftMargin(), want[i].left) << i;
    EXPECT_DOUBLE_EQ(b.rightMargin(), want[i].right) << i;
    EXPECT_DOUBLE_EQ(b.textIndent(), want[i].indent) << i;
    EXPECT_DOUBLE_EQ(b.topMargin(), want[i].top) << i;
    EXPECT_DOUBLE_EQ(b.bottomMargin(), want[i].bottom) << i;
  }
}

TEST(RtfFormat, LineSpacing) {
  auto doc =
      Load(R"({\rtf1\pard\sl360\slmult1 a\par\pard\sl-300\slmult0 b\par\pard\sl300 c\par\pard d})");
  const struct {
    int type;
    double height;
  } want[] = {{QTextBlockFormat::ProportionalHeight, 150},
              {QTextBlockFormat::FixedHeight, 20},
              {QTextBlockFormat::MinimumHeight, 20},
              {QTextBlockFormat::SingleHeight, 0}};
  ASSERT_EQ(doc->blockCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const QTextBlockFormat b = BlockAt(*doc, i);
    EXPECT_EQ(b.lineHeightType(), want[i].type) << i;
    if (want[i].type != QTextBlockFormat::SingleHeight) {
      EXPECT_DOUBLE_EQ(b.lineHeight(), want[i].height) << i;
    }
  }
}

TEST(RtfFormat, ParagraphPropertiesAtItsEnd) {
  // A paragraph takes the properties in effect at its \par, or at the end of the file for the
  // last one, even where they were set inside a group that has since closed.
  auto doc = Load(R"({\rtf1{\qc a\par}{\qr b}\par{\pard\qc c}})");
  ASSERT_EQ(doc->blockCount(), 3);
  EXPECT_EQ(BlockAt(*doc, 0).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(BlockAt(*doc, 1).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(BlockAt(*doc, 2).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

  auto last = Load(R"({\rtf1\pard\qc centred})");
  EXPECT_EQ(BlockAt(*last, 0).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(RtfFormat, TabStopsAndDefaultTab) {
  auto doc = Load(R"({\rtf1\deftab360\pard\tx720\tqr\tx2880\tqc\tx4320 a\tab b\tab c\par\pard d})");
  const QList<QTextOption::Tab> tabs = BlockAt(*doc, 0).tabPositions();
  ASSERT_EQ(tabs.size(), 3);
  EXPECT_DOUBLE_EQ(tabs[0].position, 48);
  EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
  EXPECT_DOUBLE_EQ(tabs[1].position, 192);
  EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
  EXPECT_EQ(tabs[2].type, QTextOption::CenterTab);
  EXPECT_TRUE(BlockAt(*doc, 1).tabPositions().isEmpty());  // \pard clears them

  // Stops are measured from the text's edge, the layout's from where the first line starts; a
  // hanging first line gets a stop where the other lines start.
  auto hanging = Load(R"({\rtf1\pard\fi-360\li720\tx360\tx1440 a\par\pard\li720\tx1440 b})");
  const QList<QTextOption::Tab> h = BlockAt(*hanging, 0).tabPositions();
  ASSERT_EQ(h.size(), 2);
  EXPECT_DOUBLE_EQ(h[0].position, 24);
  EXPECT_DOUBLE_EQ(h[1].position, 72);
  const QList<QTextOption::Tab> indented = BlockAt(*hanging, 1).tabPositions();
  ASSERT_EQ(indented.size(), 1);
  EXPECT_DOUBLE_EQ(indented[0].position, 48);
  EXPECT_DOUBLE_EQ(doc->defaultTextOption().tabStopDistance(), 24);
  EXPECT_DOUBLE_EQ(Load(R"({\rtf1 x})")->defaultTextOption().tabStopDistance(), 48);
}

TEST(RtfFormat, EmptyParagraphTakesTheSizeAtItsMark) {
  // A blank line is as tall as the text size in effect at its \par.
  auto doc = Load(R"({\rtf1\fs48 a\par\par\fs16 b})");
  ASSERT_EQ(doc->blockCount(), 3);
  EXPECT_DOUBLE_EQ(doc->findBlockByNumber(1).charFormat().fontPointSize(), 24);
}

}  // namespace
