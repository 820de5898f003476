/*
 * Paints the sync icon rotated by angle_, which a QVariantAnimation sweeps from 0 to 2π over
 * kTurnMs. Each value step repaints; when the animation finishes the angle drops back to 0.
 */
#include "ui/common/spinning_sync_button.h"

#include <QPainter>
#include <QtMath>

#include "ui/common/theme.h"
#include "ui/screens/sync/sync_button.h"

namespace kelvora {

SpinningSyncButton::SpinningSyncButton(QWidget* parent) : QAbstractButton(parent), turn_(new QVariantAnimation(this)) {
  setCursor(Qt::PointingHandCursor);
  setToolTip(tr("Sync"));
  turn_->setStartValue(0.0);
  turn_->setEndValue(2 * M_PI);
  turn_->setDuration(kTurnMs);
  connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    angle_ = v.toDouble();
    update();
  });
  connect(turn_, &QVariantAnimation::finished, this, [this] {
    angle_ = 0;
    update();
  });
}

void SpinningSyncButton::spin() {
  turn_->stop();
  angle_ = 0;
  // Stop, reset and start, so a tap mid-turn begins a new full turn from 0.
  turn_->start();
}

void SpinningSyncButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Moving to the centre first makes the rotation turn the icon about its middle; angle_ is in
  // radians, converted for rotate.
  p.translate(width() / 2.0, height() / 2.0);
  p.rotate(qRadiansToDegrees(angle_));
  const int size = 28;
  SyncButton::syncIcon(Theme::primary()).paint(&p, QRect(-size / 2, -size / 2, size, size));
}

}  // namespace kelvora
