#include "tools/demo/Drawing.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

QImage Canvas(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QFont UiFont(int pixelSize, bool bold, bool italic) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  f.setItalic(italic);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferVerticalHinting);
  return f;
}

void Smooth(QPainter& p) {
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
}

void RoundedGradient(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                     const QColor& bottom, const QColor& edge) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setBrush(g);
  if (edge.alpha() == 0)
    p.setPen(Qt::NoPen);
  else
    p.setPen(QPen(edge, 1.2));
  p.drawRoundedRect(r, radius, radius);
}

void GlossyButton(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                  const QColor& bottom) {
  // A soft shadow one pixel down, the body, then the sheen clipped to the body.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRoundedRect(r.translated(0, 1.5), radius, radius);
  RoundedGradient(p, r, radius, top, bottom, bottom.darker(140));
  QPainterPath body;
  body.addRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
  QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.center().y()));
  sheen.setColorAt(0, QColor(255, 255, 255, 150));
  sheen.setColorAt(1, QColor(255, 255, 255, 25));
  QPainterPath upper;
  upper.addRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.48));
  p.setBrush(sheen);
  p.drawPath(body.intersected(upper));
}

void Caption(QPainter& p, const QRectF& r, const QString& text, QFont font, const QColor& color,
             const QColor& shadow, Qt::Alignment align) {
  while (font.pixelSize() > 7 && QFontMetricsF(font).horizontalAdvance(text) > r.width())
    font.setPixelSize(font.pixelSize() - 1);
  p.setFont(font);
  if (shadow.alpha() != 0) {
    p.setPen(shadow);
    p.drawText(r.translated(0, 1), align, text);
  }
  p.setPen(color);
  p.drawText(r, align, text);
}

void Star(QPainter& p, const QPointF& centre, qreal outer, const QColor& fill) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    const qreal radius = i % 2 == 0 ? outer : outer * 0.45;
    const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  p.setBrush(fill);
  p.setPen(QPen(fill.darker(150), std::max<qreal>(1.0, outer / 12)));
  p.drawPolygon(star);
}

namespace {

void Heart(QPainter& p, const QRectF& b, const QColor& fill) {
  QPainterPath path;
  const qreal w = b.width(), h = b.height(), x = b.left(), y = b.top();
  path.moveTo(x + w / 2, y + h);
  path.cubicTo(x - w * 0.1, y + h * 0.55, x + w * 0.05, y - h * 0.05, x + w / 2, y + h * 0.28);
  path.cubicTo(x + w * 0.95, y - h * 0.05, x + w * 1.1, y + h * 0.55, x + w / 2, y + h);
  p.setBrush(fill);
  p.setPen(QPen(fill.darker(150), 1));
  p.drawPath(path);
}

void Car(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const qreal w = b.width(), h = b.height();
  QPainterPath body;
  body.moveTo(b.left(), b.top() + h * 0.75);
  body.lineTo(b.left() + w * 0.05, b.top() + h * 0.5);
  body.lineTo(b.left() + w * 0.3, b.top() + h * 0.45);
  body.lineTo(b.left() + w * 0.42, b.top() + h * 0.22);
  body.lineTo(b.left() + w * 0.72, b.top() + h * 0.22);
  body.lineTo(b.left() + w * 0.85, b.top() + h * 0.45);
  body.lineTo(b.right(), b.top() + h * 0.52);
  body.lineTo(b.right(), b.top() + h * 0.75);
  body.closeSubpath();
  p.setBrush(main);
  p.setPen(QPen(main.darker(160), 1.2));
  p.drawPath(body);
  p.setBrush(accent.lighter(130));
  p.drawRect(QRectF(b.left() + w * 0.46, b.top() + h * 0.28, w * 0.22, h * 0.17));
  p.setBrush(QColor(40, 40, 40));
  for (qreal cx : {0.24, 0.76})
    p.drawEllipse(QPointF(b.left() + w * cx, b.top() + h * 0.76), w * 0.11, w * 0.11);
}

void Castle(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const qreal w = b.width(), h = b.height();
  QPainterPath wall;
  wall.addRect(QRectF(b.left() + w * 0.1, b.top() + h * 0.35, w * 0.8, h * 0.6));
  for (int i = 0; i < 4; ++i)
    wall.addRect(QRectF(b.left() + w * (0.1 + i * 0.23), b.top() + h * 0.22, w * 0.12, h * 0.14));
  p.setBrush(main);
  p.setPen(QPen(main.darker(160), 1.2));
  p.drawPath(wall.simplified());
  p.setBrush(accent.darker(170));
  p.drawRoundedRect(QRectF(b.left() + w * 0.4, b.top() + h * 0.62, w * 0.2, h * 0.33), w * 0.1,
                    w * 0.1);
  p.setPen(QPen(accent.darker(150), 1.2));
  p.drawLine(QPointF(b.center().x(), b.top() + h * 0.22), QPointF(b.center().x(), b.top()));
  p.setBrush(accent);
  p.drawPolygon(QPolygonF({QPointF(b.center().x(), b.top()),
                           QPointF(b.center().x() + w * 0.2, b.top() + h * 0.06),
                           QPointF(b.center().x(), b.top() + h * 0.12)}));
}

void Chest(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const qreal w = b.width(), h = b.height();
  const QRectF box(b.left() + w * 0.08, b.top() + h * 0.42, w * 0.84, h * 0.48);
  p.setPen(QPen(main.darker(170), 1.2));
  p.setBrush(main);
  p.drawRect(box);
  QPainterPath lid;
  lid.moveTo(box.topLeft());
  lid.cubicTo(box.left(), b.top() + h * 0.1, box.right(), b.top() + h * 0.1, box.right(),
              box.top());
  lid.closeSubpath();
  p.setBrush(main.lighter(115));
  p.drawPath(lid);
  p.setBrush(accent);
  p.drawRect(QRectF(box.left(), box.top() + h * 0.08, box.width(), h * 0.07));
  p.drawRect(QRectF(b.center().x() - w * 0.07, box.top() - h * 0.04, w * 0.14, h * 0.18));
}

void Target(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const QPointF c = b.center();
  const qreal r = std::min(b.width(), b.height()) / 2;
  for (int i = 0; i < 4; ++i) {
    p.setBrush(i % 2 == 0 ? main : QColor(Qt::white));
    p.setPen(QPen(main.darker(150), 1));
    p.drawEllipse(c, r * (1 - i * 0.24), r * (1 - i * 0.24));
  }
  p.setPen(QPen(accent, std::max<qreal>(1.5, r / 12)));
  p.drawLine(QPointF(c.x() - r * 1.05, c.y()), QPointF(c.x() + r * 1.05, c.y()));
  p.drawLine(QPointF(c.x(), c.y() - r * 1.05), QPointF(c.x(), c.y() + r * 1.05));
}

void Ball(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const QPointF c = b.center();
  const qreal r = std::min(b.width(), b.height()) / 2;
  QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
  g.setColorAt(0, main.lighter(150));
  g.setColorAt(1, main);
  p.setBrush(g);
  p.setPen(QPen(main.darker(160), 1.2));
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(accent, std::max<qreal>(1.2, r / 10)));
  p.drawArc(QRectF(c.x() - r * 1.6, c.y() - r, r * 1.2, r * 2), -60 * 16, 120 * 16);
  p.drawArc(QRectF(c.x() + r * 0.4, c.y() - r, r * 1.2, r * 2), 120 * 16, 120 * 16);
}

void Blocks(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const qreal s = std::min(b.width(), b.height()) / 2;
  const QPointF o(b.center().x() - s, b.center().y() - s);
  const QColor colours[] = {main, accent, accent.lighter(130), main.lighter(140)};
  for (int i = 0; i < 4; ++i) {
    const QRectF cell(o.x() + (i % 2) * s, o.y() + (i / 2) * s, s, s);
    RoundedGradient(p, cell.adjusted(1, 1, -1, -1), s * 0.18, colours[i].lighter(125), colours[i],
                    colours[i].darker(160));
  }
}

void Cards(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const qreal w = b.width() * 0.55, h = b.height() * 0.78;
  for (int i = 0; i < 2; ++i) {
    p.save();
    p.translate(b.center());
    p.rotate(i == 0 ? -14 : 10);
    const QRectF card(-w / 2 + (i == 0 ? -w * 0.18 : w * 0.18), -h / 2, w, h);
    RoundedGradient(p, card, w * 0.12, Qt::white, QColor(240, 236, 226), QColor(120, 110, 100));
    p.restore();
  }
  Heart(p, QRectF(b.center().x() - w * 0.08, b.center().y() - h * 0.18, w * 0.5, h * 0.4), main);
  // A small diamond in the front card's corner.
  const QPointF d(b.center().x() + w * 0.02, b.center().y() - h * 0.32);
  const qreal k = w * 0.07;
  p.setBrush(accent);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF(
      {d + QPointF(0, -k * 1.4), d + QPointF(k, 0), d + QPointF(0, k * 1.4), d + QPointF(-k, 0)}));
}

void Smiley(QPainter& p, const QRectF& b, const QColor& main, const QColor& accent) {
  const QPointF c = b.center();
  const qreal r = std::min(b.width(), b.height()) / 2;
  p.setPen(QPen(accent, std::max<qreal>(1.5, r / 9)));
  for (int i = 0; i < 12; ++i) {
    const qreal a = i * std::numbers::pi / 6;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.78,
               c + QPointF(std::cos(a), std::sin(a)) * r);
  }
  p.setBrush(main);
  p.setPen(QPen(main.darker(150), 1.2));
  p.drawEllipse(c, r * 0.68, r * 0.68);
  p.setBrush(QColor(60, 30, 20));
  p.setPen(Qt::NoPen);
  p.drawEllipse(c + QPointF(-r * 0.24, -r * 0.16), r * 0.08, r * 0.11);
  p.drawEllipse(c + QPointF(r * 0.24, -r * 0.16), r * 0.08, r * 0.11);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(60, 30, 20), std::max<qreal>(1.2, r / 12), Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(c.x() - r * 0.36, c.y() - r * 0.3, r * 0.72, r * 0.62), -20 * 16, -140 * 16);
}

}  // namespace

void GenreGlyph(QPainter& p, int genre, const QRectF& box, const QColor& main,
                const QColor& accent) {
  p.save();
  switch ((genre - 1) % 9) {
    case 0:
      Star(p, box.center(), std::min(box.width(), box.height()) / 2, main);
      break;
    case 1:
      Blocks(p, box, main, accent);
      break;
    case 2:
      Car(p, box, main, accent);
      break;
    case 3:
      Ball(p, box, main, accent);
      break;
    case 4:
      Castle(p, box, main, accent);
      break;
    case 5:
      Chest(p, box, main, accent);
      break;
    case 6:
      Target(p, box, main, accent);
      break;
    case 7:
      Cards(p, box, main, accent);
      break;
    default:
      Smiley(p, box, main, accent);
      break;
  }
  p.restore();
}
