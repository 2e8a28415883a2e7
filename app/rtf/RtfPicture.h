// An embedded picture (\pict) as it is read: its kind, its sizes and its data. Only PNG and
// JPEG pictures are decoded; every other kind is skipped.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <cstdint>
#include <string_view>

namespace rtf {

enum class PictureKind : std::uint8_t { Other, Png, Jpeg };

struct Picture {
  PictureKind kind = PictureKind::Other;
  int widthGoal = 0;  // twips; 0 when not given
  int heightGoal = 0;
  int scaleX = 100;  // percent
  int scaleY = 100;
  QByteArray data;

  void AddHex(std::string_view text);
  void AddBinary(std::string_view bytes);
  // The picture, or a null image when it is not PNG or JPEG or its data is damaged.
  QImage Decode() const;
  // The shown size in pixels at 96 dpi, from the goal sizes and scales, or from the image's
  // own size where no goal is given.
  QSizeF DisplaySize(QSize imageSize) const;

 private:
  int pendingNibble_ = -1;
};

}  // namespace rtf
