/*
 * A checkable button drawn by the static paintSwitch, which painted lists can also call with their
 * own rectangle.
 */
#include "ui/common/switch_button.h"

#include <QPainter>

#include "ui/common/theme.h"

namespace kelvora {

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(64, Theme::kMinTouchSize);
}

QSize Switch::sizeHint() const {
  return {64, Theme::kMinTouchSize};
}

void Switch::paintSwitch(QPainter& p, const QRectF& area, bool on) {
  // save and restore keep the caller's painter state for lists that paint with one shared painter.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Inset 6 on each side, 24 tall and centred vertically: in a 64-wide area the track spans x 6 to
  // 58.
  const QRectF track(area.left() + 6, area.center().y() - 12, area.width() - 12, 24);
  p.setPen(Qt::NoPen);
  p.setBrush(on ? Theme::primary().lighter(160) : QColor(0xBD, 0xBD, 0xBD));
  p.drawRoundedRect(track, 12, 12);
  // The knob centre sits 14 from the track's end, so its radius-13 circle stays 1 inside that end.
  const double x = on ? track.right() - 14 : track.left() + 14;
  p.setBrush(on ? Theme::primary() : QColor(0xFA, 0xFA, 0xFA));
  p.setPen(QPen(QColor(0, 0, 0, 40), 1));
  p.drawEllipse(QPointF(x, track.center().y()), 13, 13);
  p.restore();
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintSwitch(p, QRectF(rect()), isChecked());
}

}  // namespace kelvora
