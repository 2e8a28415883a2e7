// The kiosk's RTF reader over any bytes: a document or ERtfError, never a crash.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include "app/rtf/RtfReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  // Qt's font database and formats fill their caches on first use, not per input.
  QTextDocument warm;
  LoadRtf(warm, QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\b x\\par}"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QTextDocument doc;
  try {
    LoadRtf(doc, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    doc.toPlainText();
  } catch (const ERtfError&) {
  }
  return 0;
}
