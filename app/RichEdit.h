// TRichEdit: the read-only rich text box of the game, purchase, help and contacts pages. It
// loads RTF files through the kiosk's reader, takes a whole plain text, and makes a range of
// characters bold while keeping their other attributes.
#pragma once

#include <QTextEdit>
#include <cstdint>
#include <string>

class TRichEdit : public QTextEdit {
 public:
  // Borderless on `color`; `verticalBar` gives it a vertical scroll bar when the text is long.
  TRichEdit(QWidget* parent, std::uint32_t color, bool verticalBar = false);

  // Raises ERtfError when the file cannot be read or is not rich text; the text stays as it was.
  void LoadFromFile(const std::string& path);
  // The whole text, in the box's own font.
  void SetText(const QString& text);
  // Characters `start` (from 0) to `start` + `length` - 1 become bold.
  void SetBold(int start, int length);
};
