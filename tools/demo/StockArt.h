// The kiosk's stock pictures: background, tab strips, menu and card backgrounds, buttons, the
// brand picture, the decoration, the splash and the window icon, drawn at the sizes the screens
// place them at.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

struct TStockPicture {
  QString Name;  // file name in the stock folder and in the resource prefix /stock
  QImage Image;
};

std::vector<TStockPicture> DrawStockPictures();

// The Qt resource file listing the pictures under the prefix /stock.
QString StockQrc(const std::vector<TStockPicture>& pictures);
