// The formatting state that every RTF group carries: character properties, paragraph
// properties and the destination its text goes to. A group starts as a copy of its parent's.
#pragma once

#include <QTextOption>
#include <array>
#include <cstdint>

namespace rtf {

struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool hidden = false;
  bool caps = false;
  bool smallCaps = false;
  std::int8_t vertical = 0;  // 1 superscript, -1 subscript
  int halfPoints = 24;       // RTF's default size is 12 points
  int font = -1;             // -1: the default font (\deff)
  int foreground = -1;       // colour table index; -1 and 0: automatic
  int background = -1;
};

struct ParaState {
  static constexpr int kMaxTabs = 32;
  Qt::Alignment alignment = Qt::AlignLeft;
  int leftIndent = 0;  // twips
  int rightIndent = 0;
  int firstIndent = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
  int lineSpacing = 0;  // \sl: 0 single, < 0 exact, > 0 at least or a multiple of 240
  bool lineMultiple = false;
  bool inTable = false;  // \intbl: the paragraph is in a table cell
  int tabCount = 0;
  QTextOption::TabType nextTabType = QTextOption::LeftTab;
  std::array<QTextOption::Tab, kMaxTabs> tabs{};
};

enum class Destination : std::uint8_t { Normal, Skip, FontTable, ColorTable, Picture };

struct GroupState {
  CharState chars;
  ParaState para;
  Destination destination = Destination::Normal;
  int unicodeSkip = 1;       // \ucN: fallback characters after each \uN
  bool starPending = false;  // \* seen, its destination word not yet
  bool ownsPicture = false;  // this group opened the picture being read
};

}  // namespace rtf
