// Drawing helpers shared by the stock pictures and the game pictures.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

// A transparent picture with antialiased painting ahead.
QImage Canvas(int w, int h);

// DejaVu Sans at a pixel size.
QFont UiFont(int pixelSize, bool bold = true, bool italic = false);

// A painter with antialiasing for shapes and text.
void Smooth(QPainter& p);

// A rounded rectangle filled with a top-to-bottom gradient and outlined with `edge` (none when
// transparent).
void RoundedGradient(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                     const QColor& bottom, const QColor& edge = Qt::transparent);

// A glossy button: gradient body, a light sheen over its upper half, a dark outline.
void GlossyButton(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                  const QColor& bottom);

// Text in `r`, shrunk until it fits its width, with a one-pixel shadow when `shadow` is not
// transparent.
void Caption(QPainter& p, const QRectF& r, const QString& text, QFont font, const QColor& color,
             const QColor& shadow = Qt::transparent, Qt::Alignment align = Qt::AlignCenter);

// A five-pointed star.
void Star(QPainter& p, const QPointF& centre, qreal outer, const QColor& fill);

// The symbol of a genre (ids of the demo catalogue; others repeat them) filling `box`.
void GenreGlyph(QPainter& p, int genre, const QRectF& box, const QColor& main,
                const QColor& accent);
