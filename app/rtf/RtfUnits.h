// Units of RTF measures and the limits the reader keeps them within.
#pragma once

#include <algorithm>

#include "app/rtf/RtfLexer.h"

namespace rtf {

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels an inch
constexpr int kMaxTwips = 31680;         // 22 inches, the widest page word processors allow
constexpr int kMaxHalfPoints = 3276;     // 1638 points

inline double Pixels(int twips) {
  return twips / kTwipsPerPixel;
}

// A length parameter in twips, kept within the page.
inline int Twips(const Token& t) {
  return std::clamp(t.hasParam ? t.param : 0, -kMaxTwips, kMaxTwips);
}

}  // namespace rtf
