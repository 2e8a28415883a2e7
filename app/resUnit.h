// TfrmRes: the hidden form that holds the stock pictures. It is created at start-up and never
// shown; the screens copy a picture from one of its images into their own.
#pragma once

#include <QWidget>

#include "app/VclControls.h"

class TfrmRes : public QWidget {
 public:
  explicit TfrmRes(QWidget* parent = nullptr);

  TImage* imGenre;       // left tab strip, genres tab in front
  TImage* imTel;         // left tab strip, phones tab in front
  TImage* imGameBar;     // right tab strip, games tab in front
  TImage* imHelpBar;     // right tab strip, help tab in front
  TImage* imContactBar;  // right tab strip, contacts tab in front
  TImage* imButton;      // menu item
  TImage* imSelButton;   // selected genre
  TImage* imSelFirm;     // open phone maker
  TImage* imBase;        // card background
  TImage* imBuy;         // purchase button
  TImage* imDetail;      // details button
};

// Makes the embedded stock pictures available; before the first window is made.
void LoadStockResources();

// A stock picture by its file name in the embedded stock folder ("background.png").
QPixmap StockPicture(const char* name);

extern TfrmRes* frmRes;
