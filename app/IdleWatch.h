// Calls back when nobody has touched the kiosk for a while: every press, move, key, wheel or
// touch starts the wait again.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class TIdleWatch : public QObject {
 public:
  // Watches the whole application's input; `seconds` > 0.
  TIdleWatch(int seconds, std::function<void()> onIdle);
  ~TIdleWatch() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer timer_;
  std::function<void()> onIdle_;
};
