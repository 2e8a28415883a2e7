#include "app/IdleWatch.h"

#include <QCoreApplication>
#include <QEvent>

TIdleWatch::TIdleWatch(int seconds, std::function<void()> onIdle) : onIdle_(std::move(onIdle)) {
  timer_.setSingleShot(true);
  timer_.setInterval(seconds * 1000);
  connect(&timer_, &QTimer::timeout, this, [this] {
    onIdle_();
    timer_.start();
  });
  qApp->installEventFilter(this);
  timer_.start();
}

TIdleWatch::~TIdleWatch() {
  qApp->removeEventFilter(this);
}

bool TIdleWatch::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
      // Input is delivered to several objects in turn; only the window's own delivery counts.
      if (event->spontaneous()) timer_.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
