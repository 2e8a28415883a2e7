#include "tools/demo/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace {

// Colours are counted at five bits a channel: 32768 cells.
constexpr int kCells = 1 << 15;

int CellOf(QRgb c) {
  return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3;
}

struct TCell {
  int Cell = 0;
  std::int64_t Count = 0, R = 0, G = 0, B = 0;
  int Channel(int ch) const { return ch == 0 ? Cell >> 10 : ch == 1 ? Cell >> 5 & 31 : Cell & 31; }
};

// The frames' pixels as palette indices, one shared palette chosen by median cut: the cells in use
// are split, box by box along its widest channel at the median pixel, until there are `maxColours`
// boxes; each box's colour is the mean of its pixels. Pixels less than half opaque take the
// transparent index, the palette's last entry.
struct TIndexed {
  std::vector<QRgb> Palette;
  int Transparent = -1;
  std::vector<std::uint8_t> Pixels;  // frame after frame, row after row
};

TIndexed Quantize(const std::vector<QImage>& frames, int w, int h) {
  std::vector<QImage> argb;
  for (const QImage& f : frames) argb.push_back(f.convertToFormat(QImage::Format_ARGB32));
  std::vector<TCell> cells(kCells);
  bool transparent = false;
  for (const QImage& f : argb)
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const QRgb c = line[x];
        if (qAlpha(c) < 128) {
          transparent = true;
          continue;
        }
        TCell& cell = cells[CellOf(c)];
        ++cell.Count;
        cell.R += qRed(c);
        cell.G += qGreen(c);
        cell.B += qBlue(c);
      }
    }
  std::vector<TCell> used;
  for (int i = 0; i < kCells; ++i)
    if (cells[i].Count) {
      cells[i].Cell = i;
      used.push_back(cells[i]);
    }

  const int maxColours = transparent ? 255 : 256;
  struct TBox {
    std::size_t Begin, End;  // range of `used`
  };
  std::vector<TBox> boxes;
  if (!used.empty()) boxes.push_back({0, used.size()});
  auto widest = [&](const TBox& b, int& channel) {
    int best = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 31, hi = 0;
      for (std::size_t i = b.Begin; i < b.End; ++i) {
        lo = std::min(lo, used[i].Channel(ch));
        hi = std::max(hi, used[i].Channel(ch));
      }
      if (hi - lo > best) best = hi - lo, channel = ch;
    }
    return best;
  };
  while (static_cast<int>(boxes.size()) < maxColours) {
    int pick = -1, channel = 0, bestRange = 0;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
      int ch = 0;
      const int range = widest(boxes[i], ch);
      if (range > bestRange) bestRange = range, pick = i, channel = ch;
    }
    if (pick < 0) break;  // every box holds one cell
    TBox& b = boxes[pick];
    std::sort(used.begin() + b.Begin, used.begin() + b.End,
              [channel](const TCell& x, const TCell& y) {
                return x.Channel(channel) < y.Channel(channel);
              });
    std::int64_t total = 0, half = 0;
    for (std::size_t i = b.Begin; i < b.End; ++i) total += used[i].Count;
    std::size_t cut = b.Begin;
    while (cut < b.End - 1 && (half += used[cut].Count) * 2 < total) ++cut;
    ++cut;  // both halves keep at least one cell
    if (cut >= b.End) cut = b.End - 1;
    boxes.push_back({cut, b.End});
    boxes[pick].End = cut;
  }

  TIndexed out;
  std::vector<std::uint8_t> indexOfCell(kCells, 0);
  for (const TBox& b : boxes) {
    std::int64_t n = 0, r = 0, g = 0, bl = 0;
    for (std::size_t i = b.Begin; i < b.End; ++i) {
      n += used[i].Count, r += used[i].R, g += used[i].G, bl += used[i].B;
      indexOfCell[used[i].Cell] = static_cast<std::uint8_t>(out.Palette.size());
    }
    out.Palette.push_back(
        qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(bl / n)));
  }
  if (transparent) {
    out.Transparent = static_cast<int>(out.Palette.size());
    out.Palette.push_back(qRgba(0, 0, 0, 0));
  }
  out.Pixels.reserve(static_cast<std::size_t>(w) * h * argb.size());
  for (const QImage& f : argb)
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < w; ++x)
        out.Pixels.push_back(qAlpha(line[x]) < 128 ? static_cast<std::uint8_t>(out.Transparent)
                                                   : indexOfCell[CellOf(line[x])]);
    }
  return out;
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    EGifCloseFile(gif, &err);
  }
};

bool PutLoopExtension(GifFileType* gif) {
  static const char kApp[] = "NETSCAPE2.0";
  const std::array<GifByteType, 3> kLoopForever = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kApp) == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, kLoopForever.data()) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

bool WriteGif(const std::string& path, const std::vector<QImage>& frames, int delayCs) {
  if (frames.empty() || frames[0].isNull()) return false;
  const int w = frames[0].width(), h = frames[0].height();
  for (const QImage& f : frames)
    if (f.size() != QSize(w, h)) return false;
  TIndexed indexed = Quantize(frames, w, h);
  if (indexed.Palette.empty()) indexed.Palette.push_back(qRgb(0, 0, 0));

  const int bits = GifBitSize(static_cast<int>(indexed.Palette.size()));
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(1 << bits, nullptr), &GifFreeMapObject);
  if (!map) return false;
  for (int i = 0; i < (1 << bits); ++i) {
    const QRgb c =
        i < static_cast<int>(indexed.Palette.size()) ? indexed.Palette[i] : qRgb(0, 0, 0);
    map->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                      static_cast<GifByteType>(qBlue(c))};
  }

  int err = 0;
  std::unique_ptr<GifFileType, TGifCloser> gif(EGifOpenFileName(path.c_str(), false, &err));
  if (!gif) return false;
  EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), w, h, bits, 0, map.get()) != GIF_OK) return false;
  if (frames.size() > 1 && !PutLoopExtension(gif.get())) return false;

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = frames.size() > 1 ? delayCs : 0;
  gcb.TransparentColor = indexed.Transparent < 0 ? NO_TRANSPARENT_COLOR : indexed.Transparent;
  GifByteType ext[4];
  const auto extLen = static_cast<int>(EGifGCBToExtension(&gcb, ext));
  for (std::size_t f = 0; f < frames.size(); ++f) {
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, extLen, ext) != GIF_OK ||
        EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) != GIF_OK)
      return false;
    for (int y = 0; y < h; ++y) {
      GifPixelType* line = indexed.Pixels.data() + (f * h + y) * static_cast<std::size_t>(w);
      if (EGifPutLine(gif.get(), line, w) != GIF_OK) return false;
    }
  }
  GifFileType* raw = gif.release();
  return EGifCloseFile(raw, &err) == GIF_OK;
}
