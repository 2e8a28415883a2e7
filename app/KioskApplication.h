// The kiosk's application object. An exception that leaves an event handler is the default
// handler's: its message is shown in a message box and the program goes on with the next event.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

class TKioskApplication : public QApplication {
 public:
  TKioskApplication(int& argc, char** argv);
  ~TKioskApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the exception's message; the default handler of the application.
  static void HandleException(const std::exception& e);
  // Replaces how the message is shown (tests record it instead); answers the previous way.
  using TShowException = std::function<void(const std::string& message)>;
  static TShowException SetShowException(TShowException show);
};
