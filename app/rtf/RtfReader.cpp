#include "app/rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <string>
#include <string_view>

#include "app/rtf/RtfDocumentBuilder.h"

namespace {

bool IsRtf(const QByteArray& data) {
  return data.startsWith("{\\rtf");
}

std::string TooLarge(qint64 size) {
  return "File too large (" + std::to_string(size) + " bytes, at most " +
         std::to_string(kMaxRtfSize) + ")";
}

void Build(QTextDocument& doc, const QByteArray& data) {
  // A loaded text is not edited, so building it leaves nothing to undo.
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  doc.clear();
  rtf::DocumentBuilder(doc).Build(std::string_view(data.constData(), data.size()));
  doc.setUndoRedoEnabled(undo);
}

}  // namespace

void LoadRtf(QTextDocument& doc, const QByteArray& data) {
  if (data.size() > kMaxRtfSize) throw ERtfError(TooLarge(data.size()));
  if (!IsRtf(data)) throw ERtfError("Invalid RTF file");
  Build(doc, data);
}

void LoadRtfFile(QTextDocument& doc, const QString& path) {
  const std::string name = QDir::toNativeSeparators(path).toStdString();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ERtfError(name + ": Cannot open file (" + file.errorString().toStdString() + ")");
  // Asked before reading, so that a huge file is not read either.
  if (file.size() > kMaxRtfSize) throw ERtfError(name + ": " + TooLarge(file.size()));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw ERtfError(name + ": Cannot read file (" + file.errorString().toStdString() + ")");
  if (!IsRtf(data)) throw ERtfError(name + ": Invalid RTF file");
  Build(doc, data);
}
