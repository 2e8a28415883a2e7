#include "app/KioskSession.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/KioskApplication.h"
#include "app/KioskMode.h"
#include "app/StartUp.h"
#include "app/UiText.h"
#include "app/mainUnit.h"

namespace {

constexpr int kRetryMilliseconds = 30000;

// Shown full screen in place of the catalogue while it cannot be opened.
class TOutOfService : public QWidget {
 public:
  TOutOfService() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    QPalette p = palette();
    p.setColor(QPalette::Window, VclColor(clPanelColor));
    setPalette(p);
    setAutoFillBackground(true);
    auto* text = new QLabel(QStringLiteral("Извините, киоск временно не работает.\n"
                                           "Каталог игр скоро снова будет здесь."),
                            this);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(SansFont(24, true));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    connect(&retry_, &QTimer::timeout, this, [] { RestartKiosk(); });
    retry_.setSingleShot(true);
  }
  void ShowAndRetry() {
    ShowMainWindow(*this);
    retry_.start(kRetryMilliseconds);
  }

 private:
  QTimer retry_;
};

std::unique_ptr<TOutOfService>& OutOfService() {
  static std::unique_ptr<TOutOfService> screen;
  return screen;
}

}  // namespace

bool StartKiosk() {
  try {
    CreateKioskForms();
  } catch (const std::exception& e) {
    TKioskApplication::HandleException(e);
    DestroyKioskForms();
    if (!InKioskMode()) return false;
    if (!OutOfService()) OutOfService() = std::make_unique<TOutOfService>();
    OutOfService()->ShowAndRetry();
    return true;
  }
  ShowMainWindow(*frmMain);
  // Made after the main window, so that it closes first once the main window is up.
  if (OutOfService()) OutOfService().release()->deleteLater();
  return true;
}

void RestartKiosk() {
  StopKiosk();
  StartKiosk();
}

void StopKiosk() {
  DestroyKioskForms();
}
