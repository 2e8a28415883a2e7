#include "app/UiText.h"

#include "engine/Win1251.h"

QString Ui(std::string_view win1251) {
  const std::string utf8 = Win1251ToUtf8(win1251);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QColor VclColor(std::uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

QFont SansFont(int pixelHeight, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

QFont SerifFont(int points, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
  font.setStyleHint(QFont::Serif);
  // Points at the 96 dots per inch the stored layout was made for.
  font.setPixelSize((points * 96 + 36) / 72);
  // The stored serif face is a narrow bitmap font: the phone chooser's columns, 52 pixels
  // apart, hold a shortened name of ten characters in it. Liberation Serif at full width
  // runs into the next column and past the panel's edge; narrowed, the names fit.
  font.setStretch(85);
  font.setBold(bold);
  return font;
}

QString ScrollBarSheet(std::uint32_t handle, std::uint32_t groove, int width) {
  const QString h = VclColor(handle).name(), g = VclColor(groove).name();
  return QStringLiteral(
             "QScrollBar:vertical { background: %1; width: %3px; margin: 0; }"
             "QScrollBar::handle:vertical { background: %2; min-height: %3px;"
             " border: 1px solid %4; border-radius: 3px; }"
             "QScrollBar::handle:vertical:hover { background: %5; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
      .arg(g, h)
      .arg(width)
      .arg(VclColor(handle).darker(130).name(), VclColor(handle).lighter(110).name());
}
