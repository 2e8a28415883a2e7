// TForm1: the splash window of the mobile content brand Glimvex that the kiosk advertises. A
// tool window beside the main window, not modal; a click on its picture opens the brand's web
// site in the visitor's web browser.
#pragma once

#include <QWidget>

#include "app/VclControls.h"

// The brand's web site, opened by a click on the splash.
inline constexpr const char* kGlimvexSite = "https://www.glimvex.example/";

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // The desktop's "open" action on the brand's site; a failing open is ignored.
  void Image1Click(QObject* Sender);

  TImage* Image1;
};

extern TForm1* Form1;
