// TForm1: the splash window of the brand the kiosk advertises, a tool window shown without
// blocking the main window. Its picture and the link to the brand's site belong to the splash
// page.
#pragma once

#include <QWidget>

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
};

extern TForm1* Form1;
