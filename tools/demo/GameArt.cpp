#include "tools/demo/GameArt.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <cmath>
#include <numbers>

#include "tools/demo/Drawing.h"
#include "tools/demo/Palette.h"

namespace {

struct TColours {
  QColor Light, Main, Dark, Accent;
};

TColours ColoursOf(const TGameLook& game, bool alternate) {
  const int hue = (game.Id * 53 + (alternate ? 180 : 0)) % 360;
  return {QColor::fromHsv(hue, 70, 255), QColor::fromHsv(hue, 190, 225),
          QColor::fromHsv(hue, 220, 100), QColor::fromHsv((hue + 170) % 360, 210, 250)};
}

// Sky, distant hills and ground of a game scene; `shift` scrolls the hills.
void Scene(QPainter& p, const QRectF& r, const TColours& c, qreal shift) {
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0, c.Dark);
  sky.setColorAt(0.7, c.Main);
  sky.setColorAt(1, c.Light);
  p.fillRect(r, sky);
  const qreal ground = r.bottom() - r.height() * 0.2;
  QPainterPath hills;
  hills.moveTo(r.left(), ground);
  for (qreal x = r.left(); x <= r.right() + 1; x += 2)
    hills.lineTo(x,
                 ground - r.height() * 0.08 *
                              (1 + std::sin((x + shift) * 2 * std::numbers::pi / r.width() * 2)));
  hills.lineTo(r.right(), ground);
  hills.closeSubpath();
  p.fillPath(hills, c.Dark.lighter(130));
  p.fillRect(QRectF(r.left(), ground, r.width(), r.bottom() - ground), c.Dark);
  p.setPen(Qt::NoPen);
  p.setBrush(c.Dark.lighter(170));
  const qreal tile = r.width() / 8;
  for (qreal x = r.left() - std::fmod(shift * 2, tile); x < r.right(); x += tile)
    p.drawRect(QRectF(x, ground + 3, tile / 2, 3));
}

// A bar across the top of a screen with the score and level.
void Hud(QPainter& p, const QRectF& r, int score, int level) {
  const QRectF bar(r.left(), r.top(), r.width(), 14);
  p.fillRect(bar, QColor(0, 0, 0, 140));
  const QFont f = UiFont(9);
  Caption(p, bar.adjusted(4, 0, -4, 0), QString("Очки %1").arg(score), f, Qt::white, {},
          Qt::AlignLeft | Qt::AlignVCenter);
  Caption(p, bar.adjusted(4, 0, -4, 0), QString("Ур. %1").arg(level), f, palette::kYellow, {},
          Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

QImage CardPicture(const TGameLook& game, bool alternate) {
  const TColours c = ColoursOf(game, alternate);
  QImage img = Canvas(82, 82);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, 82, 82);
  g.setColorAt(0, c.Light);
  g.setColorAt(1, c.Main.darker(130));
  p.fillRect(img.rect(), g);
  QRadialGradient glow(QPointF(41, 34), 34);
  glow.setColorAt(0, QColor(255, 255, 255, 170));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(41, 34), 34, 34);
  GenreGlyph(p, game.Genre, QRectF(17, 8, 48, 48), c.Accent, palette::kYellow);
  p.fillRect(QRectF(0, 62, 82, 20), QColor(0, 0, 0, 150));
  // The title's first word; a hyphenated one ("Раскраска-малышка") is cut at its hyphen, as
  // it does not fit the picture's width even at the smallest size.
  const QString word = game.Title.section(QRegularExpression("[ -]"), 0, 0);
  Caption(p, QRectF(3, 62, 76, 20), word, UiFont(11), Qt::white);
  p.setPen(QPen(c.Dark, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 81, 81));
  return img;
}

QImage Screenshot(const TGameLook& game, int number) {
  const TColours c = ColoursOf(game, false);
  QImage img = Canvas(128, 128);
  QPainter p(&img);
  Smooth(p);
  const QRectF screen(0, 0, 128, 128);
  Scene(p, screen, c, number * 23.0);
  // Coins in an arc and the hero, placed differently on every screenshot.
  for (int i = 0; i < 5; ++i) {
    const qreal x = 18 + i * 22, y = 46 + std::abs(i - 2) * 7 + (number % 2) * 10;
    p.setBrush(palette::kYellow);
    p.setPen(QPen(palette::kDeepOrange, 1));
    p.drawEllipse(QPointF(x, y), 4, 4);
  }
  const qreal hx = 14 + (number * 29) % 70, hy = 60 + (number * 13) % 20;
  GenreGlyph(p, game.Genre, QRectF(hx, hy, 36, 36), c.Accent, palette::kYellow);
  Hud(p, screen, number * 1250 + game.Id * 10, number);
  return img;
}

std::vector<QImage> ClipFrames(const TGameLook& game) {
  constexpr int kFrames = 16;
  const TColours c = ColoursOf(game, false);
  const bool large = game.Id % 2 == 1;
  const int w = large ? 176 : 128, h = large ? 208 : 160;
  std::vector<QImage> frames;
  for (int f = 0; f < kFrames; ++f) {
    // Every motion below repeats after kFrames frames, so the loop has no seam.
    const qreal phase = 2 * std::numbers::pi * f / kFrames;
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Smooth(p);
    const QRectF screen(0, 0, w, h - 18);
    Scene(p, screen, c, f * w / 4.0 / kFrames * 4);
    for (int i = 0; i < 4; ++i) {
      const qreal x = std::fmod(i * w / 4.0 + w - f * (w / 4.0) / (kFrames / 4.0), w);
      Star(p, QPointF(x, h * 0.22 + (i % 2) * 14), 5, palette::kYellow);
    }
    const qreal size = w * 0.3;
    const QPointF at(w / 2.0 + std::sin(phase) * w * 0.22 - size / 2,
                     h * 0.42 - std::abs(std::sin(phase)) * h * 0.14 - size / 2);
    GenreGlyph(p, game.Genre, QRectF(at, QSizeF(size, size)), c.Accent, palette::kYellow);
    Hud(p, screen, 100 + f * 10, 1);
    const QRectF bottom(0, h - 18, w, 18);
    p.fillRect(bottom, palette::kDarkMaroon);
    Caption(p, bottom.adjusted(4, 0, -4, 0), "ДЕМО · " + game.Title, UiFont(10),
            palette::kPaleCream, {}, Qt::AlignLeft | Qt::AlignVCenter);
    frames.push_back(std::move(img));
  }
  return frames;
}
