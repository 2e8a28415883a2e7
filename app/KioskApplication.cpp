#include "app/KioskApplication.h"

#include <QMessageBox>
#include <QStringDecoder>

#include "app/UiText.h"
#include "dataset/Component.h"

namespace {

// Messages hold the system's Windows-1251 texts, or file names, which are UTF-8 on disk.
QString MessageText(const std::string& message) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
  return utf8.hasError() ? Ui(message) : text;
}

void ShowInMessageBox(const std::string& message) {
  QMessageBox::critical(QApplication::activeWindow(),
                        QStringLiteral("Игры для мобильных телефонов"), MessageText(message));
}

TKioskApplication::TShowException& ShowSlot() {
  static TKioskApplication::TShowException show = ShowInMessageBox;
  return show;
}

}  // namespace

TKioskApplication::TKioskApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // No display name: the platform would add it to every window's caption, and the splash's
  // reads "Glimvex" alone.
  // Exceptions that the dataset components cannot let through go the same way.
  SetApplicationExceptionHandler([](const std::exception& e) { HandleException(e); });
}

TKioskApplication::~TKioskApplication() {
  SetApplicationExceptionHandler(nullptr);
}

bool TKioskApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    HandleException(std::runtime_error("Unknown error"));
  }
  return false;
}

void TKioskApplication::HandleException(const std::exception& e) {
  ShowSlot()(e.what());
}

TKioskApplication::TShowException TKioskApplication::SetShowException(TShowException show) {
  TShowException previous = std::move(ShowSlot());
  ShowSlot() = std::move(show);
  return previous;
}
