#include "app/rtf/RtfPicture.h"

#include <algorithm>

namespace rtf {

namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A shown side never exceeds this many pixels, whatever the file asks for.
constexpr double kMaxSide = 16384.0;
constexpr double kTwipsPerPixel = 15.0;

}  // namespace

void Picture::AddHex(std::string_view text) {
  for (char c : text) {
    const int n = Nibble(c);
    if (n < 0) continue;  // blanks between the digits
    if (pendingNibble_ < 0) {
      pendingNibble_ = n;
    } else {
      data.append(static_cast<char>(pendingNibble_ * 16 + n));
      pendingNibble_ = -1;
    }
  }
}

void Picture::AddBinary(std::string_view bytes) {
  data.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QImage Picture::Decode() const {
  if (kind == PictureKind::Other || data.isEmpty()) return {};
  QImage image;
  image.loadFromData(data, kind == PictureKind::Png ? "PNG" : "JPEG");
  return image;
}

QSizeF Picture::DisplaySize(QSize imageSize) const {
  double w = imageSize.width();
  double h = imageSize.height();
  if (w <= 0 || h <= 0) return {};
  if (widthGoal > 0 && heightGoal > 0) {
    w = widthGoal / kTwipsPerPixel;
    h = heightGoal / kTwipsPerPixel;
  } else if (widthGoal > 0) {
    h *= widthGoal / kTwipsPerPixel / w;
    w = widthGoal / kTwipsPerPixel;
  } else if (heightGoal > 0) {
    w *= heightGoal / kTwipsPerPixel / h;
    h = heightGoal / kTwipsPerPixel;
  }
  if (scaleX > 0) w = w * scaleX / 100.0;
  if (scaleY > 0) h = h * scaleY / 100.0;
  return {std::clamp(w, 1.0, kMaxSide), std::clamp(h, 1.0, kMaxSide)};
}

}  // namespace rtf
