/*
 * Draws every Icons picture with QPainter on a 24-unit grid and wraps it in a QIcon holding a 1x
 * and a 2x pixmap. drawIcon owns the pixmap set-up and scaling; each Icons method only supplies a
 * painting lambda that captures its colour, and the eye pair shares drawEye so that eyeOff is the
 * same eye with a stroke over it. Nothing is cached: each call paints new pixmaps.
 */
#include "ui/common/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "ui/common/theme.h"

namespace kelvora {
namespace {

// Paints on a 24x24 design grid, rendered at twice the pixel size for sharp scaling.
QIcon drawIcon(int size, const std::function<void(QPainter&)>& paint) {
  QIcon icon;
  // QIcon picks between the two pixmaps by the size asked for, so high-density screens get the 2x
  // one.
  for (int scale : {1, 2}) {
    QPixmap pixmap(size * scale, size * scale);
    // Filled first because a new QPixmap's content is undefined and the pictures cover only part
    // of the grid.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto the pixmap: for size 64 at scale 2 the pixmap is 128 px and one
    // grid unit is 128 / 24, about 5.33 px.
    p.scale(size * scale / 24.0, size * scale / 24.0);
    paint(p);
    // Painting on the pixmap is finished before it is handed to the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// An almond outline from two quadratic curves between (2,12) and (22,12), with control points at y
// 2 and 22, plus a filled pupil of radius 3.2 at the centre. It leaves the pen off and the brush
// set to `color`.
void drawEye(QPainter& p, const QColor& color) {
  QPainterPath outline;
  outline.moveTo(2, 12);
  outline.quadTo(12, 2, 22, 12);
  outline.quadTo(12, 22, 2, 12);
  p.setPen(QPen(color, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(outline);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
}

}  // namespace

// Unlike the others this takes a pixel size and always paints amber with a white mark: a triangle
// from (12,2) down to a base at y 21.5, a rounded bar from y 8 to 16 and a dot centred at y 18.6.
QIcon Icons::warning(int size) {
  return drawIcon(size, [](QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(12, 2);
    triangle.lineTo(23, 21.5);
    triangle.lineTo(1, 21.5);
    triangle.closeSubpath();
    // Stroking in the fill colour with round joins rounds off the triangle's corners.
    p.setPen(QPen(QColor::fromRgba(Theme::kWarningAmber), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor::fromRgba(Theme::kWarningAmber));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10.8, 8, 2.4, 8), 1.2, 1.2);
    p.drawEllipse(QPointF(12, 18.6), 1.4, 1.4);
  });
}

QIcon Icons::clean(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    // Handle from the top right down to the head, then the bristles fanning out at the bottom left.
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 2), QPointF(12.5, 11));
    QPainterPath head;
    head.moveTo(10, 9.5);
    head.lineTo(15, 13.5);
    head.lineTo(13.5, 15.5);
    head.lineTo(8.5, 11.5);
    head.closeSubpath();
    // Head and bristles share the edge from (8.5,11.5) to (13.5,15.5), so they meet without a gap.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
    QPainterPath bristles;
    bristles.moveTo(8.5, 11.5);
    bristles.lineTo(13.5, 15.5);
    bristles.lineTo(10, 22);
    bristles.lineTo(2, 16);
    bristles.closeSubpath();
    p.drawPath(bristles);
    // Two white strokes across the filled bristles split them into tufts.
    p.setPen(QPen(Qt::white, 0.9));
    p.drawLine(QPointF(11.6, 15.2), QPointF(8.6, 20.2));
    p.drawLine(QPointF(9.6, 13.6), QPointF(5.2, 18.2));
  });
}

QIcon Icons::eye(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) { drawEye(p, color); });
}

QIcon Icons::eyeOff(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    drawEye(p, color);
    // drawEye left the pen off, so it is set again before the slash from (4,3) to (20,21) crosses
    // the whole eye.
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 3), QPointF(20, 21));
  });
}

QIcon Icons::plus(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
  });
}

QIcon Icons::back(const QColor& color) {
  // All three strokes start at (4.5,12), the arrow's tip on the left.
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(4.5, 12), QPointF(20, 12));
    p.drawLine(QPointF(4.5, 12), QPointF(11, 5.5));
    p.drawLine(QPointF(4.5, 12), QPointF(11, 18.5));
  });
}

QIcon Icons::menu(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (double y : {6.0, 12.0, 18.0}) p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
  });
}

QIcon Icons::edit(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    QPainterPath pencil;
    pencil.moveTo(3, 21);
    pencil.lineTo(4, 16.5);
    pencil.lineTo(16, 4.5);
    pencil.lineTo(19.5, 8);
    pencil.lineTo(7.5, 20);
    pencil.closeSubpath();
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pencil);
    p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
  });
}

QIcon Icons::trash(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
    p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
    QPainterPath bin;
    bin.moveTo(6, 6.5);
    bin.lineTo(7, 20.5);
    bin.lineTo(17, 20.5);
    bin.lineTo(18, 6.5);
    p.drawPath(bin);
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
  });
}

QIcon Icons::close(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
  });
}

QIcon Icons::print(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The paper waiting at the top, the body, and the printed sheet below it.
    p.drawRect(QRectF(7, 3, 10, 5));
    p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
    // The white fill hides the part of the body behind the sheet, so the sheet reads as lying in
    // front.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 13, 10, 8));
    p.drawLine(QPointF(9.5, 16), QPointF(14.5, 16));
    p.drawLine(QPointF(9.5, 18.5), QPointF(14.5, 18.5));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(18, 11), 1, 1);
  });
}

QIcon Icons::search(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Lens centred at (10,10) with radius 6; the handle starts at (14.5,14.5), about 6.4 from the
    // centre, just outside the ring.
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
  });
}

QIcon Icons::delivery(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Two wheels, the scooter's floor and stem, the box behind the rider and the rider's head.
    p.drawEllipse(QPointF(5.5, 17.5), 2.6, 2.6);
    p.drawEllipse(QPointF(18.5, 17.5), 2.6, 2.6);
    p.drawLine(QPointF(8, 17.5), QPointF(16, 17.5));
    p.drawLine(QPointF(16, 17.5), QPointF(18, 9));
    p.drawLine(QPointF(18, 9), QPointF(20.5, 9));
    p.drawRect(QRectF(3, 9, 6, 5));
    p.drawLine(QPointF(11, 15), QPointF(13, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(13.5, 6), 2, 2);
  });
}

QIcon Icons::contact(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
    p.drawEllipse(QPointF(8, 10.5), 2.2, 2.2);
    // drawArc takes angles in sixteenths of a degree: start 0 with span 180*16 draws the upper
    // half of the ellipse, as shoulders under the head.
    p.drawArc(QRectF(4.5, 13, 7, 5), 0, 180 * 16);
    p.drawLine(QPointF(13.5, 10), QPointF(19, 10));
    p.drawLine(QPointF(13.5, 14), QPointF(19, 14));
  });
}

QIcon Icons::table(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(3, 8), QPointF(21, 8));
    p.drawLine(QPointF(6, 8), QPointF(6, 20));
    p.drawLine(QPointF(18, 8), QPointF(18, 20));
    p.drawLine(QPointF(6, 13), QPointF(18, 13));
  });
}

QIcon Icons::webhook(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(12, 6), QPointF(6, 17));
    p.drawLine(QPointF(6, 17), QPointF(18, 17));
    p.drawLine(QPointF(18, 17), QPointF(12, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Dots of radius 3 sit on the triangle's corners, covering the line ends.
    for (const QPointF& c : {QPointF(12, 6), QPointF(6, 17), QPointF(18, 17)}) p.drawEllipse(c, 3, 3);
  });
}

QIcon Icons::hourglass(const QColor& color) {
  return drawIcon(24, [color](QPainter& p) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(6, 3), QPointF(18, 3));
    p.drawLine(QPointF(6, 21), QPointF(18, 21));
    QPainterPath glass;
    glass.moveTo(7, 3);
    // Two mirrored cubic sides pinch to a neck from x 11 to 13 at y 12; the moveTo between them
    // keeps the sides unjoined.
    glass.cubicTo(7, 9, 11, 10, 11, 12);
    glass.cubicTo(11, 14, 7, 15, 7, 21);
    glass.moveTo(17, 3);
    glass.cubicTo(17, 9, 13, 10, 13, 12);
    glass.cubicTo(13, 14, 17, 15, 17, 21);
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Sand fills only the lower bulb: a triangle from the base at y 20 up to a point at y 16.
    QPainterPath sand;
    sand.moveTo(8.5, 20);
    sand.lineTo(15.5, 20);
    sand.lineTo(12, 16);
    sand.closeSubpath();
    p.drawPath(sand);
  });
}

}  // namespace kelvora
