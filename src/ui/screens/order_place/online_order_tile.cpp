/*
 * Builds the grey card for one app order and the small painting helpers it uses. The helpers make
 * styled labels, "name : value" rows, the payment icon pixmap and coloured action buttons, and the
 * constructor stacks these in one vertical layout. The Accept and Cancel buttons only emit
 * acceptTapped or cancelTapped, leaving the work to whoever listens. setAccepting swaps the action
 * row for a waiting note and back, using the same which-actions rule as the constructor.
 */
#include "ui/screens/order_place/online_order_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/theme.h"

namespace kelvora {

namespace {

const QColor kBlueGrey(0x54, 0x6E, 0x7A);  // blue grey, shade 600
constexpr int kIconSize = 22;

// The colour goes into the palette's WindowText role, which a QLabel uses for its text; size and
// weight come from Theme::font.
QLabel* label(const QString& text, int size, QWidget* parent, bool bold = false, QColor colour = Qt::black) {
  auto* l = new QLabel(text, parent);
  l->setFont(Theme::font(size, bold ? QFont::Bold : QFont::Normal));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

// "Label : value", the value larger and in blue grey.
QHBoxLayout* labelled(const QString& name, const QString& value, QWidget* parent) {
  // The row has no parent; it is owned once the constructor adds it to the card's column with
  // addLayout. Zero spacing keeps " : " right against the value.
  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  row->addWidget(label(name + QStringLiteral(" : "), 14, parent));
  row->addWidget(label(value, 17, parent, false, kBlueGrey));
  return row;
}

// A ticked box, a money sign or a cross beside the payment.
QPixmap paymentPixmap(AppOrderPaymentIcon icon) {
  // The pixmap is drawn at twice its size with a device pixel ratio of 2, so it is 44 by 44 device
  // pixels but the painter still works in 22-by-22 logical coordinates.
  const qreal ratio = 2;
  QPixmap pixmap(QSize(kIconSize, kIconSize) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // The transparent fill lets the grey card show around the drawn shape.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor green = QColor::fromRgba(kAppOrderGreen);
  const QColor red = QColor::fromRgba(kAppOrderRed);
  // There is no default case: any other value returns the empty transparent pixmap.
  switch (icon) {
    case AppOrderPaymentIcon::paid: {
      QPainterPath box;
      // A rounded square inset 2 pixels on each side: 18 by 18 at (2, 2), with a corner radius of
      // 3.
      box.addRoundedRect(QRectF(2, 2, kIconSize - 4, kIconSize - 4), 3, 3);
      p.fillPath(box, green);
      p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(6, 11.5), QPointF(9.5, 15), QPointF(16, 7.5)}));
      break;
    }
    case AppOrderPaymentIcon::cashOnDelivery: {
      p.setPen(green);
      p.setFont(Theme::font(20, QFont::Bold));
      p.drawText(QRectF(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QStringLiteral("$"));
      break;
    }
    case AppOrderPaymentIcon::unpaid: {
      p.setPen(QPen(red, 2.6, Qt::SolidLine, Qt::RoundCap));
      // The two strokes run from 5 to 17 on each axis, a cross inset 5 pixels from the icon's
      // edges.
      p.drawLine(QPointF(5, 5), QPointF(kIconSize - 5, kIconSize - 5));
      p.drawLine(QPointF(kIconSize - 5, 5), QPointF(5, kIconSize - 5));
      break;
    }
  }
  return pixmap;
}

QPushButton* actionButton(const QString& text, QRgb colour, QWidget* parent) {
  // The text is shown upper-cased, so "Accept" reads "ACCEPT". The colour goes into the style
  // sheet through QColor::name(), which gives "#rrggbb" without alpha.
  auto* b = new QPushButton(text.toUpper(), parent);
  b->setMinimumHeight(Theme::kMinTouchSize);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(Theme::font(14, QFont::Bold));
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                                  "padding: 6px 8px; }")
                       .arg(QColor::fromRgba(colour).name()));
  return b;
}

}  // namespace

OnlineOrderTile::OnlineOrderTile(const AppOrderModel& order, AppOrderActions actions, QWidget* parent)
    : QFrame(parent), order_(order), actions_(actions) {
  // The object name makes the style sheet's ID selector paint only this frame, not the labels
  // inside it.
  setObjectName(QStringLiteral("appOrderTile"));
  setStyleSheet(QStringLiteral("#appOrderTile { background: %1; border-radius: 8px; }")
                    .arg(QColor::fromRgba(Theme::kGrey300).name()));
  // A fixed width keeps the cards of OnlineManage's columns the same size.
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);

  column->addWidget(label(QString::fromStdString(appOrderIdText(order)), 15, this, true));

  // The OTP value is the constant kAppOrderOtp, the same on every tile. The stretch pushes the red
  // total to the right end of the row.
  auto* otp = labelled(QStringLiteral("OTP"), QString::fromLatin1(kAppOrderOtp), this);
  otp->addStretch();
  total_ = label(QString::fromStdString(appOrderTotalText(order)), 22, this, true, QColor::fromRgba(kAppOrderRed));
  otp->addWidget(total_);
  column->addLayout(otp);

  column->addWidget(label(QString::fromStdString(toLongDateTime(order.createdAt)), 14, this));

  auto* type = labelled(QStringLiteral("Type"), QString::fromStdString(appOrderBookingText(order)), this);
  type->addStretch();
  const auto colour = appOrderStatusColor(order);
  // When appOrderStatusColor gives no colour, the badge uses the card's normal text colour.
  status_ = label(QString::fromStdString(appOrderStatusBadge(order)), 18, this, true,
                  colour ? QColor::fromRgba(*colour) : palette().color(QPalette::WindowText));
  type->addWidget(status_);
  column->addLayout(type);

  auto* payment = new QHBoxLayout();
  payment->setSpacing(0);
  payment->addWidget(label(QStringLiteral("Payment : "), 14, this));
  payment_ = label(QString::fromStdString(appOrderPaymentText(order)), 17, this, false, kBlueGrey);
  payment->addWidget(payment_);
  payment->addSpacing(6);
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("paymentIcon"));
  icon->setPixmap(paymentPixmap(appOrderPaymentIcon(order)));
  payment->addWidget(icon);
  payment->addStretch();
  column->addLayout(payment);

  actionRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(actionRow_);
  row->setContentsMargins(0, 4, 0, 0);
  row->setSpacing(8);
  if (actions.accept) {
    accept_ = actionButton(QStringLiteral("Accept"), kAppOrderGreen, actionRow_);
    // The click is ignored while accepting, as well as being hidden by setAccepting.
    connect(accept_, &QPushButton::clicked, this, [this] {
      if (!accepting_) Q_EMIT acceptTapped();
    });
    row->addWidget(accept_, 1);
  }
  if (actions.cancel) {
    cancel_ = actionButton(QStringLiteral("Cancel"), kAppOrderRed, actionRow_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
      if (!accepting_) Q_EMIT cancelTapped();
    });
    row->addWidget(cancel_, 1);
  }
  if (actions.assignDelivery) {
    // No delivery staff are kept on the terminal yet: the button is shown and does nothing.
    assign_ = actionButton(QStringLiteral("Assign Delivery"), kAppOrderDeepOrange, actionRow_);
    row->addWidget(assign_, 1);
  }
  // With no action at all, the row is hidden so an empty row takes no room.
  actionRow_->setVisible(actions.accept || actions.cancel || actions.assignDelivery);
  column->addWidget(actionRow_);
  // While the back office has not answered an accept, the tile says so where its buttons were.
  acceptingNote_ =
      label(QStringLiteral("Accepting… waiting for the back office"), 16, this, true, QColor::fromRgba(kAppOrderGreen));
  acceptingNote_->setMinimumHeight(44);
  acceptingNote_->setVisible(false);
  column->addWidget(acceptingNote_);
}

void OnlineOrderTile::setAccepting(bool accepting) {
  // Repeating the same state changes nothing. Turning accepting off shows the row again only if
  // the tile has at least one action.
  if (accepting_ == accepting) return;
  accepting_ = accepting;
  actionRow_->setVisible(!accepting && (actions_.accept || actions_.cancel || actions_.assignDelivery));
  acceptingNote_->setVisible(accepting);
}

}  // namespace kelvora
