#include "ui/screens/sync/sync_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <cmath>

#include "services/sync_handler.h"
#include "ui/common/theme.h"

namespace kelvora {

SyncButton::SyncButton(ServiceRegistry& services, QWidget* parent)
    : IconButton(
          syncIcon(Theme::primary()), [&services] { syncHandler(services); }, parent) {
  setToolTip(tr("Sync"));
}

QIcon SyncButton::syncIcon(const QColor& color) {
  constexpr int kSize = 96;  // drawn large, scaled down by the icon engine
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal stroke = kSize * 0.1;
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
  const QRectF circle(kSize * 0.2, kSize * 0.2, kSize * 0.6, kSize * 0.6);
  // Two arcs with a gap at the top right and bottom left, each ending in an arrow head.
  p.drawArc(circle, 30 * 16, 150 * 16);
  p.drawArc(circle, 210 * 16, 150 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const QPointF centre = circle.center();
  const qreal r = circle.width() / 2;
  auto head = [&](qreal degrees, qreal direction) {
    const qreal a = qDegreesToRadians(degrees);
    const QPointF tip(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a));
    // Tangent of the circle at the arc's end, pointing the way the arc turns.
    const QPointF along(-std::sin(a) * direction, -std::cos(a) * direction);
    const QPointF across(std::cos(a), -std::sin(a));
    const qreal len = kSize * 0.16;
    QPainterPath path;
    path.moveTo(tip + along * len * 0.6);
    path.lineTo(tip - along * len * 0.4 + across * len * 0.6);
    path.lineTo(tip - along * len * 0.4 - across * len * 0.6);
    path.closeSubpath();
    p.drawPath(path);
  };
  head(30, -1);
  head(210, -1);
  return QIcon(pixmap);
}

}  // namespace kelvora
