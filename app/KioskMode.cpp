#include "app/KioskMode.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <iostream>

#include "app/UiText.h"

namespace {

TKioskOptions& OptionsSlot() {
  static TKioskOptions options;
  return options;
}

// Keeps visitors from ending or leaving the kiosk: the window manager's close requests (Alt+F4
// and the like) and Escape go nowhere. Windows the program closes itself still close.
class TKioskGuard : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        if (event->spontaneous() && watched->isWidgetType()) {
          event->ignore();
          return true;
        }
        break;
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape ||
            (key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier)))
          return true;
        break;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

// The X server's own screen saver and its power-saving blank are switched off for the
// session; elsewhere (cage, a bare Wayland compositor) nothing blanks the screen unasked.
void KeepScreenOn() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QProcess::startDetached(QStringLiteral("xset"),
                          {QStringLiteral("s"), QStringLiteral("off"), QStringLiteral("s"),
                           QStringLiteral("noblank"), QStringLiteral("-dpms")});
}

}  // namespace

void SetKioskOptions(const TKioskOptions& options) {
  OptionsSlot() = options;
}

const TKioskOptions& KioskOptions() {
  return OptionsSlot();
}

bool InKioskMode() {
  return OptionsSlot().Kiosk;
}

void StartKioskMode() {
  if (KioskOptions().HideCursor) QApplication::setOverrideCursor(Qt::BlankCursor);
  if (!InKioskMode()) return;
  static TKioskGuard guard;
  qApp->installEventFilter(&guard);
  KeepScreenOn();
}

void ShowMainWindow(QWidget& window) {
  if (!InKioskMode()) {
    window.show();
    return;
  }
  // The whole screen in the panel's colour, the fixed-size panel centred on it (the window's
  // resize centres it).
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.setMinimumSize(0, 0);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  QPalette p = window.palette();
  p.setColor(QPalette::Window, VclColor(clPanelColor));
  window.setPalette(p);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    window.setScreen(screen);
    window.setGeometry(screen->geometry());
  }
  window.showFullScreen();
}

void LogFault(const std::string& message) {
  const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  std::cerr << time.toStdString() << " vantir: " << message << std::endl;
}

bool LoadOrLog(const std::function<void()>& load) {
  if (!InKioskMode()) {
    load();
    return true;
  }
  try {
    load();
    return true;
  } catch (const std::exception& e) {
    LogFault(e.what());
    return false;
  }
}

void FingerWide(QScrollBar* bar) {
  if (InKioskMode()) bar->setStyleSheet(ScrollBarSheet(clModelsColor, clPanelColor, kFingerWidth));
}
