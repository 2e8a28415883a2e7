// Interprets RTF tokens and writes the text, its formats and its pictures into a
// QTextDocument through a cursor. It only reads the bytes it is given: pictures come from the
// file's own data, and nothing else is opened.
#pragma once

#include <QColor>
#include <QString>
#include <QTextCursor>
#include <string>
#include <string_view>
#include <vector>

#include "app/rtf/RtfCodePages.h"
#include "app/rtf/RtfControlWords.h"
#include "app/rtf/RtfFonts.h"
#include "app/rtf/RtfLexer.h"
#include "app/rtf/RtfPicture.h"
#include "app/rtf/RtfState.h"
#include "app/rtf/RtfTable.h"

class QTextCharFormat;
class QTextBlockFormat;
class QTextDocument;

namespace rtf {

class DocumentBuilder {
 public:
  explicit DocumentBuilder(QTextDocument& doc);
  // Reads the whole of `data` (which starts with "{\rtf") into the document. An unbalanced or
  // truncated file gives what was read up to its end.
  void Build(std::string_view data);

 private:
  static constexpr std::size_t kMaxDepth = 512;
  // Fonts (declarations, counting a font declared again) and colours a file may declare; entries
  // past these are ignored, so that a table of hundreds of thousands of entries costs no more
  // than one of a few thousand.
  static constexpr std::size_t kMaxFonts = 4096;
  static constexpr std::size_t kMaxColours = 4096;
  static constexpr std::size_t kMaxFontName = 256;  // bytes of a font's name kept
  // Characters shown with no break opportunity between them, at most: a longer run gets a
  // zero-width space after each such stretch, so that Qt's line breaking stays linear.
  static constexpr int kMaxUnbroken = 1000;
  // Runs of different formats in one paragraph, at most: Qt's layout of a paragraph takes time
  // that grows with its runs times its lines, so past this the text goes on in a new paragraph
  // of the same formats.
  static constexpr int kMaxRuns = 256;

  void OpenGroup();
  void CloseGroup();
  void OnWord(const Token& t);
  void OnSymbol(char c);
  void OnText(std::string_view text);
  void OnByte(std::uint8_t b);
  void OnWordInNormal(const ControlWord& w, const Token& t);
  void OnWordInFontTable(const ControlWord& w, const Token& t);
  void OnWordInColorTable(const ControlWord& w, const Token& t);
  void OnWordInPicture(const ControlWord& w, const Token& t);

  GroupState& Top() { return groups_.back(); }
  bool Shown() const;   // text now goes into the document
  bool TakeFallback();  // consumes one fallback character of the last \uN, if one is owed
  void AppendByte(char b);
  void AppendChar(char32_t c);
  void DecodeBytes();
  void FlushText();
  void BreakLongRuns();
  void EndParagraph();
  void EndCell();
  void EndRow();
  void Place();  // moves the cursor into the table cell or past the table, as the paragraph is
  void Finish();
  void CommitFont();
  void InsertPicture();
  const FontEntry* CurrentFont() const;
  QColor Colour(int index) const;
  QTextCharFormat CharFormat() const;
  QTextBlockFormat BlockFormat() const;

  QTextDocument& doc_;
  QTextCursor cursor_;
  TextDecoder decoder_;
  std::vector<GroupState> groups_;
  std::size_t overflowDepth_ = 0;  // groups nested past kMaxDepth, skipped whole
  bool done_ = false;              // the outermost group has closed

  int documentCodePage_ = 1252;
  int defaultFont_ = -1;
  int defaultTab_ = 720;
  FontTable fonts_;
  std::vector<QColor> colours_;
  TableWriter tables_{cursor_, colours_};

  // Text not yet written: bytes of one code page, then decoded characters of one format.
  std::string bytes_;
  int bytesCodePage_ = 0;
  QString run_;
  int fallbackLeft_ = 0;
  int unbroken_ = 0;  // characters written since the last break opportunity
  int runs_ = 0;      // runs written into the paragraph being written

  // The font table entry and the colour being read.
  bool fontOpen_ = false;
  std::size_t fontsRead_ = 0;
  FontEntry font_;
  std::string fontName_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourGiven_ = false;

  Picture picture_;
  int pictureCount_ = 0;
};

}  // namespace rtf
