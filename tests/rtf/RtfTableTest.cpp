// Tables: rows and cells in the forms word processors write them, their definitions (widths,
// borders, shading, merged cells) and the bounds that keep a hostile file small.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QTextTable>
#include <functional>
#include <string>
#include <vector>

#include "tests/rtf/RtfTestSupport.h"

namespace {

using rtftest::Load;
using rtftest::Outline;
using rtftest::Tables;

using Grid = std::vector<std::vector<std::string>>;

// The \cellx of `n` columns 2000 twips wide after `prefix` (each cell's border words).
std::string CellDefs(std::size_t n, const std::string& prefix) {
  std::string s;
  for (std::size_t c = 1; c <= n; ++c) s += prefix + "\\cellx" + std::to_string(c * 2000);
  return s;
}

// As WordPad (Riched20) writes a table: the row definition, then its cells in one paragraph.
std::string WordPad(const Grid& rows) {
  std::string s =
      R"({\rtf1\ansi\ansicpg1251\deff0\nouicompat\deflang1049{\fonttbl{\f0\fnil\fcharset204 Calibri;}}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
)";
  for (const auto& row : rows) {
    s += "\\trowd\\trgaph108\\trleft-108\\trbrdrl\\brdrs\\brdrw10 \\trbrdrt\\brdrs\\brdrw10 "
         "\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3\n" +
         CellDefs(row.size(), "\\clbrdrl\\brdrw10\\brdrs\\clbrdrt\\brdrw10\\brdrs") +
         " \n\\pard\\intbl\\widctlpar\\f0\\fs22 ";
    for (const auto& cell : row) s += cell + "\\cell ";
    s += "\\row\n";
  }
  return s + "\\pard\\sa200\\sl276\\slmult1 after\\par\n}\n";
}

// As Word 97 writes it: each cell's paragraph, then an empty \intbl paragraph holding \row.
std::string Word97(const Grid& rows) {
  std::string s =
      R"({\rtf1\ansi\ansicpg1251\uc1 \deff0\deflang1049{\fonttbl{\f0\froman\fcharset204\fprq2 Times New Roman;}})";
  for (const auto& row : rows) {
    s += "\\trowd \\trgaph108\\trleft-108 " + CellDefs(row.size(), "\\clvertalt") + " ";
    for (const auto& cell : row) s += "\\pard \\intbl {" + cell + "\\cell }";
    s += "\\pard \\intbl {\\row }\n";
  }
  return s + "\\pard {after\\par }}";
}

// As Word 2003 and later write it: the row definition before the cells and again, inside a
// group, with \row after the last cell.
std::string Word(const Grid& rows) {
  std::string s =
      R"({\rtf1\adeflang1025\ansi\ansicpg1251\uc1\adeff31507\deff0{\fonttbl{\f0\fbidi \froman\fcharset204\fprq2{\*\panose 02020603050405020304}Times New Roman;}}
{\*\rsidtbl \rsid1}{\*\generator Microsoft Word 16.0;}\pard\plain \ltrpar\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {before\par })";
  std::size_t n = 0;
  for (const auto& row : rows) {
    const std::string def =
        "\\trowd \\irow" + std::to_string(n) + "\\irowband" + std::to_string(n) +
        "\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trftsWidth1"
        "\\trftsWidthB3\\trautofit1\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\tblrsid1"
        "\\tblind0\\tblindtype3 " +
        CellDefs(row.size(),
                 "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs"
                 "\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth2000 ");
    s += def +
         "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\yts11 "
         "\\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 \\fs24\\lang1049\\langfe1049\n";
    for (const auto& cell : row)
      s += "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 " + cell +
           "}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 \\cell }";
    s += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\intbl"
         "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0 {\\rtlch\\fcs1 "
         "\\af0 \\ltrch\\fcs0 \\insrsid1 " +
         def + "\\row }\n";
    ++n;
  }
  return s + "\\pard \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\itap0 {after\\par }}";
}

// As LibreOffice Writer writes it: padding words instead of \trgaph, a \pard\plain per cell.
std::string LibreOffice(const Grid& rows) {
  std::string s = R"({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f3\froman\fprq2\fcharset204 Liberation Serif;}}
{\colortbl;\red0\green0\blue0;\red128\green128\blue128;}
{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}\deftab709
\viewkind0\viewscale100\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
)";
  for (const auto& row : rows) {
    s += "\\trowd\\trql\\trleft-55\\ltrrow\\trpaddft3\\trpaddt55\\trpaddfl3\\trpaddl55"
         "\\trpaddfb3\\trpaddb55\\trpaddfr3\\trpaddr55" +
         CellDefs(row.size(),
                  "\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrl\\brdrs\\brdrw10"
                  "\\brdrcf1\\clbrdrb\\brdrs\\brdrw10\\brdrcf1");
    for (const auto& cell : row)
      s += "\\pard\\plain \\s20\\intbl\\rtlch\\af3\\afs24 \\ltrch\\hich\\af3\\loch\\ql\\widctlpar"
           "\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1049{\\rtlch \\ltrch\\loch " +
           cell + "}\\cell";
    s += "\\row\n";
  }
  return s +
         "\\pard\\plain \\s0\\rtlch\\af3\\afs24 \\ltrch\\hich\\af3\\loch\\widctlpar\\f3"
         "\\fs24{\\rtlch \\ltrch\\loch after}\n\\par }";
}

struct FormCase {
  const char* name;
  std::function<std::string(const Grid&)> form;
  // The paragraphs before the first table. Qt keeps a paragraph before and after every table,
  // empty ones not shown, so a table after "before\par" follows an empty one.
  const char* before;
};

const Grid kTwoByTwo = {{"a", "b"}, {"c", "d"}};
// Unicode in cells: Windows-1251 bytes, and \u with a fallback.
const Grid kThreeByThree = {{"\\'c8\\'e3\\'f0\\'e0", "2", "3"},
                            {"4", "\\u1048?\\u1075?\\u1088?\\u1072?", "6"},
                            {"7", "8", "{\\b 9}"}};

class RtfTableForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(RtfTableForms, TwoByTwoThenText) {
  const auto doc = Load(GetParam().form(kTwoByTwo));
  EXPECT_EQ(Outline(*doc), std::string(GetParam().before) + "[a|b/c|d]\nafter\n\n");
}

TEST_P(RtfTableForms, ThreeByThreeWithUnicode) {
  const auto doc = Load(GetParam().form(kThreeByThree));
  EXPECT_EQ(Outline(*doc), std::string(GetParam().before) + "[Игра|2|3/4|Игра|6/7|8|9]\nafter\n\n");
  const auto tables = Tables(*doc);
  ASSERT_EQ(tables.size(), 1u);
  // Every column is 2000 twips wide: 1440 twips an inch at 96 pixels an inch.
  const auto widths = tables[0]->format().columnWidthConstraints();
  ASSERT_EQ(widths.size(), 3);
  EXPECT_NEAR(widths[1].rawValue(), 2000 / 15.0, 0.01);
  EXPECT_EQ(widths[2].type(), QTextLength::FixedLength);
  const QTextCursor nine = tables[0]->cellAt(2, 2).firstCursorPosition();
  QTextCursor bold(nine);
  bold.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
}

INSTANTIATE_TEST_SUITE_P(WordProcessors, RtfTableForms,
                         ::testing::Values(FormCase{"WordPad", WordPad, "\n"},
                                           FormCase{"Word97", Word97, "\n"},
                                           FormCase{"Word", Word, "before\n\n"},
                                           FormCase{"LibreOffice", LibreOffice, "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
  const char* name;
  const char* rtf;
  const char* outline;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class RtfTableLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RtfTableLayout, ShowsRowsAndCells) {
  EXPECT_EQ(Outline(*Load(GetParam().rtf)), GetParam().outline);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RtfTableLayout,
    ::testing::Values(
        LayoutCase{"no final row", R"({\rtf1\trowd\cellx1000\cellx2000\intbl a\cell b})",
                   "\n[a|b]\n\n"},
        LayoutCase{"no final cell or row", R"({\rtf1 x\par\trowd\cellx1000\intbl a)",
                   "x\n\n[a]\n\n"},
        LayoutCase{"text right after the row", R"({\rtf1\intbl a\cell\row\pard b})", "\n[a]\nb\n"},
        LayoutCase{"rows of differing cell counts",
                   R"({\rtf1\trowd\cellx1000\cellx2000\intbl a\cell b\cell\row
\trowd\cellx700\cellx1400\cellx2100\intbl c\cell d\cell e\cell\row
\trowd\cellx2100\intbl f\cell\row\pard})",
                   "\n[a|b|/c|d|e/f||]\n\n"},
        LayoutCase{"more cells than the row defines",
                   R"({\rtf1\trowd\cellx1000\intbl a\cell b\cell\row\pard})", "\n[a|b]\n\n"},
        LayoutCase{"paragraphs in a cell",
                   R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl a\par b\cell c\cell\row\pard})",
                   "\n[a\nb|c]\n\n"},
        LayoutCase{"cell without intbl", R"({\rtf1 a\cell b\cell\row\pard c})", "\n[a|b]\nc\n"},
        LayoutCase{"two tables", R"({\rtf1\intbl a\cell\row\pard x\par\intbl b\cell\row\pard})",
                   "\n[a]\nx\n\n[b]\n\n"},
        LayoutCase{"empty cells",
                   R"({\rtf1\trowd\cellx1\cellx2\cellx3\intbl\cell\cell c\cell\row})",
                   "\n[||c]\n\n"},
        // Word writes a nested table's cells with \nestcell, its row definition in
        // \*\nesttableprops, and a \nonesttables paragraph for readers without nested tables.
        LayoutCase{"nested table flattened into its cell",
                   R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl\itap1 outer\par
\pard\intbl\itap2 x\nestcell y\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par}
\pard\intbl\itap2 z\nestcell w\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par}
\pard\intbl\itap1 \cell b\cell\row\pard after})",
                   "\n[outer\nx\ty\t\nz\tw\t\n|b]\nafter\n"}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(RtfTableCells, MergedAcrossAndDown) {
  const auto doc = Load(R"({\rtf1\trowd\clmgf\cellx1000\clmrg\cellx2000\cellx3000
\intbl wide\cell\cell c\cell\row
\trowd\clvmgf\cellx1000\cellx2000\cellx3000\intbl tall\cell e\cell f\cell\row
\trowd\clvmrg\cellx1000\cellx2000\cellx3000\intbl\cell h\cell i\cell\row\pard})");
  EXPECT_EQ(Outline(*doc), "\n[wide||c/tall|e|f/|h|i]\n\n");
  const QTextTable* table = Tables(*doc).at(0);
  EXPECT_EQ(table->cellAt(0, 1).columnSpan(), 2);
  EXPECT_EQ(table->cellAt(0, 1).column(), 0);
  EXPECT_EQ(table->cellAt(2, 0).rowSpan(), 2);
  EXPECT_EQ(table->cellAt(2, 0).row(), 1);
}

TEST(RtfTableCells, BordersShadingAndPadding) {
  const auto doc = Load(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}
\trowd\trgaph150\trleft-150\clbrdrt\brdrs\brdrw30\brdrcf1\clbrdrb\brdrnone\clcbpat2\cellx1000
\clbrdrl\brdrw15\brdrs\box\brdrdb\cellx2000\intbl a\cell b\cell\row\pard})");
  const QTextTable* table = Tables(*doc).at(0);
  // Nothing but what the cells declare is drawn.
  EXPECT_EQ(table->format().border(), 0);
  const QTextTableCellFormat a = table->cellAt(0, 0).format().toTableCellFormat();
  EXPECT_DOUBLE_EQ(a.topBorder(), 2.0);
  EXPECT_EQ(a.topBorderBrush().color(), QColor(255, 0, 0));
  EXPECT_EQ(a.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
  EXPECT_EQ(a.bottomBorder(), 0);
  EXPECT_EQ(a.background().color(), QColor(0, 0, 255));
  EXPECT_DOUBLE_EQ(a.leftPadding(), 10.0);
  const QTextTableCellFormat b = table->cellAt(0, 1).format().toTableCellFormat();
  EXPECT_DOUBLE_EQ(b.leftBorder(), 1.0);
  EXPECT_EQ(b.leftBorderBrush().color(), QColor(Qt::black));
  // \box is the paragraph's border: its style does not reach the cell.
  EXPECT_EQ(b.rightBorder(), 0);
  EXPECT_EQ(b.background().style(), Qt::NoBrush);
}

TEST(RtfTableCells, DoubleBorderIsTwoLines) {
  const auto doc = Load(R"({\rtf1\trowd\clbrdrt\brdrdb\brdrw15\clbrdrb\brdrs\brdrdb\cellx1000
\clbrdrt\brdrdb\brdrs\brdrw15\cellx2000\intbl a\cell b\cell\row\pard})");
  const QTextTable* table = Tables(*doc).at(0);
  const QTextTableCellFormat a = table->cellAt(0, 0).format().toTableCellFormat();
  // Two lines of \brdrw each and the space between them.
  EXPECT_EQ(a.topBorderStyle(), QTextFrameFormat::BorderStyle_Double);
  EXPECT_DOUBLE_EQ(a.topBorder(), 3.0);
  EXPECT_EQ(a.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
  // The last style word of a border is the one drawn.
  const QTextTableCellFormat b = table->cellAt(0, 1).format().toTableCellFormat();
  EXPECT_EQ(b.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
  EXPECT_DOUBLE_EQ(b.topBorder(), 1.0);
}

// Word processors show a cell paragraph's space before and after as the row's height; the
// layout of a cell would drop the first paragraph's space before and the last one's after.
TEST(RtfTableCells, ParagraphSpacingMakesTheRowTaller) {
  const auto height = [](const char* spacing, const char* second) {
    const auto doc = Load(std::string(R"({\rtf1\trowd\trgaph108\cellx2000\cellx4000\pard\intbl)") +
                          spacing + " a" + second + R"(\cell b\cell\row\pard after})");
    doc->setTextWidth(600);
    return doc->documentLayout()->frameBoundingRect(Tables(*doc).at(0)).height();
  };
  const double plain = height("", "");
  EXPECT_NEAR(height("\\sb240\\sa120", ""), plain + 16 + 8, 0.5);
  // Between two paragraphs of a cell the larger of the two spaces, as before.
  const double two = height("", "\\par x");
  EXPECT_NEAR(height("\\sb240\\sa120", "\\par x"), two + 16 + 8 + 16, 0.5);
  const auto doc = Load(R"({\rtf1\trowd\trgaph150\cellx2000\pard\intbl\sb300\sa60 a\cell\row\pard})");
  const QTextTableCellFormat f = Tables(*doc).at(0)->cellAt(0, 0).format().toTableCellFormat();
  EXPECT_DOUBLE_EQ(f.topPadding(), 20.0);
  EXPECT_DOUBLE_EQ(f.bottomPadding(), 4.0);
  EXPECT_DOUBLE_EQ(f.leftPadding(), 10.0);
  EXPECT_DOUBLE_EQ(f.rightPadding(), 10.0);
}

TEST(RtfTableCells, ParagraphFormatsInsideCells) {
  const auto doc =
      Load(R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl\qc a\cell\pard\intbl\qr b\cell\row
\pard\qj after})");
  const QTextTable* table = Tables(*doc).at(0);
  EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment(), Qt::AlignRight);
  EXPECT_EQ(doc->lastBlock().blockFormat().alignment(), Qt::AlignJustify);
}

TEST(RtfTableCells, PictureInACell) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const auto doc = Load("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell{\\pict\\pngblip " +
                        png.toHex().toStdString() + "}\\cell\\row\\pard b}");
  const QTextTable* table = Tables(*doc).at(0);
  QTextCursor picture = table->cellAt(0, 1).firstCursorPosition();
  picture.movePosition(QTextCursor::NextCharacter);
  EXPECT_TRUE(picture.charFormat().isImageFormat());
  EXPECT_EQ(Outline(*doc), "\n[a|\uFFFC]\nb\n");
}

TEST(RtfTableBounds, ColumnsBeyondTheLimitRunOnInTheLastCell) {
  std::string rtf = "{\\rtf1\\trowd";
  for (int c = 1; c <= 100; ++c) rtf += "\\cellx" + std::to_string(c * 100);
  rtf += "\\intbl ";
  for (int c = 0; c < 100; ++c) rtf += std::to_string(c) + "\\cell ";
  rtf += "\\row\\pard}";
  const auto doc = Load(rtf);
  const QTextTable* table = Tables(*doc).at(0);
  ASSERT_EQ(table->columns(), 63);
  QTextCursor last = table->cellAt(0, 62).firstCursorPosition();
  last.setPosition(table->cellAt(0, 62).lastPosition(), QTextCursor::KeepAnchor);
  std::string expected = "62";
  for (int c = 63; c < 100; ++c) expected += "\t" + std::to_string(c);
  EXPECT_EQ(last.selectedText().toStdString(), expected + "\t");
}

// A hostile file of 100 000 cells, in one row or each in its own: it loads, every cell's text
// is kept, and the tables stay within their bounds.
TEST(RtfTableBounds, HundredThousandCellsKeepTheirText) {
  for (const char* cell : {"x\\cell ", "\\intbl x\\cell\\row "}) {
    std::string rtf = "{\\rtf1\\trowd\\cellx100\\intbl ";
    for (int i = 0; i < 100000; ++i) rtf += cell;
    const auto doc = rtftest::Build(rtf + "}");
    EXPECT_EQ(doc->toPlainText().count(u'x'), 100000) << cell;
    std::size_t cells = 0;
    for (const QTextTable* t : Tables(*doc)) {
      EXPECT_LE(t->rows(), 1000) << cell;
      cells += static_cast<std::size_t>(t->rows() * t->columns());
    }
    EXPECT_LE(cells, 10000u) << cell;
  }
}

}  // namespace
