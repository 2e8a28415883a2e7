#include "app/rtf/RtfPicture.h"

#include <algorithm>

#include "app/rtf/RtfLexer.h"
#include "app/rtf/RtfUnits.h"

namespace rtf {

namespace {

// A shown side never exceeds this many pixels, whatever the file asks for.
constexpr double kMaxSide = 16384.0;

}  // namespace

void Picture::AddHex(std::string_view text) {
  for (char c : text) {
    const int n = HexValue(c);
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
    w = Pixels(widthGoal);
    h = Pixels(heightGoal);
  } else if (widthGoal > 0) {
    h *= Pixels(widthGoal) / w;
    w = Pixels(widthGoal);
  } else if (heightGoal > 0) {
    w *= Pixels(heightGoal) / h;
    h = Pixels(heightGoal);
  }
  if (scaleX > 0) w = w * scaleX / 100.0;
  if (scaleY > 0) h = h * scaleY / 100.0;
  return {std::clamp(w, 1.0, kMaxSide), std::clamp(h, 1.0, kMaxSide)};
}

}  // namespace rtf
