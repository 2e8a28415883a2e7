// Tables: the row definitions of \trowd ... \cellx and the QTextTable that the cells of \intbl
// paragraphs are written into. Sizes are bounded so that a hostile file cannot make the
// document grow without end: extra columns run on inside the last cell, and once the cell
// budget or a table's rows are spent the rest of the table is written as tab-separated
// paragraphs.
#pragma once

#include <QColor>
#include <QTextCursor>
#include <array>
#include <cstddef>
#include <vector>

#include "app/rtf/RtfControlWords.h"
#include "app/rtf/RtfLexer.h"

class QTextTable;

namespace rtf {

struct CellBorder {
  bool shown = false;
  bool doubled = false;  // \brdrdb: two lines
  int twips = 0;    // \brdrw; 0 is a hairline
  int colour = -1;  // \brdrcf; -1 and 0: automatic
};

struct CellDef {
  int right = 0;                        // \cellx: the cell's right edge in twips
  std::array<CellBorder, 4> borders{};  // top, left, bottom, right
  int shading = -1;                     // \clcbpat
  bool mergeFirst = false;              // \clmgf: first of cells merged across
  bool merged = false;                  // \clmrg: joined to the cell on its left
  bool vMergeFirst = false;             // \clvmgf
  bool vMerged = false;                 // \clvmrg: joined to the cell above
};

struct RowDef {
  int gap = 0;   // \trgaph: half the space between cells
  int left = 0;  // \trleft
  Qt::Alignment alignment = Qt::AlignLeft;
  std::vector<CellDef> cells;
  CellDef next;         // the cell whose \cellx has not come yet
  int borderSide = -1;  // which border of `next` \brdrs, \brdrw and \brdrcf describe
};

// The colour at `index` of a colour table; invalid for -1, 0 (automatic) and missing entries.
QColor ColourAt(const std::vector<QColor>& colours, int index);

class TableWriter {
 public:
  static constexpr int kMaxColumns = 63;  // the most columns word processors make
  // Qt rebuilds a table's grid on each look-up while the document is being built, so the time
  // grows with rows times cells: these bounds keep the worst file to a fraction of a second.
  static constexpr int kMaxRows = 1000;
  static constexpr std::size_t kMaxCells = 10000;  // in the whole document

  TableWriter(QTextCursor& cursor, const std::vector<QColor>& colours);

  // A word of the row definition; false when `w` is not one.
  bool OnWord(const ControlWord& w, const Token& t);
  // Moves the cursor into the cell that table text now goes to, opening the table or its next
  // row as needed. False when the table is written flat and the cursor stays where it is.
  bool EnterCell();
  // Ends the table, if one is open, and moves the cursor to the paragraph after it.
  void Leave();
  // \cell: the next text goes to the next cell. False when written flat (the caller writes a
  // tab) or when the row already has all the columns it may have.
  bool EndCell();
  // \row: the row takes its definition. False when written flat (the caller ends a paragraph).
  bool EndRow();

 private:
  void OpenTable();
  void FinishRow();
  void ApplyRow();

  QTextCursor& cursor_;
  const std::vector<QColor>& colours_;
  RowDef def_;
  QTextTable* table_ = nullptr;
  int row_ = 0;
  int column_ = 0;
  bool rowOpen_ = false;        // the row has had text or cells since its table or the last \row
  bool inCell_ = false;         // the cursor stands in the cell at row_, column_
  bool flat_ = false;           // a bound is reached: table text runs on as paragraphs
  std::size_t cells_ = 0;       // cells made in the whole document
  std::vector<double> widths_;  // pixels per column, 0 until a row gives it
};

}  // namespace rtf
