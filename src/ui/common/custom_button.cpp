/*
 * A card-like button painted by hand: a rounded fill whose colour follows the highlighted,
 * inactive, pressed and disabled states, with a label and an optional icon scaled down to fit
 * inside the padding. Taps arrive through QAbstractButton's clicked signal and run the options'
 * onTap unless the button is busy. A single-shot timer turns a held press into a long press, which
 * swallows the release that follows. While busy, a repeating timer spins an arc and hitButton
 * refuses presses; the setters change options_ and then ask for new geometry or a repaint.
 */
#include "ui/common/custom_button.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/common/theme.h"

namespace kelvora {

CustomButton::CustomButton(CustomButtonOptions options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)) {
  init();
}

CustomButton::CustomButton(const QString& label, bool highlighted, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent) {
  options_.label = label;
  options_.highlighted = highlighted;
  options_.onTap = std::move(onTap);
  init();
}

void CustomButton::init() {
  setText(options_.label);
  setFont(Theme::font(options_.fontSize));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Going through the setter means a fixed width in the options also fixes the widget's width.
  setFixedButtonWidth(options_.width);
  longPressTimer_.setSingleShot(true);
  longPressTimer_.setInterval(kLongPressMs);
  connect(&longPressTimer_, &QTimer::timeout, this, &CustomButton::onLongPressTimeout);
  // clicked also comes from the keyboard (space) and from click(); the action is read at tap time so
  // that a screen may change it later.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (busy_) return;  // the running call answers first
    if (options_.onTap) options_.onTap();
  });
  spinTimer_.setInterval(kSpinStepMs);
  connect(&spinTimer_, &QTimer::timeout, this, [this] {
    // Each step turns the arc 30 degrees, so twelve steps make a full turn.
    spinAngle_ = (spinAngle_ + 30) % 360;
    update();
  });
}

void CustomButton::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  // Entering or leaving busy cancels any press under way and its pending long press, so neither
  // ends as a tap afterwards.
  setDown(false);
  longPressTimer_.stop();
  if (busy) {
    spinTimer_.start();
  } else {
    spinTimer_.stop();
  }
  setCursor(busy || inactive_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
  setAccessibleDescription(busy ? QStringLiteral("Busy") : QString());
  update();
  Q_EMIT busyChanged(busy);
}

void CustomButton::setInactive(bool inactive) {
  if (inactive_ == inactive) return;
  // Inactive changes only the colours and the cursor; taps still go through.
  inactive_ = inactive;
  setCursor(busy_ || inactive ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

void CustomButton::setLabel(const QString& label) {
  options_.label = label;
  setText(label);
  updateGeometry();
  update();
}

void CustomButton::setHighlighted(bool highlighted) {
  if (options_.highlighted == highlighted) return;
  options_.highlighted = highlighted;
  update();
}

void CustomButton::setButtonIcon(const QIcon& icon) {
  options_.icon = icon;
  updateGeometry();
  update();
}

void CustomButton::setPadding(const QMargins& padding) {
  options_.padding = padding;
  updateGeometry();
  update();
}

void CustomButton::setMargin(const QMargins& margin) {
  options_.margin = margin;
  updateGeometry();
  update();
}

void CustomButton::setFixedButtonWidth(std::optional<int> width) {
  options_.width = width;
  if (width) {
    setFixedWidth(*width);
  } else {
    // Clearing the width frees the size again by undoing an earlier setFixedWidth on both limits.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

QColor CustomButton::cardColor() const {
  if (inactive_) return QColor::fromRgba(Theme::kGrey100);
  return options_.highlighted ? Theme::primary() : Theme::grey200();
}

QColor CustomButton::labelColor() const {
  if (inactive_) return QColor(0x9E, 0x9E, 0x9E);  // grey 500: readable, plainly not ready
  return options_.highlighted ? QColor(Qt::white) : QColor(Qt::black);
}

QSize CustomButton::contentSize() const {
  const bool hasLabel = !options_.label.isEmpty();
  const bool hasIcon = !options_.icon.isNull();
  if (!hasLabel && !hasIcon) return {0, 0};
  const QFontMetrics fm(font());
  int w = 0;
  int h = 0;
  if (hasLabel) {
    w = fm.horizontalAdvance(options_.label);
    h = fm.height();
  }
  if (hasIcon) {
    // For example, a label 40 wide with an icon measures 40 + kIconGap + kIconSize, and the height
    // is whichever of text and icon is taller.
    w += (hasLabel ? kIconGap : 0) + kIconSize;
    h = std::max(h, kIconSize);
  }
  return {w, h};
}

QSize CustomButton::sizeHint() const {
  const QSize content = contentSize();
  const QMargins& pad = options_.padding;
  const QMargins& mar = options_.margin;
  int w = content.width() + pad.left() + pad.right() + mar.left() + mar.right();
  int h = content.height() + pad.top() + pad.bottom() + mar.top() + mar.bottom();
  // A button with something to tap on is never smaller than a finger; an empty card keeps its padding's size.
  if (!content.isEmpty()) h = std::max(h, Theme::kMinTouchSize);
  // A fixed width replaces the measured width entirely.
  if (options_.width) w = *options_.width;
  return {w, h};
}

QSize CustomButton::minimumSizeHint() const {
  // Content scales down to fit, so the width may shrink to the padding.
  const QSize hint = sizeHint();
  const QMargins& pad = options_.padding;
  const QMargins& mar = options_.margin;
  // Without a fixed width this falls back to the horizontal padding plus margin; the height stays
  // the full hint.
  return {options_.width.value_or(pad.left() + pad.right() + mar.left() + mar.right()), hint.height()};
}

void CustomButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect card = cardRect();
  if (card.isEmpty()) return;

  QColor fill = cardColor();
  if (isDown()) fill = options_.highlighted ? fill.darker(125) : fill.darker(112);
  if (!isEnabled()) fill.setAlpha(120);
  // A soft one-pixel shadow under the card, as a resting Material card has.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 30));
  p.drawRoundedRect(QRectF(card).translated(0, 1), Theme::kCardRadius, Theme::kCardRadius);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(card), Theme::kCardRadius, Theme::kCardRadius);
  if (hasFocus()) {
    p.setPen(QPen(options_.highlighted ? QColor(255, 255, 255, 160) : Theme::primary(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(card).adjusted(1.5, 1.5, -1.5, -1.5), Theme::kCardRadius, Theme::kCardRadius);
  }

  const QSize content = contentSize();
  if (content.isEmpty()) return;
  const QRect inner = card.marginsRemoved(options_.padding);
  if (inner.width() <= 0 || inner.height() <= 0) return;
  // Scale down (never up) so that the whole label and icon stay readable inside the card.
  const double scale =
      std::min({1.0, double(inner.width()) / content.width(), double(inner.height()) / content.height()});
  // The origin moves to the centre of the inner rect, nudged by half a pixel, and after scaling it
  // shifts back by half the content, so drawing from (0,0) comes out centred.
  p.translate(QPointF(inner.center()) + QPointF(0.5, 0.5));
  p.scale(scale, scale);
  p.translate(-content.width() / 2.0, -content.height() / 2.0);

  QColor textColor = labelColor();
  if (!isEnabled()) textColor.setAlpha(160);
  if (busy_) {
    // The label stays (faded) under the spinner, so the button keeps saying what is under way.
    textColor.setAlpha(90);
    p.save();
    // The spinner is drawn in widget coordinates, without scaling, at most 20 pixels across and
    // within the inner rect.
    p.resetTransform();
    const int d = std::min({inner.height(), inner.width(), 20});
    const QRectF arc(QPointF(inner.center()) - QPointF(d / 2.0 - 0.5, d / 2.0 - 0.5), QSizeF(d, d));
    p.setPen(QPen(labelColor(), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree; a 270-degree sweep that starts at -spinAngle_
    // turns clockwise as the angle grows.
    p.drawArc(arc, -spinAngle_ * 16, 270 * 16);
    p.restore();
  }
  int x = 0;
  if (!options_.label.isEmpty()) {
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(options_.label);
    p.setPen(textColor);
    p.setFont(font());
    p.drawText(QRect(0, 0, w, content.height()), Qt::AlignCenter, options_.label);
    // The icon follows the label after kIconGap, matching the width that contentSize measured.
    x = w + kIconGap;
  }
  if (!options_.icon.isNull()) {
    const QRect iconRect(x, (content.height() - kIconSize) / 2, kIconSize, kIconSize);
    options_.icon.paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  }
}

bool CustomButton::hitButton(const QPoint& pos) const {
  // A busy button takes no presses, and only points inside cardRect() count as the button.
  return !busy_ && cardRect().contains(pos);
}

void CustomButton::mousePressEvent(QMouseEvent* event) {
  // Reset on every press, so a long press from an earlier gesture cannot swallow this one.
  longPressFired_ = false;
  QAbstractButton::mousePressEvent(event);
  // The timer starts only for a left press that the base class took as a press on the card, and
  // only when a long-press action is set.
  if (event->button() == Qt::LeftButton && isDown() && options_.onLongPress) longPressTimer_.start();
}

void CustomButton::mouseMoveEvent(QMouseEvent* event) {
  if (longPressFired_) {
    event->accept();  // the press has been used up by the long press
    return;
  }
  QAbstractButton::mouseMoveEvent(event);
  if (!isDown()) longPressTimer_.stop();  // the finger slid off the card
}

void CustomButton::mouseReleaseEvent(QMouseEvent* event) {
  longPressTimer_.stop();
  // After a long press, the release is consumed without reaching QAbstractButton, so neither
  // clicked nor onTap fires.
  if (longPressFired_) {
    longPressFired_ = false;
    event->accept();
    return;
  }
  QAbstractButton::mouseReleaseEvent(event);
}

void CustomButton::onLongPressTimeout() {
  // Checked again at timeout, because the press may have slid off or the action may have been
  // cleared in the meantime.
  if (!isDown() || !options_.onLongPress) return;
  longPressFired_ = true;
  setDown(false);  // the release that follows is not a tap
  // The signal is emitted before the action runs.
  Q_EMIT longPressed();
  options_.onLongPress();
}

}  // namespace kelvora
