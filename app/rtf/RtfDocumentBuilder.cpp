#include "app/rtf/RtfDocumentBuilder.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>

#include "app/rtf/RtfUnits.h"

namespace rtf {

namespace {

// A toggle such as \b is on without a parameter or with any parameter but 0.
bool Toggle(const Token& t) {
  return !t.hasParam || t.param != 0;
}

}  // namespace

DocumentBuilder::DocumentBuilder(QTextDocument& doc) : doc_(doc), cursor_(&doc) {}

void DocumentBuilder::Build(std::string_view data) {
  // One edit block for the whole file: outside one, every insertion lays out its line again to
  // place the cursor, which grows with the length of the paragraph.
  QTextCursor batch(&doc_);
  batch.beginEditBlock();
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
  batch.endEditBlock();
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
    case Kw::Cell:
    case Kw::Row:
      break;
    default:
      FlushText();
      break;
  }
  if (tables_.OnWord(w, t)) return;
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

    case Kw::InTable:
      p.inTable = true;
      break;
    case Kw::Cell:
      EndCell();
      break;
    case Kw::Row:
      EndRow();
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
        } else if (fontOpen_ && fontName_.size() < kMaxFontName) {
          fontName_.push_back(b);
        }
      }
      break;
    case Destination::ColorTable:
      for (char b : text) {
        if (b != ';') continue;
        if (colours_.size() < kMaxColours)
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
  } else if (d == Destination::FontTable && fontOpen_ && fontName_.size() < kMaxFontName) {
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
  BreakLongRuns();
  Place();
  if (++runs_ > kMaxRuns) {
    cursor_.insertBlock(BlockFormat(), CharFormat());
    runs_ = 1;
  }
  cursor_.insertText(run_, CharFormat());
  run_.clear();
}

namespace {

// Where a line may break: spaces other than the no-break ones, hyphens and soft hyphens.
bool BreaksLine(QChar c) {
  switch (c.unicode()) {
    case 0x00A0:
    case 0x2007:
    case 0x202F:
      return false;
    case u'-':
    case 0x00AD:
    case 0x200B:
      return true;
    default:
      return c.isSpace();
  }
}

}  // namespace

void DocumentBuilder::BreakLongRuns() {
  QString broken;
  qsizetype copied = 0;
  for (qsizetype i = 0; i < run_.size(); ++i) {
    const QChar c = run_[i];
    if (BreaksLine(c)) {
      unbroken_ = 0;
      continue;
    }
    // Never between the halves of a surrogate pair.
    if (unbroken_ >= kMaxUnbroken && !c.isLowSurrogate()) {
      broken.append(QStringView(run_).mid(copied, i - copied));
      broken.append(QChar(0x200B));
      copied = i;
      unbroken_ = 0;
    }
    ++unbroken_;
  }
  if (copied == 0) return;
  broken.append(QStringView(run_).mid(copied));
  run_ = std::move(broken);
}

void DocumentBuilder::EndParagraph() {
  if (Top().destination != Destination::Normal) return;
  FlushText();
  Place();
  const QTextBlockFormat block = BlockFormat();
  const QTextCharFormat chars = CharFormat();
  cursor_.setBlockFormat(block);
  cursor_.setBlockCharFormat(chars);
  cursor_.insertBlock(block, chars);
  runs_ = 0;
}

void DocumentBuilder::EndCell() {
  Top().para.inTable = true;  // \cell puts its paragraph in the table even without \intbl
  FlushText();
  runs_ = 0;
  if (tables_.EnterCell()) {
    cursor_.setBlockFormat(BlockFormat());
    cursor_.setBlockCharFormat(CharFormat());
  }
  if (!tables_.EndCell()) AppendChar(U'\t');
}

void DocumentBuilder::EndRow() {
  Top().para.inTable = true;
  FlushText();
  runs_ = 0;
  if (!tables_.EndRow()) EndParagraph();
}

void DocumentBuilder::Place() {
  if (Top().para.inTable) {
    tables_.EnterCell();
  } else {
    tables_.Leave();
  }
}

void DocumentBuilder::Finish() {
  if (done_) return;
  done_ = true;
  if (groups_.empty()) return;
  // The last paragraph keeps the properties in effect where the file ends, even when the file
  // is cut short inside a group (groups that do not show text never change them).
  FlushText();
  tables_.Leave();
  cursor_.setBlockFormat(BlockFormat());
  QTextOption option = doc_.defaultTextOption();
  option.setTabStopDistance(Pixels(defaultTab_));
  doc_.setDefaultTextOption(option);
}

}  // namespace rtf
