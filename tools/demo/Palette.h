// The colours of the kiosk's pictures. The first three are the window's own colours.
#pragma once

#include <QColor>

namespace palette {

inline const QColor kOrange(254, 197, 107);     // the window, the menu column
inline const QColor kCream(255, 232, 162);      // the main panel, the pages, memo boxes
inline const QColor kPaleCream(252, 242, 196);  // the models panel
inline const QColor kLightCream(255, 248, 222);
inline const QColor kAmber(247, 165, 49);
inline const QColor kDeepOrange(228, 116, 28);
inline const QColor kBrick(184, 64, 30);
inline const QColor kMaroon(110, 30, 20);
inline const QColor kDarkMaroon(66, 16, 12);
inline const QColor kRed(226, 78, 44);
inline const QColor kDarkRed(160, 36, 22);
inline const QColor kGreen(98, 182, 64);
inline const QColor kDarkGreen(40, 116, 28);
inline const QColor kYellow(255, 222, 60);
inline const QColor kEdge(214, 130, 40);  // outlines on light shapes

}  // namespace palette
