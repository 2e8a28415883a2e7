#include "app/rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <string_view>

#include "app/rtf/RtfDocumentBuilder.h"

namespace {

bool IsRtf(const QByteArray& data) {
  return data.startsWith("{\\rtf");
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
  if (!IsRtf(data)) throw ERtfError("Invalid RTF file");
  Build(doc, data);
}

void LoadRtfFile(QTextDocument& doc, const QString& path) {
  const std::string name = QDir::toNativeSeparators(path).toStdString();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ERtfError(name + ": Cannot open file (" + file.errorString().toStdString() + ")");
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw ERtfError(name + ": Cannot read file (" + file.errorString().toStdString() + ")");
  if (!IsRtf(data)) throw ERtfError(name + ": Invalid RTF file");
  Build(doc, data);
}
