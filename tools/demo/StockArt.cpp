#include "tools/demo/StockArt.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/demo/Drawing.h"
#include "tools/demo/Palette.h"

using namespace palette;

namespace {

// Tabs of a strip as [left, right) pixel ranges; the tab row is 28 pixels high.
using TTabs = std::vector<std::pair<int, int>>;
constexpr int kStripHeight = 28;
const TTabs kLeftTabs = {{8, 97}, {104, 193}};                // genres, phones
const TTabs kRightTabs = {{8, 113}, {120, 225}, {232, 337}};  // help, contacts, games

// The tab's outline: rounded top corners, slightly flared at the foot; open at the bottom.
QPainterPath TabOutline(qreal left, qreal right, qreal top, qreal bottom) {
  const qreal r = 7;
  QPainterPath path;
  path.moveTo(left - 2, bottom);
  path.lineTo(left + 1, top + r);
  path.quadTo(left + 1, top, left + 1 + r, top);
  path.lineTo(right - 1 - r, top);
  path.quadTo(right - 1, top, right - 1, top + r);
  path.lineTo(right + 2, bottom);
  return path;
}

// Back tabs are darker and lower; the front tab is light, taller and open at its foot, so that it
// runs into what lies below the strip (`foot`: the menu column on the left, the pages on the
// right).
void DrawTabs(QPainter& p, const TTabs& tabs, int front, const QColor& foot) {
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    if (i == front) continue;
    QPainterPath tab = TabOutline(tabs[i].first, tabs[i].second, 5, kStripHeight);
    QPainterPath closed = tab;
    closed.closeSubpath();
    QLinearGradient g(0, 5, 0, kStripHeight);
    g.setColorAt(0, QColor(250, 190, 96));
    g.setColorAt(1, QColor(228, 144, 52));
    p.fillPath(closed, g);
    p.strokePath(closed, QPen(kEdge.darker(115), 1.1));
  }
  if (front < 0) return;
  QPainterPath tab = TabOutline(tabs[front].first, tabs[front].second, 1, kStripHeight + 1);
  QPainterPath closed = tab;
  closed.closeSubpath();
  QLinearGradient g(0, 1, 0, kStripHeight);
  g.setColorAt(0, QColor(255, 252, 236));
  g.setColorAt(1, foot);
  p.fillPath(closed, g);
  p.strokePath(tab, QPen(kEdge, 1.2));
}

QImage TabStrip(int width, const TTabs& tabs, int front, const QColor& foot) {
  QImage img = Canvas(width, kStripHeight);
  QPainter p(&img);
  Smooth(p);
  DrawTabs(p, tabs, front, foot);
  return img;
}

// Soft light circles, as out-of-focus lights.
void Bokeh(QPainter& p, const QRectF& area, int count, int seed) {
  p.setPen(Qt::NoPen);
  unsigned s = static_cast<unsigned>(seed);
  auto next = [&s] { return (s = s * 1103515245u + 12345u) >> 16 & 0x7FFF; };
  for (int i = 0; i < count; ++i) {
    const qreal x = area.left() + next() % static_cast<int>(area.width());
    const qreal y = area.top() + next() % static_cast<int>(area.height());
    const qreal r = 6 + next() % 28;
    QRadialGradient g(QPointF(x, y), r);
    g.setColorAt(0, QColor(255, 255, 255, 70));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), r, r);
  }
}

// A phone of the kiosk's era: a rounded body, a screen with a game glyph, a keypad.
void Phone(QPainter& p, const QRectF& body, qreal angle, int genre, const QColor& screen) {
  p.save();
  p.translate(body.center());
  p.rotate(angle);
  const QRectF b(-body.width() / 2, -body.height() / 2, body.width(), body.height());
  RoundedGradient(p, b, b.width() * 0.22, QColor(90, 90, 100), QColor(30, 30, 36),
                  QColor(20, 20, 24));
  const QRectF s(b.left() + b.width() * 0.14, b.top() + b.height() * 0.14, b.width() * 0.72,
                 b.height() * 0.42);
  RoundedGradient(p, s, 3, screen.lighter(140), screen, QColor(10, 10, 10));
  GenreGlyph(p, genre,
             s.adjusted(s.width() * 0.2, s.height() * 0.15, -s.width() * 0.2, -s.height() * 0.15),
             kYellow, kRed);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 200, 210));
  const qreal key = b.width() * 0.14;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      p.drawRoundedRect(QRectF(b.left() + b.width() * (0.16 + c * 0.25),
                               b.top() + b.height() * (0.63 + r * 0.1), key, key * 0.6),
                        2, 2);
  p.restore();
}

QImage Background() {
  QImage img = Canvas(1024, 712);
  QPainter p(&img);
  Smooth(p);
  p.translate(-2, 0);  // the picture lies at x 2 of the window: draw in window coordinates
  p.fillRect(QRectF(0, 0, 1030, 712), kCream);

  // Header: warm gradient, lights, phones, the kiosk's title, and a wave into the panel.
  const QRectF header(0, 0, 1030, 106);
  QLinearGradient hg(header.topLeft(), header.topRight());
  hg.setColorAt(0, kBrick);
  hg.setColorAt(0.45, kDeepOrange);
  hg.setColorAt(1, kAmber);
  p.fillRect(header, hg);
  QLinearGradient shade(0, 0, 0, 106);
  shade.setColorAt(0, QColor(0, 0, 0, 40));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(header, shade);
  Bokeh(p, header, 40, 7);
  for (auto [x, y, r] : {std::tuple{180.0, 22.0, 7.0},
                         {236.0, 70.0, 5.0},
                         {862.0, 22.0, 6.0},
                         {846.0, 78.0, 4.0},
                         {120.0, 80.0, 4.0}})
    Star(p, QPointF(x, y), r, QColor(255, 236, 120));
  Phone(p, QRectF(42, 10, 46, 86), -12, 1, QColor(40, 110, 160));
  Phone(p, QRectF(918, 8, 44, 82), 10, 3, QColor(60, 140, 70));
  Phone(p, QRectF(968, 24, 40, 74), 22, 7, QColor(120, 60, 150));

  Caption(p, QRectF(200, 14, 620, 40), "ИГРЫ ДЛЯ МОБИЛЬНЫХ ТЕЛЕФОНОВ", UiFont(30), Qt::white,
          QColor(110, 30, 20, 200));
  Caption(p, QRectF(200, 54, 620, 24), "выбирайте, загружайте, играйте!", UiFont(16, false, true),
          kLightCream, QColor(110, 30, 20, 150));

  QPainterPath wave;
  wave.moveTo(0, 98);
  for (int x = 0; x <= 1030; x += 10) wave.lineTo(x, 99 + 3 * std::sin(x / 60.0));
  wave.lineTo(1030, 712);
  wave.lineTo(0, 712);
  wave.closeSubpath();
  p.fillPath(wave, kCream);
  QPainterPath crest;
  crest.moveTo(0, 99);
  for (int x = 0; x <= 1030; x += 10) crest.lineTo(x, 99 + 3 * std::sin(x / 60.0));
  p.strokePath(crest, QPen(kMaroon, 2));

  // The tab strips as the first show finds them (genres and games in front), the menu column
  // under the left strip, a glow behind the brand picture.
  p.save();
  p.translate(0, 109);
  DrawTabs(p, kLeftTabs, 0, kOrange);
  p.translate(664, 0);
  DrawTabs(p, kRightTabs, 2, kCream);
  p.restore();
  QPainterPath column;
  column.moveTo(1, 137);
  column.lineTo(196, 137);
  column.lineTo(196, 588);
  column.quadTo(196, 600, 184, 600);
  column.lineTo(13, 600);
  column.quadTo(1, 600, 1, 588);
  column.closeSubpath();
  p.fillPath(column, kOrange);
  p.strokePath(column, QPen(kEdge, 1.2));
  QRadialGradient glow(QPointF(101, 650), 110);
  glow.setColorAt(0, QColor(255, 252, 236));
  glow.setColorAt(1, QColor(255, 252, 236, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(101, 650), 110, 70);

  // A thin rule above the footer notice, clear of its text (the notice's top is at 695).
  QLinearGradient rule(216, 0, 1010, 0);
  rule.setColorAt(0, QColor(214, 130, 40, 0));
  rule.setColorAt(0.5, QColor(214, 130, 40, 200));
  rule.setColorAt(1, QColor(214, 130, 40, 0));
  p.fillRect(QRectF(216, 691, 794, 1), rule);
  return img;
}

QImage MenuColumn() {
  QImage img = Canvas(193, 450);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, 0, 450);
  g.setColorAt(0, QColor(255, 210, 130));
  g.setColorAt(0.3, kOrange);
  g.setColorAt(1, QColor(250, 182, 86));
  p.fillRect(img.rect(), g);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 248, 222, 150));
  for (int y = 14; y < 450; y += 12) p.drawEllipse(QPointF(22, y), 1.3, 1.3);
  // A faint phone and stars low in the column, where the menu seldom reaches.
  p.setOpacity(0.22);
  Phone(p, QRectF(112, 318, 56, 104), 14, 1, QColor(255, 255, 255));
  Star(p, QPointF(62, 350), 12, Qt::white);
  Star(p, QPointF(44, 400), 7, Qt::white);
  p.setOpacity(1);
  p.fillRect(QRectF(192, 0, 1, 450), QColor(214, 130, 40, 140));
  return img;
}

QImage MenuButton(bool selected) {
  QImage img = Canvas(109, 21);
  QPainter p(&img);
  Smooth(p);
  const QRectF r(0.5, 0.5, 108, 20);
  if (selected)
    RoundedGradient(p, r, 10, QColor(206, 78, 40), QColor(118, 30, 20), kDarkMaroon);
  else
    RoundedGradient(p, r, 10, QColor(255, 251, 236), QColor(255, 220, 146), kEdge);
  QRadialGradient dot(QPointF(9, 9), 5);
  dot.setColorAt(0, selected ? QColor(255, 255, 200) : QColor(255, 200, 140));
  dot.setColorAt(1, selected ? kYellow : kDeepOrange);
  p.setBrush(dot);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(10, 10.5), 4, 4);
  return img;
}

QImage OpenMaker() {
  QImage img = Canvas(175, 30);
  QPainter p(&img);
  Smooth(p);
  QPainterPath shape;
  shape.moveTo(0.5, 30);
  shape.lineTo(0.5, 8.5);
  shape.quadTo(0.5, 0.5, 8.5, 0.5);
  shape.lineTo(166.5, 0.5);
  shape.quadTo(174.5, 0.5, 174.5, 8.5);
  shape.lineTo(174.5, 30);
  QPainterPath closed = shape;
  closed.closeSubpath();
  QLinearGradient g(0, 0, 0, 30);
  g.setColorAt(0, QColor(248, 172, 66));
  g.setColorAt(1, kPaleCream);
  p.fillPath(closed, g);
  p.strokePath(shape, QPen(kEdge, 1.2));
  // A small phone at the left and an open arrow at the right.
  RoundedGradient(p, QRectF(16, 5, 12, 21), 3, QColor(120, 40, 30), kDarkMaroon);
  p.fillRect(QRectF(18.5, 8, 7, 7), kPaleCream);
  p.setBrush(kMaroon);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(157, 12), QPointF(167, 12), QPointF(162, 18)}));
  return img;
}

QImage CardBase() {
  QImage img = Canvas(380, 102);
  QPainter p(&img);
  Smooth(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 60, 10, 45));
  p.drawRoundedRect(QRectF(2, 2.5, 377.5, 99), 12, 12);
  const QRectF card(0.75, 0.75, 376.5, 98);
  QLinearGradient g(card.topLeft(), card.bottomLeft());
  g.setColorAt(0, kLightCream);
  g.setColorAt(0.24, kCream);  // the description box below is of this colour
  g.setColorAt(1, kCream);
  p.setBrush(g);
  p.setPen(QPen(kEdge, 1.5));
  p.drawRoundedRect(card, 12, 12);
  // The buttons' side, a shade warmer, and the picture's frame.
  QPainterPath side;
  side.addRoundedRect(card.adjusted(1, 1, -1, -1), 11, 11);
  QPainterPath right;
  right.addRect(QRectF(292, 0, 90, 102));
  QLinearGradient sg(292, 0, 380, 0);
  sg.setColorAt(0, QColor(255, 224, 150));
  sg.setColorAt(1, QColor(255, 214, 128));
  p.fillPath(side.intersected(right), sg);
  p.fillRect(QRectF(291.5, 10, 1, 80), QColor(214, 130, 40, 150));
  RoundedGradient(p, QRectF(6.5, 6.5, 89, 89), 6, Qt::white, QColor(255, 246, 222), kEdge);
  return img;
}

enum class TButtonIcon { None, Play, Back };

// An 82 x 39 button: the body leaves three transparent pixels on each side, so that buttons
// placed closer than their size (the card's two overlap by four pixels) do not cover each other.
QImage Button(const QString& text, const QColor& top, const QColor& bottom,
              TButtonIcon icon = TButtonIcon::None) {
  QImage img = Canvas(82, 39);
  QPainter p(&img);
  Smooth(p);
  const QRectF body(3.5, 3.5, 75, 31);
  GlossyButton(p, body, 9, top, bottom);
  QRectF textBox = body.adjusted(5, 0, -5, 0);
  if (icon != TButtonIcon::None) {
    const qreal cy = body.center().y();
    QPolygonF tri = icon == TButtonIcon::Play
                        ? QPolygonF({QPointF(12, cy - 6), QPointF(21, cy), QPointF(12, cy + 6)})
                        : QPolygonF({QPointF(21, cy - 6), QPointF(12, cy), QPointF(21, cy + 6)});
    p.setBrush(QColor(0, 0, 0, 80));
    p.setPen(Qt::NoPen);
    p.drawPolygon(tri.translated(0, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
    textBox.setLeft(24);
  }
  Caption(p, textBox, text, UiFont(12), Qt::white, QColor(60, 20, 10, 170));
  return img;
}

// The brand's mark: a round badge with the initial.
void BrandMark(QPainter& p, const QPointF& c, qreal r) {
  QRadialGradient g(c - QPointF(r * 0.3, r * 0.4), r * 1.3);
  g.setColorAt(0, QColor(255, 244, 160));
  g.setColorAt(0.6, kYellow);
  g.setColorAt(1, kDeepOrange);
  p.setBrush(g);
  p.setPen(QPen(kDarkMaroon, std::max<qreal>(1.2, r / 12)));
  p.drawEllipse(c, r, r);
  Caption(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), "G", UiFont(static_cast<int>(r * 1.35)),
          kMaroon);
}

QImage Brand() {
  QImage img = Canvas(112, 81);
  QPainter p(&img);
  Smooth(p);
  const QRectF badge(1.5, 1.5, 109, 66);
  RoundedGradient(p, badge, 12, QColor(156, 44, 30), QColor(78, 20, 14), kDarkMaroon);
  Bokeh(p, badge.adjusted(8, 8, -8, -8), 6, 3);
  BrandMark(p, QPointF(21, 25), 14);
  Caption(p, QRectF(38, 12, 70, 26), "Glimvex", UiFont(17), Qt::white, QColor(0, 0, 0, 140),
          Qt::AlignLeft | Qt::AlignVCenter);
  Caption(p, QRectF(4, 42, 104, 18), "мобильный контент", UiFont(11, false), kPaleCream, {},
          Qt::AlignCenter);
  return img;
}

// A garland along the top, the only part of the picture the window shows.
QImage Decoration() {
  QImage img = Canvas(105, 105);
  QPainter p(&img);
  Smooth(p);
  QPainterPath string;
  string.moveTo(3, 6);
  string.quadTo(52.5, 30, 102, 6);
  p.strokePath(string, QPen(kMaroon, 1.3));
  const QColor colours[] = {kRed, kYellow, kGreen, kAmber, QColor(70, 130, 200), kRed};
  for (int i = 0; i < 6; ++i) {
    const qreal t = (i + 0.5) / 6;
    const QPointF at = string.pointAtPercent(t);
    p.setPen(QPen(kMaroon, 1));
    p.drawLine(at, at + QPointF(0, 5));
    if (i % 2 == 0) {
      Star(p, at + QPointF(0, 12), 7, colours[i]);
    } else {
      QRadialGradient g(at + QPointF(-2, 9), 8);
      g.setColorAt(0, colours[i].lighter(160));
      g.setColorAt(1, colours[i]);
      p.setBrush(g);
      p.setPen(QPen(colours[i].darker(150), 1));
      p.drawEllipse(at + QPointF(0, 11), 5.5, 5.5);
    }
  }
  return img;
}

QImage Splash() {
  QImage img = Canvas(598, 398);
  QPainter p(&img);
  Smooth(p);
  QRadialGradient bg(QPointF(299, 150), 380);
  bg.setColorAt(0, QColor(200, 70, 36));
  bg.setColorAt(0.55, kMaroon);
  bg.setColorAt(1, QColor(50, 12, 8));
  p.fillRect(img.rect(), bg);
  Bokeh(p, QRectF(0, 0, 598, 340), 60, 11);
  for (auto [x, y, r] : {std::tuple{80.0, 60.0, 9.0},
                         {520.0, 80.0, 11.0},
                         {40.0, 200.0, 6.0},
                         {560.0, 196.0, 7.0},
                         {300.0, 30.0, 5.0}})
    Star(p, QPointF(x, y), r, QColor(255, 230, 110));
  BrandMark(p, QPointF(299, 100), 52);
  Caption(p, QRectF(0, 160, 598, 70), "Glimvex", UiFont(60), Qt::white, QColor(0, 0, 0, 150));
  Caption(p, QRectF(20, 230, 558, 30), "игры, мелодии и картинки для вашего телефона",
          UiFont(20, false), kPaleCream, QColor(0, 0, 0, 120));

  const QString items[] = {"★ Игры", "♪ Мелодии", "☺ Картинки"};
  for (int i = 0; i < 3; ++i) {
    const QRectF pill(64 + i * 164, 280, 140, 36);
    GlossyButton(p, pill, 18, kLightCream, kAmber);
    Caption(p, pill, items[i], UiFont(17), kMaroon);
  }
  p.fillRect(QRectF(0, 350, 598, 48), QColor(0, 0, 0, 90));
  p.fillRect(QRectF(0, 350, 598, 1), QColor(255, 222, 60, 160));
  Caption(p, QRectF(0, 350, 598, 48), "Нажмите, чтобы перейти на сайт Glimvex", UiFont(17), kYellow,
          QColor(0, 0, 0, 160));
  return img;
}

QImage Icon() {
  QImage img = Canvas(64, 64);
  QPainter p(&img);
  Smooth(p);
  RoundedGradient(p, QRectF(2, 2, 60, 60), 14, kAmber, kBrick, kMaroon);
  Phone(p, QRectF(19, 8, 26, 48), 0, 1, QColor(40, 110, 160));
  return img;
}

// What the clip window shows before a clip is loaded into it.
QImage ClipPlaceholder() {
  QImage img = Canvas(176, 208);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, 0, 208);
  g.setColorAt(0, QColor(70, 22, 16));
  g.setColorAt(1, QColor(24, 8, 6));
  p.fillRect(img.rect(), g);
  p.setBrush(QColor(255, 248, 222, 60));
  p.setPen(QPen(kPaleCream, 2));
  p.drawEllipse(QPointF(88, 92), 32, 32);
  p.setBrush(kPaleCream);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(78, 76), QPointF(104, 92), QPointF(78, 108)}));
  Caption(p, QRectF(0, 150, 176, 24), "Демо-ролик", UiFont(15), kPaleCream);
  return img;
}

}  // namespace

std::vector<TStockPicture> DrawStockPictures() {
  return {
      {"background.png", Background()},
      {"menuColumn.png", MenuColumn()},
      {"imGenre.png", TabStrip(195, kLeftTabs, 0, kOrange)},
      {"imTel.png", TabStrip(195, kLeftTabs, 1, kOrange)},
      {"imHelpBar.png", TabStrip(341, kRightTabs, 0, kCream)},
      {"imContactBar.png", TabStrip(341, kRightTabs, 1, kCream)},
      {"imGameBar.png", TabStrip(341, kRightTabs, 2, kCream)},
      {"imButton.png", MenuButton(false)},
      {"imSelButton.png", MenuButton(true)},
      {"imSelFirm.png", OpenMaker()},
      {"imBase.png", CardBase()},
      {"imBuy.png", Button("КУПИТЬ", kRed, kDarkRed)},
      {"imDetail.png", Button("ОБ ИГРЕ", QColor(250, 180, 64), QColor(204, 110, 20))},
      {"imResiveGame.png", Button("ПОЛУЧИТЬ", kGreen, kDarkGreen)},
      {"btnRolic.png", Button("РОЛИК", QColor(168, 62, 46), QColor(92, 24, 16), TButtonIcon::Play)},
      {"btnBack.png",
       Button("Назад", QColor(250, 180, 64), QColor(204, 110, 20), TButtonIcon::Back)},
      {"brand.png", Brand()},
      {"decoration.png", Decoration()},
      {"splash.png", Splash()},
      {"icon.png", Icon()},
      {"clipPlaceholder.png", ClipPlaceholder()},
  };
}

QString StockQrc(const std::vector<TStockPicture>& pictures) {
  QString qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/stock\">\n";
  for (const TStockPicture& picture : pictures) qrc += "    <file>" + picture.Name + "</file>\n";
  qrc += "  </qresource>\n</RCC>\n";
  return qrc;
}
