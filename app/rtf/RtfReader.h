// Loads rich text (RTF) into a QTextDocument for the kiosk's read-only text boxes: text with
// its character and paragraph formats, the font and colour tables, and embedded PNG and JPEG
// pictures. Nothing outside the given bytes or file is ever opened.
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>

class QTextDocument;

// A file that cannot be opened or is not rich text. The message is the file's name, ": " and the
// reason.
class ERtfError : public std::runtime_error {
 public:
  explicit ERtfError(const std::string& message) : std::runtime_error(message) {}
};

// Rich text larger than this is not read: laying out more would hold the screen that shows it
// for longer than a second.
constexpr qint64 kMaxRtfSize = 1024 * 1024;

// Replaces the document's content with the rich text in `data`. Data that does not start with
// "{\rtf", or is larger than kMaxRtfSize, raises ERtfError and leaves the document as it was.
void LoadRtf(QTextDocument& doc, const QByteArray& data);

// Replaces the document's content with the rich text file at `path`. A file that cannot be read,
// is not rich text or is larger than kMaxRtfSize raises ERtfError and leaves the document as it
// was.
void LoadRtfFile(QTextDocument& doc, const QString& path);
