#include "app/rtf/RtfTable.h"

#include <QTextBlockFormat>
#include <QTextTable>
#include <algorithm>

#include "app/rtf/RtfUnits.h"

namespace rtf {

namespace {

enum Side { kTop, kLeft, kBottom, kRight };

void SetBorder(QTextTableCellFormat& f, int side, double width, const QBrush& brush,
               QTextFrameFormat::BorderStyle style) {
  switch (side) {
    case kTop:
      f.setTopBorder(width);
      f.setTopBorderBrush(brush);
      f.setTopBorderStyle(style);
      break;
    case kLeft:
      f.setLeftBorder(width);
      f.setLeftBorderBrush(brush);
      f.setLeftBorderStyle(style);
      break;
    case kBottom:
      f.setBottomBorder(width);
      f.setBottomBorderBrush(brush);
      f.setBottomBorderStyle(style);
      break;
    default:
      f.setRightBorder(width);
      f.setRightBorderBrush(brush);
      f.setRightBorderStyle(style);
      break;
  }
}

// The layout drops the space before a cell's first paragraph and after its last one, which word
// processors show as the row's height: it goes to the cell's padding instead, and the
// paragraphs keep none of it, so that it is never counted twice.
void MoveSpacingToPadding(const QTextTableCell& cell, QTextTableCellFormat& f) {
  QTextCursor first = cell.firstCursorPosition();
  QTextBlockFormat b = first.blockFormat();
  f.setTopPadding(b.topMargin());
  b.setTopMargin(0);
  first.setBlockFormat(b);
  QTextCursor last = cell.lastCursorPosition();
  b = last.blockFormat();
  f.setBottomPadding(b.bottomMargin());
  b.setBottomMargin(0);
  last.setBlockFormat(b);
}

}  // namespace

QColor ColourAt(const std::vector<QColor>& colours, int index) {
  if (index <= 0 || static_cast<std::size_t>(index) >= colours.size()) return {};
  return colours[static_cast<std::size_t>(index)];
}

TableWriter::TableWriter(QTextCursor& cursor, const std::vector<QColor>& colours)
    : cursor_(cursor), colours_(colours) {}

bool TableWriter::OnWord(const ControlWord& w, const Token& t) {
  CellBorder* border = def_.borderSide >= 0
                           ? &def_.next.borders[static_cast<std::size_t>(def_.borderSide)]
                           : nullptr;
  switch (w.kw) {
    case Kw::RowDefaults:
      def_.cells.clear();
      def_.next = CellDef{};
      def_.gap = def_.left = 0;
      def_.alignment = Qt::AlignLeft;
      def_.borderSide = -1;
      break;
    case Kw::RowGap:
      def_.gap = std::max(0, Twips(t));
      break;
    case Kw::RowLeft:
      def_.left = Twips(t);
      break;
    case Kw::RowAlign:
      def_.alignment = w.value == 1   ? Qt::AlignHCenter
                       : w.value == 2 ? Qt::AlignRight
                                      : Qt::AlignLeft;
      break;
    case Kw::CellX:
      if (def_.cells.size() < kMaxColumns) {
        def_.next.right = Twips(t);
        def_.cells.push_back(def_.next);
      }
      def_.next = CellDef{};
      def_.borderSide = -1;
      break;
    case Kw::CellBorder:
      def_.borderSide = w.value;
      break;
    case Kw::OtherBorder:
      def_.borderSide = -1;  // a paragraph's or row's border, which cells do not draw
      break;
    case Kw::BorderStyle:
      if (border != nullptr) {
        border->shown = true;
        border->doubled = w.value == 1;
      }
      break;
    case Kw::BorderNone:
      if (border != nullptr) border->shown = false;
      break;
    case Kw::BorderWidth:
      if (border != nullptr) border->twips = std::max(0, Twips(t));
      break;
    case Kw::BorderColour:
      if (border != nullptr) border->colour = t.hasParam ? t.param : -1;
      break;
    case Kw::CellShading:
      def_.next.shading = t.hasParam ? t.param : -1;
      break;
    case Kw::CellMergeFirst:
      def_.next.mergeFirst = true;
      break;
    case Kw::CellMerged:
      def_.next.merged = true;
      break;
    case Kw::CellVMergeFirst:
      def_.next.vMergeFirst = true;
      break;
    case Kw::CellVMerged:
      def_.next.vMerged = true;
      break;
    default:
      return false;
  }
  return true;
}

bool TableWriter::EnterCell() {
  if (flat_) return false;
  if (table_ == nullptr) {
    OpenTable();
    if (flat_) return false;
  } else if (!rowOpen_) {
    const auto columns = static_cast<std::size_t>(table_->columns());
    if (row_ + 1 >= kMaxRows || cells_ + columns > kMaxCells) {
      Leave();
      flat_ = true;
      return false;
    }
    table_->appendRows(1);
    cells_ += columns;
    ++row_;
    column_ = 0;
    rowOpen_ = true;
    inCell_ = false;
  }
  if (!inCell_) {
    if (column_ >= table_->columns()) {
      const auto rows = static_cast<std::size_t>(table_->rows());
      if (cells_ + rows <= kMaxCells) {
        table_->appendColumns(1);
        cells_ += rows;
        widths_.push_back(0);
      }
      column_ = table_->columns() - 1;
    }
    cursor_ = table_->cellAt(row_, column_).lastCursorPosition();
    inCell_ = true;
  }
  return true;
}

void TableWriter::Leave() {
  if (flat_) {
    flat_ = false;
    return;
  }
  if (table_ == nullptr) return;
  if (rowOpen_) FinishRow();
  cursor_ = table_->lastCursorPosition();
  cursor_.movePosition(QTextCursor::NextBlock);
  table_ = nullptr;
}

bool TableWriter::EndCell() {
  if (!EnterCell() || column_ + 1 >= kMaxColumns) return false;
  ++column_;
  inCell_ = false;
  return true;
}

bool TableWriter::EndRow() {
  if (flat_) return false;
  if (table_ != nullptr && rowOpen_) FinishRow();
  return true;
}

void TableWriter::OpenTable() {
  const int columns = std::clamp(static_cast<int>(def_.cells.size()), 1, kMaxColumns);
  if (cells_ + static_cast<std::size_t>(columns) > kMaxCells) {
    flat_ = true;
    return;
  }
  // Only the borders the file declares are drawn, as a word processor prints them.
  QTextTableFormat format;
  format.setBorder(0);
  format.setBorderCollapse(true);
  format.setCellSpacing(0);
  format.setCellPadding(0);
  format.setAlignment(def_.alignment);
  format.setLeftMargin(Pixels(std::max(0, def_.left)));
  table_ = cursor_.insertTable(1, columns, format);
  cells_ += static_cast<std::size_t>(columns);
  widths_.assign(static_cast<std::size_t>(columns), 0);
  row_ = column_ = 0;
  rowOpen_ = true;
  inCell_ = false;
}

void TableWriter::FinishRow() {
  ApplyRow();
  rowOpen_ = false;
  inCell_ = false;
}

void TableWriter::ApplyRow() {
  const int count = std::min(static_cast<int>(def_.cells.size()), table_->columns());
  const double padding = Pixels(def_.gap);
  bool widthsChanged = false;
  for (int c = 0; c < count; ++c) {
    const CellDef& d = def_.cells[static_cast<std::size_t>(c)];
    const int twips =
        d.right - (c == 0 ? def_.left : def_.cells[static_cast<std::size_t>(c - 1)].right);
    double& width = widths_[static_cast<std::size_t>(c)];
    if (width == 0 && twips > 0) {
      width = Pixels(twips);
      widthsChanged = true;
    }
    QTextTableCell cell = table_->cellAt(row_, c);
    if (cell.row() != row_ || cell.column() != c) continue;
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    f.setLeftPadding(padding);
    f.setRightPadding(padding);
    MoveSpacingToPadding(cell, f);
    for (int side = kTop; side <= kRight; ++side) {
      const CellBorder& b = d.borders[static_cast<std::size_t>(side)];
      if (!b.shown) continue;
      const QColor colour = ColourAt(colours_, b.colour);
      const QBrush brush = colour.isValid() ? colour : Qt::black;
      // \brdrw is the width of each line; a double border is two lines and the space between.
      const double line = std::max(1.0, Pixels(b.twips));
      if (b.doubled) {
        SetBorder(f, side, 3 * line, brush, QTextFrameFormat::BorderStyle_Double);
      } else {
        SetBorder(f, side, line, brush, QTextFrameFormat::BorderStyle_Solid);
      }
    }
    if (const QColor shading = ColourAt(colours_, d.shading); shading.isValid())
      f.setBackground(shading);
    cell.setFormat(f);
  }
  // Merged cells keep their own \cell, so the row has every column before they are joined.
  for (int c = 0; c < count; ++c) {
    if (!def_.cells[static_cast<std::size_t>(c)].mergeFirst) continue;
    int span = 1;
    while (c + span < count && def_.cells[static_cast<std::size_t>(c + span)].merged) ++span;
    if (span > 1) table_->mergeCells(row_, c, 1, span);
  }
  for (int c = 0; c < count && row_ > 0; ++c) {
    if (!def_.cells[static_cast<std::size_t>(c)].vMerged) continue;
    const QTextTableCell above = table_->cellAt(row_ - 1, c);
    if (above.isValid() && above.column() == c)
      table_->mergeCells(above.row(), c, row_ - above.row() + 1, above.columnSpan());
  }
  if (!widthsChanged) return;
  QList<QTextLength> lengths;
  for (double w : widths_)
    lengths.append(w > 0 ? QTextLength(QTextLength::FixedLength, w) : QTextLength());
  QTextTableFormat format = table_->format();
  format.setColumnWidthConstraints(lengths);
  table_->setFormat(format);
}

}  // namespace rtf
