// The kiosk's application object and its default handler of errors: the message is shown in a
// message box and the program goes on with the next event. The controls' events and the first
// show run their handlers through RunHandler; notify still catches what would otherwise leave an
// event, as a last resort.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <stdexcept>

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

// Runs a click or event handler and reports an error it raises here, at the handler's edge, as
// the default handler does: an exception must not unwind through Qt's event dispatch, which
// neither frees its event's data on the way nor promises its state afterwards.
template <typename Handler>
void RunHandler(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    TKioskApplication::HandleException(e);
  } catch (...) {
    TKioskApplication::HandleException(std::runtime_error("Unknown error"));
  }
}
