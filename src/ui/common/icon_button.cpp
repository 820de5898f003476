/*
 * A QAbstractButton that draws its own icon centred in a square touch area, with a translucent
 * circle while pressed or focused. Each tap runs the stored onTap_, which setOnTap can replace at
 * any time.
 */
#include "ui/common/icon_button.h"

#include <QPainter>

#include "ui/common/theme.h"

namespace kelvora {

IconButton::IconButton(const QIcon& icon, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)) {
  setIcon(icon);
  setIconSize(QSize(kIconSize, kIconSize));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // Fixed to sizeHint, so the touch area stays square whatever the layout offers.
  setFixedSize(sizeHint());
  // The action is read at tap time, so that a derived button or a screen may set it later.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
}

QSize IconButton::sizeHint() const {
  return {Theme::kMinTouchSize, Theme::kMinTouchSize};
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isDown() || hasFocus()) {
    p.setPen(Qt::NoPen);
    // Pressed wins over focus: alpha 40 while down, 18 when only focused.
    p.setBrush(QColor(0, 0, 0, isDown() ? 40 : 18));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  const QRect target(QPoint(0, 0), iconSize());
  icon().paint(&p, target.translated(rect().center() - target.center()), Qt::AlignCenter,
               isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace kelvora
