// What kiosk mode changes for a run: the main window full screen without decorations, the
// pointer hidden, close requests, Alt+F4 and Escape ignored, the screen kept from blanking,
// and faults written to standard error instead of shown. Without --kiosk nothing changes.
#pragma once

#include <functional>
#include <string>

#include "app/KioskOptions.h"

class QScrollBar;
class QWidget;

// The options of this run; set once, before the windows are made.
void SetKioskOptions(const TKioskOptions& options);
const TKioskOptions& KioskOptions();
bool InKioskMode();

// Installs what the whole run needs (before the first window shows): the guard against close
// requests and keys, the hidden pointer, the screen kept on.
void StartKioskMode();

// Shows the main window as the mode wants it: full screen on the primary screen, the panel
// centred on its colour, in kiosk mode; as a fixed window otherwise.
void ShowMainWindow(QWidget& window);

// Runs `load`. In kiosk mode a failure is logged and answered false, so that the page goes on
// without that piece; otherwise the failure leaves to the exception handler.
bool LoadOrLog(const std::function<void()>& load);

// In kiosk mode, makes the bar finger-wide (a style sheet of its own: one for the whole
// application would repaint every box's background).
void FingerWide(QScrollBar* bar);

// One line on standard error: the local time and the message (which names its file first).
void LogFault(const std::string& message);
