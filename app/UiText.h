// The edge between the system's text and colours and the widgets': Windows-1251 text becomes
// UTF-8 here, colours are the system's 24-bit numbers with red in the low byte, and fonts are
// the nearest Debian sans or serif family at the stated pixel heights.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

// Windows-1251 bytes as a widget text.
QString Ui(std::string_view win1251);

// 7063038 is RGB 254, 197, 107.
QColor VclColor(std::uint32_t color);

// Colours the screens use.
inline constexpr std::uint32_t clBlack = 0;
inline constexpr std::uint32_t clYellow = 65535;
inline constexpr std::uint32_t clWindowColor = 7063038;   // the window behind the panel
inline constexpr std::uint32_t clPanelColor = 10676479;   // the panel, pages and card texts
inline constexpr std::uint32_t clModelsColor = 12907260;  // the phone chooser panel

// "MS Sans Serif" at a character height in pixels (the stored negative heights).
QFont SansFont(int pixelHeight, bool bold = false);
// "MS Serif" at a size in points.
QFont SerifFont(int points, bool bold = false);

// A style sheet for vertical scroll bars `width` pixels wide whose handle is in `handle`
// colour over `groove` colour.
QString ScrollBarSheet(std::uint32_t handle, std::uint32_t groove, int width);
// Scroll bars a finger can hold, for kiosk mode.
inline constexpr int kFingerWidth = 40;
inline constexpr int kDesktopBarWidth = 16;
