#include "ui/common/clean_button.h"

#include <QPainter>

#include "ui/common/confirmation_alert.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"

namespace kelvora {

CleanButton::CleanButton(std::function<void()> onClear, QWidget* parent)
    : QAbstractButton(parent), onClear_(std::move(onClear)) {
  setIcon(Icons::clean());
  setIconSize(QSize(24, 24));
  setToolTip(QStringLiteral("Clear all data"));
  setAccessibleName(QStringLiteral("Clear all data"));
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  connect(this, &QAbstractButton::clicked, this, [this] { confirmationAlert(this, kQuestion, onClear_); });
}

QSize CleanButton::sizeHint() const {
  return {Theme::kMinTouchSize, Theme::kMinTouchSize};
}

void CleanButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isDown() || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? QColor(0, 0, 0, 40) : QColor(0, 0, 0, 18));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  const QRect target(QPoint(0, 0), iconSize());
  icon().paint(&p, target.translated(rect().center() - target.center()));
}

}  // namespace kelvora
