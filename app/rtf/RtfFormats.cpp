#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <algorithm>

#include "app/rtf/RtfDocumentBuilder.h"
#include "app/rtf/RtfUnits.h"

// The character and paragraph formats of the text being written, from the state of its group.
namespace rtf {

namespace {

// RTF measures tab stops from the edge of the text; the layout measures them from where the
// first line starts. A hanging first line also has a stop where the other lines start, so that
// a bullet's tab lines its text up with them.
QList<QTextOption::Tab> TabPositions(const ParaState& p, int left, int indent) {
  const double lineStart = Pixels(left + indent);
  QList<QTextOption::Tab> tabs;
  for (int i = 0; i < p.tabCount; ++i) {
    QTextOption::Tab tab = p.tabs[static_cast<std::size_t>(i)];
    tab.position -= lineStart;
    if (tab.position > 0) tabs.append(tab);
  }
  // After the stops the file sets, so that one of those at the same place wins.
  if (indent < 0) tabs.append(QTextOption::Tab(Pixels(-indent), QTextOption::LeftTab));
  const auto before = [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
    return a.position < b.position;
  };
  const auto same = [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
    return a.position == b.position;
  };
  std::stable_sort(tabs.begin(), tabs.end(), before);
  tabs.erase(std::unique(tabs.begin(), tabs.end(), same), tabs.end());
  return tabs;
}

}  // namespace

const FontEntry* DocumentBuilder::CurrentFont() const {
  const int f = groups_.back().chars.font;
  return fonts_.Find(f >= 0 ? f : defaultFont_);
}

QColor DocumentBuilder::Colour(int index) const {
  return ColourAt(colours_, index);
}

QTextCharFormat DocumentBuilder::CharFormat() const {
  const CharState& c = groups_.back().chars;
  QTextCharFormat f;
  f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(c.italic);
  f.setFontUnderline(c.underline);
  f.setFontStrikeOut(c.strike);
  f.setFontPointSize(c.halfPoints / 2.0);
  if (const FontEntry* font = CurrentFont()) f.setFontFamilies(QStringList{font->family});
  if (const QColor fg = Colour(c.foreground); fg.isValid()) f.setForeground(fg);
  if (const QColor bg = Colour(c.background); bg.isValid()) f.setBackground(bg);
  if (c.vertical != 0)
    f.setVerticalAlignment(c.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                          : QTextCharFormat::AlignSubScript);
  if (c.caps) f.setFontCapitalization(QFont::AllUppercase);
  if (c.smallCaps) f.setFontCapitalization(QFont::SmallCaps);
  return f;
}

QTextBlockFormat DocumentBuilder::BlockFormat() const {
  const ParaState& p = groups_.back().para;
  QTextBlockFormat b;
  b.setAlignment(p.alignment);
  const int left = std::max(0, p.leftIndent);
  // A hanging first line may reach back to the box's edge, not beyond it.
  const int indent = std::max(p.firstIndent, -left);
  b.setLeftMargin(Pixels(left));
  b.setRightMargin(Pixels(std::max(0, p.rightIndent)));
  b.setTextIndent(Pixels(indent));
  b.setTopMargin(Pixels(std::max(0, p.spaceBefore)));
  b.setBottomMargin(Pixels(std::max(0, p.spaceAfter)));
  if (p.lineSpacing < 0) {
    b.setLineHeight(Pixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
  } else if (p.lineSpacing > 0 && p.lineMultiple) {
    b.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
  } else if (p.lineSpacing > 0) {
    b.setLineHeight(Pixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
  }
  b.setTabPositions(TabPositions(p, left, indent));
  return b;
}

}  // namespace rtf
