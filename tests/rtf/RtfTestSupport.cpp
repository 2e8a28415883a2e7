#include "tests/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTextCursor>

#include "app/rtf/RtfDocumentBuilder.h"
#include "app/rtf/RtfReader.h"

namespace rtftest {

namespace {

// Fonts need a GUI application; the tests run it on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[9] = "test_rtf";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

std::unique_ptr<QTextDocument> Load(std::string_view rtf) {
  auto doc = std::make_unique<QTextDocument>();
  LoadRtf(*doc, QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
  return doc;
}

std::unique_ptr<QTextDocument> Build(std::string_view rtf) {
  auto doc = std::make_unique<QTextDocument>();
  rtf::DocumentBuilder(*doc).Build(rtf);
  return doc;
}

std::string Text(const QTextDocument& doc) {
  // The raw text keeps no-break spaces and line separators, which toPlainText() replaces.
  return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n').toStdString();
}

QTextCharFormat CharAt(const QTextDocument& doc, int pos) {
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  c.setPosition(pos + 1);
  return c.charFormat();
}

int Find(const QTextDocument& doc, const char* utf8) {
  return static_cast<int>(
      doc.toRawText().replace(QChar::ParagraphSeparator, u'\n').indexOf(QString::fromUtf8(utf8)));
}

namespace {

QString FrameText(const QTextFrame* frame);

QString CellText(const QTextTableCell& cell) {
  QString text;
  for (auto it = cell.begin(); !it.atEnd(); ++it) {
    if (!text.isEmpty()) text += u'\n';
    if (it.currentBlock().isValid()) text += it.currentBlock().text();
    if (it.currentFrame() != nullptr) text += FrameText(it.currentFrame());
  }
  return text;
}

QString TableText(const QTextTable* table) {
  QString text = u"["_qs;
  for (int r = 0; r < table->rows(); ++r) {
    if (r > 0) text += u'/';
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      if (c > 0) text += u'|';
      // A cell merged into another shows once, where it starts.
      if (cell.row() == r && cell.column() == c) text += CellText(cell);
    }
  }
  return text + u']';
}

QString FrameText(const QTextFrame* frame) {
  QString text;
  for (auto it = frame->begin(); !it.atEnd(); ++it) {
    if (it.currentBlock().isValid()) text += it.currentBlock().text() + u'\n';
    if (const auto* table = qobject_cast<const QTextTable*>(it.currentFrame()))
      text += TableText(table) + u'\n';
  }
  return text;
}

}  // namespace

std::string Outline(const QTextDocument& doc) {
  return FrameText(doc.rootFrame()).toStdString();
}

std::vector<QTextTable*> Tables(const QTextDocument& doc) {
  std::vector<QTextTable*> tables;
  for (QTextFrame* frame : doc.rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame)) tables.push_back(table);
  return tables;
}

QTextBlockFormat BlockAt(const QTextDocument& doc, int n) {
  return doc.findBlockByNumber(n).blockFormat();
}

}  // namespace rtftest
