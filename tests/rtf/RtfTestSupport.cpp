#include "tests/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTextCursor>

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

QTextBlockFormat BlockAt(const QTextDocument& doc, int n) {
  return doc.findBlockByNumber(n).blockFormat();
}

}  // namespace rtftest
