/*
 * A small red pill that shows a count on its parent's top-right corner, stays hidden at zero, and
 * moves itself by watching its parent's resize and show events.
 */
#include "ui/common/count_badge.h"

#include <QEvent>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/common/theme.h"

namespace kelvora {

namespace {
constexpr int kHeight = 22;
}

CountBadge::CountBadge(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);  // a tap still reaches the button under it
  setFont(Theme::font(12, QFont::Bold));
  // The parent must not be null; the filter lets place() follow each resize of the parent.
  parent->installEventFilter(this);
  hide();
}

QString CountBadge::text() const {
  // Counts over 99 show as "99+", so the pill stays short.
  return count_ > 99 ? QStringLiteral("99+") : QString::number(count_);
}

QSize CountBadge::sizeHint() const {
  // The badge is at least as wide as it is tall, so one digit gives a circle; longer text adds 6
  // pixels on each side.
  return {std::max(kHeight, QFontMetrics(font()).horizontalAdvance(text()) + 12), kHeight};
}

void CountBadge::setCount(int count) {
  // A negative count is clamped to 0, which hides the badge.
  count_ = std::max(0, count);
  setVisible(count_ > 0);
  setToolTip(QStringLiteral("%1 new").arg(count_));
  place();
  update();
}

void CountBadge::place() {
  const QSize size = sizeHint();
  resize(size);
  move(parentWidget()->width() - size.width(), 0);
  raise();
}

bool CountBadge::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
  return false;
}

void CountBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kHeight / 2.0, kHeight / 2.0);
  p.fillPath(pill, QColor::fromRgba(Theme::kRed));
  p.setPen(QPen(Qt::white, 1.5));
  p.drawPath(pill);
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace kelvora
