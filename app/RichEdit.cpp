#include "app/RichEdit.h"

#include <QScroller>
#include <QTextCursor>

#include "app/KioskMode.h"
#include "app/UiText.h"
#include "app/rtf/RtfReader.h"

TRichEdit::TRichEdit(QWidget* parent, std::uint32_t color, bool verticalBar) : QTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(verticalBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setFont(SansFont(11));
  QPalette p = palette();
  p.setColor(QPalette::Base, VclColor(color));
  p.setColor(QPalette::Text, VclColor(clBlack));
  setPalette(p);
  document()->setDocumentMargin(1);
  QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  FingerWide(verticalScrollBar());
}

void TRichEdit::LoadFromFile(const std::string& path) {
  LoadRtfFile(*document(), QString::fromStdString(path));
}

void TRichEdit::SetText(const QString& text) {
  setPlainText(text);
}

void TRichEdit::SetBold(int start, int length) {
  if (length <= 0) return;
  QTextCursor cursor(document());
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.mergeCharFormat(bold);
}
