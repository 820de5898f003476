/*
 * Makes the title-bar pictures as icons: each public function hands a drawing lambda to drawn,
 * which paints it on a transparent 96-pixel square scaled by four. The shapes are therefore given
 * on a 24-unit grid, stroked in the requested colour with a round-capped pen and never filled.
 */
#include "ui/common/title_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <numbers>

namespace kelvora {

namespace {

QIcon drawn(const QColor& color, const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(96, 96);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(4, 4);  // drawn on a 24-unit grid
  // The pen width is scaled with the painter, so 2 grid units become 8 pixels.
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  draw(p);
  return QIcon(pixmap);
}

}  // namespace

QIcon TitleIcons::eventNote(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawRoundedRect(QRectF(4, 5, 16, 15), 2, 2);
    // The line at y 9 separates the header band from the body; the two short strokes above it are
    // the binding rings.
    p.drawLine(QPointF(4, 9), QPointF(20, 9));
    p.drawLine(QPointF(8, 3), QPointF(8, 6));
    p.drawLine(QPointF(16, 3), QPointF(16, 6));
    p.drawLine(QPointF(7, 13), QPointF(17, 13));
    p.drawLine(QPointF(7, 16.5), QPointF(13, 16.5));
  });
}

QIcon TitleIcons::home(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    QPainterPath roof;
    roof.moveTo(3, 11.5);
    roof.lineTo(12, 4);
    roof.lineTo(21, 11.5);
    p.drawPath(roof);
    p.drawPolyline(QPolygonF({QPointF(6, 10), QPointF(6, 20), QPointF(18, 20), QPointF(18, 10)}));
    p.drawRect(QRectF(10, 14, 4, 6));
  });
}

QIcon TitleIcons::settings(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    for (int i = 0; i < 8; ++i) {
      const double a = i * std::numbers::pi / 4;
      // Eight teeth at 45-degree steps, each running from the ring (radius 6.5) out to 9.5; for i
      // = 2, a = pi/2 and the tooth runs from (12, 18.5) to (12, 21.5).
      p.drawLine(QPointF(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a)),
                 QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)));
    }
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
  });
}

QIcon TitleIcons::person(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawEllipse(QPointF(12, 8), 4, 4);
    QPainterPath body;
    body.moveTo(4, 20);
    // Both control points sit at height 13, bending the curve up into shoulders between the ends
    // at (4, 20) and (20, 20).
    body.cubicTo(4, 13, 20, 13, 20, 20);
    p.drawPath(body);
  });
}

QIcon TitleIcons::lock(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 8);
    // Starting at 180 degrees and sweeping -180 on the 8-unit square arcs over the top from (8, 8)
    // to (16, 8), giving the shackle its rounded top.
    shackle.arcTo(QRectF(8, 4, 8, 8), 180, -180);
    shackle.lineTo(16, 11);
    p.drawPath(shackle);
  });
}

}  // namespace kelvora
