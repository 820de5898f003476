/*
 * Draws an upright tab button with one rounded side and text that reads upwards, and runs the
 * stored action on each click.
 */
#include "ui/common/banner_button.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/common/theme.h"

namespace kelvora {

BannerButton::BannerButton(std::function<void()> onTap, QWidget* parent, const QString& label)
    : QAbstractButton(parent), onTap_(std::move(onTap)) {
  // The label is always shown in capitals, so the default "Menu" reads "MENU".
  setText(label.toUpper());
  // Width is the thickness and height is the length, so the tab stands 44 wide and 150 tall.
  setFixedSize(kThickness, kLength);
  setCursor(Qt::PointingHandCursor);
  QFont f = Theme::font(kTextSize, QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacing);
  setFont(f);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
}

QColor BannerButton::backgroundColor() const {
  QColor c = Theme::grey700();
  // While the button is pressed its fill rises to 0.8 alpha, darker than the resting 0.6.
  c.setAlphaF(isDown() ? 0.8F : static_cast<float>(kOpacity));
  return c;
}

void BannerButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Rounded on the side facing into the screen; the tab sits flush with the screen's left edge.
  QPainterPath path;
  const QRectF r(rect());
  constexpr double radius = 8;
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - radius, r.top());
  path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
  path.lineTo(r.right(), r.bottom() - radius);
  path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(backgroundColor());
  p.drawPath(path);

  // Reads from bottom to top.
  p.translate(width() / 2.0, height() / 2.0);
  p.rotate(-90);
  p.setPen(Qt::white);
  p.setFont(font());
  // After moving the origin to the centre and rotating by -90 degrees, the text rectangle swaps
  // width and height, so the line runs along the tab's 150-pixel length.
  p.drawText(QRectF(-height() / 2.0, -width() / 2.0, height(), width()), Qt::AlignCenter, text());
}

}  // namespace kelvora
