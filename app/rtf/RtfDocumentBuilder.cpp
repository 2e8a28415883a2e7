#include "app/rtf/RtfDocumentBuilder.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>

namespace rtf {

namespace {

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels an inch
constexpr int kMaxTwips = 31680;         // 22 inches, the widest page word processors allow
constexpr int kMaxHalfPoints = 3276;

double Pixels(int twips) {
  return twips / kTwipsPerPixel;
}
int Twips(const Token& t) {
  return std::clamp(t.hasParam ? t.param : 0, -kMaxTwips, kMaxTwips);
}
// A toggle such as \b is on without a parameter or with any parameter but 0.
bool Toggle(const Token& t) {
  return !t.hasParam || t.param != 0;
}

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

DocumentBuilder::DocumentBuilder(QTextDocument& doc) : doc_(doc), cursor_(&doc) {}

void DocumentBuilder::Build(std::string_view data) {
  Lexer lexer(data);
  for (Token t = lexer.Next(); t.kind != TokenKind::End && !done_; t = lexer.Next()) {
    if (overflowDepth_ > 0) {
      if (t.kind == TokenKind::GroupOpen) ++overflowDepth_;
      if (t.kind == TokenKind::GroupClose) --overflowDepth_;
      continue;
    }
    if (t.kind == TokenKind::GroupClose) {
      CloseGroup();
      continue;
    }
    if (groups_.empty()) {
      if (t.kind == TokenKind::GroupOpen) groups_.emplace_back();
      continue;
    }
    GroupState& g = Top();
    if (g.starPending) {
      // \* marks a destination this reader may not know: skip it unless it is one it shows.
      g.starPending = false;
      if (t.kind != TokenKind::Word || FindControlWord(t.text).kw != Kw::ShpPict)
        g.destination = Destination::Skip;
    }
    if (t.kind != TokenKind::Text && t.kind != TokenKind::Hex) fallbackLeft_ = 0;
    switch (t.kind) {
      case TokenKind::GroupOpen:
        OpenGroup();
        break;
      case TokenKind::Word:
        OnWord(t);
        break;
      case TokenKind::Symbol:
        OnSymbol(t.text.front());
        break;
      case TokenKind::Text:
        OnText(t.text);
        break;
      case TokenKind::Hex:
        OnByte(t.byte);
        break;
      case TokenKind::Binary:
        if (Top().destination == Destination::Picture) picture_.AddBinary(t.text);
        break;
      default:
        break;
    }
  }
  Finish();
}

void DocumentBuilder::OpenGroup() {
  if (groups_.size() >= kMaxDepth) {
    overflowDepth_ = 1;
    return;
  }
  GroupState child = Top();
  child.starPending = false;
  child.ownsPicture = false;
  if (child.destination == Destination::Picture) child.destination = Destination::Skip;
  groups_.push_back(child);
}

void DocumentBuilder::CloseGroup() {
  if (groups_.empty()) return;
  fallbackLeft_ = 0;
  FlushText();
  GroupState& g = Top();
  if (g.destination == Destination::FontTable) CommitFont();
  if (g.ownsPicture) InsertPicture();
  if (groups_.size() == 1) {
    Finish();
    return;
  }
  groups_.pop_back();
}

void DocumentBuilder::OnWord(const Token& t) {
  const ControlWord& w = FindControlWord(t.text);
  GroupState& g = Top();
  switch (g.destination) {
    case Destination::Skip:
      return;
    case Destination::FontTable:
      OnWordInFontTable(w, t);
      return;
    case Destination::ColorTable:
      OnWordInColorTable(w, t);
      return;
    case Destination::Picture:
      OnWordInPicture(w, t);
      return;
    case Destination::Normal:
      OnWordInNormal(w, t);
      return;
  }
}

void DocumentBuilder::OnWordInNormal(const ControlWord& w, const Token& t) {
  GroupState& g = Top();
  CharState& c = g.chars;
  ParaState& p = g.para;
  // Every word that changes the look of text ends the run written so far.
  switch (w.kw) {
    case Kw::Unknown:
    case Kw::ShpPict:
    case Kw::Ansi:
    case Kw::Mac:
    case Kw::Pc:
    case Kw::Pca:
    case Kw::AnsiCpg:
    case Kw::Deff:
    case Kw::DefTab:
    case Kw::Uc:
    case Kw::U:
    case Kw::Char:
    case Kw::Tab:
    case Kw::Line:
      break;
    default:
      FlushText();
      break;
  }
  switch (w.kw) {
    case Kw::Ansi:
      documentCodePage_ = 1252;
      break;
    case Kw::Mac:
      documentCodePage_ = 10000;
      break;
    case Kw::Pc:
      documentCodePage_ = 437;
      break;
    case Kw::Pca:
      documentCodePage_ = 850;
      break;
    case Kw::AnsiCpg:
      if (t.hasParam && t.param > 0) documentCodePage_ = t.param;
      break;
    case Kw::Deff:
      if (t.hasParam) defaultFont_ = t.param;
      break;
    case Kw::DefTab:
      if (t.hasParam && t.param > 0) defaultTab_ = std::min(t.param, kMaxTwips);
      break;
    case Kw::Uc:
      g.unicodeSkip = t.hasParam ? std::max(0, t.param) : 1;
      break;
    case Kw::U:
      if (t.hasParam) {
        AppendChar(static_cast<char32_t>(t.param < 0 ? t.param + 65536 : t.param));
        fallbackLeft_ = g.unicodeSkip;
      }
      break;

    case Kw::FontTable:
      g.destination = Destination::FontTable;
      fontOpen_ = false;
      break;
    case Kw::ColorTable:
      g.destination = Destination::ColorTable;
      colours_.clear();
      colourGiven_ = false;
      red_ = green_ = blue_ = 0;
      break;
    case Kw::Pict:
      g.destination = Destination::Picture;
      g.ownsPicture = true;
      picture_ = Picture{};
      break;
    case Kw::SkipDest:
      g.destination = Destination::Skip;
      break;

    case Kw::Font:
      if (t.hasParam) c.font = t.param;
      break;
    case Kw::Plain:
      c = CharState{};
      break;
    case Kw::Bold:
      c.bold = Toggle(t);
      break;
    case Kw::Italic:
      c.italic = Toggle(t);
      break;
    case Kw::Underline:
      c.underline = Toggle(t);
      break;
    case Kw::UnderlineNone:
      c.underline = false;
      break;
    case Kw::Strike:
      c.strike = Toggle(t);
      break;
    case Kw::Hidden:
      c.hidden = Toggle(t);
      break;
    case Kw::Caps:
      c.caps = Toggle(t);
      break;
    case Kw::SmallCaps:
      c.smallCaps = Toggle(t);
      break;
    case Kw::Super:
      c.vertical = Toggle(t) ? 1 : 0;
      break;
    case Kw::Sub:
      c.vertical = Toggle(t) ? -1 : 0;
      break;
    case Kw::NoSuperSub:
      c.vertical = 0;
      break;
    case Kw::FontSize:
      if (t.hasParam && t.param > 0) c.halfPoints = std::min(t.param, kMaxHalfPoints);
      break;
    case Kw::Foreground:
      c.foreground = t.hasParam ? t.param : -1;
      break;
    case Kw::Background:
      c.background = t.hasParam ? t.param : -1;
      break;

    case Kw::Pard:
      p = ParaState{};
      break;
    case Kw::AlignLeft:
      p.alignment = Qt::AlignLeft;
      break;
    case Kw::AlignCenter:
      p.alignment = Qt::AlignHCenter;
      break;
    case Kw::AlignRight:
      p.alignment = Qt::AlignRight;
      break;
    case Kw::AlignJustify:
      p.alignment = Qt::AlignJustify;
      break;
    case Kw::LeftIndent:
      p.leftIndent = Twips(t);
      break;
    case Kw::RightIndent:
      p.rightIndent = Twips(t);
      break;
    case Kw::FirstIndent:
      p.firstIndent = Twips(t);
      break;
    case Kw::SpaceBefore:
      p.spaceBefore = Twips(t);
      break;
    case Kw::SpaceAfter:
      p.spaceAfter = Twips(t);
      break;
    case Kw::LineSpacing:
      p.lineSpacing = Twips(t);
      break;
    case Kw::LineMultiple:
      p.lineMultiple = Toggle(t);
      break;
    case Kw::TabRight:
      p.nextTabType = QTextOption::RightTab;
      break;
    case Kw::TabCenter:
      p.nextTabType = QTextOption::CenterTab;
      break;
    case Kw::TabDecimal:
      p.nextTabType = QTextOption::DelimiterTab;
      break;
    case Kw::TabStop:
      if (p.tabCount < ParaState::kMaxTabs) {
        const QChar delimiter = p.nextTabType == QTextOption::DelimiterTab ? QChar('.') : QChar();
        p.tabs[p.tabCount++] =
            QTextOption::Tab(Pixels(std::max(0, Twips(t))), p.nextTabType, delimiter);
      }
      p.nextTabType = QTextOption::LeftTab;
      break;

    case Kw::Par:
      EndParagraph();
      break;
    case Kw::Line:
      AppendChar(QChar::LineSeparator);
      break;
    case Kw::Tab:
      AppendChar(U'\t');
      break;
    case Kw::Char:
      AppendChar(w.value);
      break;
    default:
      break;
  }
}

void DocumentBuilder::OnWordInFontTable(const ControlWord& w, const Token& t) {
  switch (w.kw) {
    case Kw::Font:
      CommitFont();
      fontOpen_ = true;
      font_ = FontEntry{};
      font_.number = t.hasParam ? t.param : 0;
      fontName_.clear();
      break;
    case Kw::FontClass:
      font_.fontClass = static_cast<FontClass>(w.value);
      break;
    case Kw::FontCharset:
      if (t.hasParam) {
        font_.codePage = CodePageOfCharset(t.param);
        font_.symbolCharset = t.param == 2;
      }
      break;
    case Kw::CodePage:
      if (t.hasParam && t.param > 0) font_.codePage = t.param;
      break;
    default:
      break;
  }
}

void DocumentBuilder::OnWordInColorTable(const ControlWord& w, const Token& t) {
  const int v = std::clamp(t.hasParam ? t.param : 0, 0, 255);
  switch (w.kw) {
    case Kw::Red:
      red_ = v;
      break;
    case Kw::Green:
      green_ = v;
      break;
    case Kw::Blue:
      blue_ = v;
      break;
    default:
      return;
  }
  colourGiven_ = true;
}

void DocumentBuilder::OnWordInPicture(const ControlWord& w, const Token& t) {
  const int v = t.hasParam ? std::clamp(t.param, 0, kMaxTwips * 10) : 0;
  switch (w.kw) {
    case Kw::PngBlip:
      picture_.kind = PictureKind::Png;
      break;
    case Kw::JpegBlip:
      picture_.kind = PictureKind::Jpeg;
      break;
    case Kw::OtherBlip:
      picture_.kind = PictureKind::Other;
      break;
    case Kw::PicWGoal:
      picture_.widthGoal = v;
      break;
    case Kw::PicHGoal:
      picture_.heightGoal = v;
      break;
    case Kw::PicScaleX:
      picture_.scaleX = v;
      break;
    case Kw::PicScaleY:
      picture_.scaleY = v;
      break;
    default:
      break;
  }
}

void DocumentBuilder::OnSymbol(char c) {
  GroupState& g = Top();
  if (c == '*') {
    g.starPending = true;
    return;
  }
  if (g.destination != Destination::Normal) return;
  switch (c) {
    case '\\':
    case '{':
    case '}':
      AppendByte(c);
      break;
    case '~':
      AppendChar(U'\u00A0');
      break;
    case '-':
      AppendChar(U'\u00AD');
      break;
    case '_':
      AppendChar(U'\u2011');
      break;
    case '\n':
    case '\r':
      EndParagraph();
      break;
    default:
      break;
  }
}

void DocumentBuilder::OnText(std::string_view text) {
  GroupState& g = Top();
  switch (g.destination) {
    case Destination::Normal:
      for (char b : text) {
        if (TakeFallback()) continue;
        if (b == '\t') {
          AppendChar(U'\t');
        } else if (static_cast<unsigned char>(b) >= 0x20) {
          AppendByte(b);
        }
      }
      break;
    case Destination::FontTable:
      for (char b : text) {
        if (b == ';') {
          CommitFont();
        } else if (fontOpen_) {
          fontName_.push_back(b);
        }
      }
      break;
    case Destination::ColorTable:
      for (char b : text) {
        if (b != ';') continue;
        colours_.push_back(colourGiven_ ? QColor(red_, green_, blue_) : QColor());
        colourGiven_ = false;
        red_ = green_ = blue_ = 0;
      }
      break;
    case Destination::Picture:
      picture_.AddHex(text);
      break;
    case Destination::Skip:
      break;
  }
}

void DocumentBuilder::OnByte(std::uint8_t b) {
  const Destination d = Top().destination;
  if (d == Destination::Normal) {
    if (!TakeFallback()) AppendByte(static_cast<char>(b));
  } else if (d == Destination::FontTable && fontOpen_) {
    fontName_.push_back(static_cast<char>(b));
  }
}

bool DocumentBuilder::Shown() const {
  return groups_.back().destination == Destination::Normal && !groups_.back().chars.hidden;
}

bool DocumentBuilder::TakeFallback() {
  if (fallbackLeft_ <= 0) return false;
  --fallbackLeft_;
  return true;
}

void DocumentBuilder::AppendByte(char b) {
  if (!Shown()) return;
  const FontEntry* font = CurrentFont();
  if (font != nullptr && font->symbols != SymbolSet::None) {
    if (const char16_t c = SymbolCharacter(font->symbols, static_cast<unsigned char>(b))) {
      AppendChar(c);
      return;
    }
  }
  const int cp = font != nullptr && font->codePage != 0 ? font->codePage : documentCodePage_;
  if (!bytes_.empty() && cp != bytesCodePage_) DecodeBytes();
  bytesCodePage_ = cp;
  bytes_.push_back(b);
}

void DocumentBuilder::AppendChar(char32_t c) {
  if (!Shown()) return;
  DecodeBytes();
  if (c > 0x10FFFF || c == 0) return;
  if (c > 0xFFFF) {
    run_.append(QChar::highSurrogate(c));
    run_.append(QChar::lowSurrogate(c));
  } else {
    run_.append(QChar(static_cast<char16_t>(c)));
  }
}

void DocumentBuilder::DecodeBytes() {
  decoder_.Append(bytesCodePage_, bytes_, run_);
  bytes_.clear();
}

void DocumentBuilder::FlushText() {
  DecodeBytes();
  if (run_.isEmpty()) return;
  cursor_.insertText(run_, CharFormat());
  run_.clear();
}

void DocumentBuilder::EndParagraph() {
  if (Top().destination != Destination::Normal) return;
  FlushText();
  const QTextBlockFormat block = BlockFormat();
  const QTextCharFormat chars = CharFormat();
  cursor_.setBlockFormat(block);
  cursor_.setBlockCharFormat(chars);
  cursor_.insertBlock(block, chars);
}

void DocumentBuilder::Finish() {
  if (done_) return;
  done_ = true;
  if (groups_.empty()) return;
  // The last paragraph keeps the properties in effect where the file ends, even when the file
  // is cut short inside a group (groups that do not show text never change them).
  FlushText();
  cursor_.setBlockFormat(BlockFormat());
  QTextOption option = doc_.defaultTextOption();
  option.setTabStopDistance(Pixels(defaultTab_));
  doc_.setDefaultTextOption(option);
}

void DocumentBuilder::CommitFont() {
  if (!fontOpen_) return;
  fontOpen_ = false;
  QString name;
  decoder_.Append(font_.codePage != 0 ? font_.codePage : documentCodePage_, fontName_, name);
  font_.name = name.trimmed();
  font_.family = MapInstalledFontFamily(font_.name, font_.fontClass);
  if (font_.symbolCharset) font_.symbols = SymbolSetOf(font_.name);
  fonts_.Add(std::move(font_));
  fontName_.clear();
}

void DocumentBuilder::InsertPicture() {
  Picture picture = std::move(picture_);
  picture_ = Picture{};
  // The picture shows where its group stands in the text.
  auto it = groups_.rbegin() + 1;
  if (it == groups_.rend() || it->destination != Destination::Normal || it->chars.hidden) return;
  const QImage image = picture.Decode();
  if (image.isNull()) return;
  const QUrl name(QStringLiteral("rtfpict:%1").arg(++pictureCount_));
  doc_.addResource(QTextDocument::ImageResource, name, image);
  const QSizeF size = picture.DisplaySize(image.size());
  QTextImageFormat format;
  format.setName(name.toString());
  format.setWidth(size.width());
  format.setHeight(size.height());
  cursor_.insertImage(format);
}

const FontEntry* DocumentBuilder::CurrentFont() const {
  const int f = groups_.back().chars.font;
  return fonts_.Find(f >= 0 ? f : defaultFont_);
}

QColor DocumentBuilder::Colour(int index) const {
  if (index <= 0 || static_cast<std::size_t>(index) >= colours_.size()) return {};
  return colours_[static_cast<std::size_t>(index)];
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
