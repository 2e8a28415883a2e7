// TfrmRolic: the window that plays a game's demo clip; hidden until the game page opens it.
// The player itself belongs to the game page.
#pragma once

#include <QWidget>

class TfrmRolic : public QWidget {
 public:
  explicit TfrmRolic(QWidget* parent = nullptr);
};

extern TfrmRolic* frmRolic;
