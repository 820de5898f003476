/*
 * Builds the order panel on top of BillingState: a header of painted cards, a scrolling KOT strip,
 * the order lines view, an optional course-fire strip and the bottom buttons. Taps either call
 * BillingState directly or leave as kotChipTapped and guestMenuAsked for the screen to handle. The
 * state's signals come back in: orderChanged runs refresh, which resets the rows, rebuilds the
 * strips and restyles the buttons. The header cards paint from the state each time they are drawn,
 * so refresh only asks them to repaint. The KOT and course strips are rebuilt only when what they
 * show has changed.
 */
#include "ui/screens/billing/billing_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/order/billing_rules.h"
#include "services/customer_service.h"
#include "services/service_registry.h"
#include "ui/common/app_order_pay_button.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"
#include "ui/order/order_line_painter.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/billing/order_lines_model.h"

namespace kelvora {

namespace {

// These are the padlock colours for a locked and an open order, and the fill of a completed KOT
// chip.
constexpr QRgb kLocked = 0xFFD32F2F;
constexpr QRgb kOpen = 0xFF388E3C;
constexpr QRgb kCompleteKot = 0xFFC8E6C9;

// A grey card of the header row, a finger tall, painted by `paint` inside.
class HeaderCard : public QAbstractButton {
 public:
  using Paint = std::function<void(QPainter&, const QRectF&)>;
  HeaderCard(Paint paint, QWidget* parent) : QAbstractButton(parent), paint_(std::move(paint)) {
    setCursor(Qt::PointingHandCursor);
    // The minimum size keeps each card a full touch target.
    setMinimumSize(Theme::kMinTouchSize, Theme::kMinTouchSize);
  }
  // The height is fixed at the touch size; only the width hint changes, through setHintWidth.
  QSize sizeHint() const override { return {width_, Theme::kMinTouchSize}; }
  void setHintWidth(int w) {
    width_ = w;
    // updateGeometry makes the layout read the new hint.
    updateGeometry();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4 px vertical inset leaves a gap above and below each card inside the header row.
    const QRectF card = QRectF(rect()).adjusted(1, 4, -1, -4);
    QPainterPath path;
    path.addRoundedRect(card, 6, 6);
    p.fillPath(path, QColor::fromRgba(Theme::kGrey200));
    paint_(p, card);
  }

 private:
  Paint paint_;
  int width_ = Theme::kMinTouchSize;
};

// Arc angles are in sixteenths of a degree, so 180 * 16 draws the upper half, which is the
// shackle. When open, the shackle shifts 5 px right and 2 px up. The body is a 16×12 rounded box
// below the centre.
void drawPadlock(QPainter& p, const QRectF& r, bool open, const QColor& colour) {
  const QPointF c = r.center();
  p.save();
  p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF shackle(c.x() - 6, c.y() - 11, 12, 14);
  if (open)
    p.drawArc(shackle.translated(5, -2), 0, 180 * 16);
  else
    p.drawArc(shackle, 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(c.x() - 8, c.y() - 3, 16, 12), 2, 2);
  p.restore();
}

// A head circle with a shoulder arc under it, plus a small cross to its right.
void drawPersonAdd(QPainter& p, const QPointF& c, const QColor& colour) {
  p.save();
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(c.x() - 3, c.y() - 4), 4.5, 4.5);
  p.drawArc(QRectF(c.x() - 11, c.y() + 2, 16, 14), 0, 180 * 16);
  p.drawLine(QPointF(c.x() + 8, c.y() - 6), QPointF(c.x() + 8, c.y() + 2));
  p.drawLine(QPointF(c.x() + 4, c.y() - 2), QPointF(c.x() + 12, c.y() - 2));
  p.restore();
}

// A KOT chip: the KOT's number, light green once the kitchen completed it.
class KotChip : public QAbstractButton {
 public:
  KotChip(const QString& number, bool complete, QWidget* parent) : QAbstractButton(parent), complete_(complete) {
    setText(number);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(15, QFont::Bold));
  }
  QSize sizeHint() const override {
    // The width is the text's advance plus 24 px of padding, never below the touch size. For
    // example, a 30 px number gives 54 px, unless kMinTouchSize is larger.
    return {std::max(Theme::kMinTouchSize, QFontMetrics(font()).horizontalAdvance(text()) + 24), Theme::kMinTouchSize};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 5, -2, -5);
    QPainterPath path;
    path.addRoundedRect(r, 6, 6);
    p.fillPath(path, complete_ ? QColor(kCompleteKot) : QColor::fromRgba(Theme::kGrey200));
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, text());
  }

 private:
  bool complete_;
};

}  // namespace

BillingSection::BillingSection(BillingState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 8);
  layout->setSpacing(6);

  auto* header = new QHBoxLayout();
  header->setSpacing(6);
  // The card lambdas capture a raw pointer to the state and read it at each paint.
  BillingState* s = &state_;
  lock_ = new HeaderCard(
      [s](QPainter& p, const QRectF& r) {
        // The lock shows as open only when an order is loaded and its modify flag is set.
        const bool open = s->order() && s->order()->modify;
        drawPadlock(p, r, open, QColor::fromRgba(open ? kOpen : kLocked));
      },
      this);
  lock_->setToolTip(QStringLiteral("Lock"));
  connect(lock_, &QAbstractButton::clicked, this, [s] { s->tapLock(); });
  header->addWidget(lock_);
  auto* guest = new HeaderCard(
      [s](QPainter& p, const QRectF& r) {
        drawPersonAdd(p, QPointF(r.left() + 20, r.center().y()), Qt::black);
        p.setPen(Qt::black);
        p.setFont(Theme::font(15, QFont::Bold));
        // With no order the guest count shows 0.
        const auto n = s->order() ? addedGuestCount(*s->order()) : 0;
        p.drawText(r.adjusted(34, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::number(n));
      },
      this);
  guest->setHintWidth(76);
  guest->setToolTip(QStringLiteral("Add Guest"));
  addGuest_ = guest;
  connect(addGuest_, &QAbstractButton::clicked, this, [s] { s->addGuest(); });
  header->addWidget(addGuest_);
  auto* place = new HeaderCard(
      [s](QPainter& p, const QRectF& r) {
        QFont f = Theme::font(16, QFont::Bold);
        const QString text = s->placeName();
        // Shrunk to fit, never below the smallest text.
        for (int size = 16; size > Theme::kMinTextSize; --size) {
          // The size starts at 16 and stops at the first size whose text fits r.width() − 12. If
          // none fits, f ends at kMinTextSize + 1, and the elision below trims the text.
          f = Theme::font(size, QFont::Bold);
          if (QFontMetrics(f).horizontalAdvance(text) <= r.width() - 12) break;
        }
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignCenter,
                   QFontMetrics(f).elidedText(text, Qt::ElideRight, static_cast<int>(r.width()) - 12));
      },
      this);
  place->setHintWidth(160);
  place_ = place;
  // Tapping the place name leaves the page, the same as the back action.
  connect(place_, &QAbstractButton::clicked, this, [s] { s->leave(); });
  header->addWidget(place_, 1);
  age_ = new QLabel(this);
  age_->setFont(Theme::font(14, QFont::DemiBold));
  age_->setMinimumHeight(Theme::kMinTouchSize);
  age_->setStyleSheet(QStringLiteral("background: #EEEEEE; border-radius: 6px; padding: 0 8px;"));
  header->addWidget(age_);
  layout->addLayout(header);

  kotStrip_ = new QWidget(this);
  auto* strip = new QHBoxLayout(kotStrip_);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(4);
  auto* kotLabel = new QLabel(QStringLiteral("KOT"), kotStrip_);
  kotLabel->setFont(Theme::font(14, QFont::Bold));
  kotLabel->setStyleSheet(QStringLiteral("background: #2E7D32; color: white; border-radius: 6px; padding: 6px 10px;"));
  strip->addWidget(kotLabel);
  auto* scroll = new QScrollArea(kotStrip_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The chips widget is resized to the scroll area and scrolls horizontally once the chips are
  // wider than it.
  scroll->setWidgetResizable(true);
  scroll->setFixedHeight(Theme::kMinTouchSize + 4);
  auto* chips = new QWidget();
  kotRow_ = new QHBoxLayout(chips);
  kotRow_->setContentsMargins(0, 0, 0, 0);
  kotRow_->setSpacing(4);
  // A trailing stretch packs the chips to the left; new chips are inserted just before it.
  kotRow_->addStretch();
  scroll->setWidget(chips);
  strip->addWidget(scroll, 1);
  layout->addWidget(kotStrip_);

  model_ = new OrderLinesModel(this);
  view_ = new OrderLinesView(this);
  view_->setModel(model_);
  // Taps on the lines view are decoded by rowTapped into guest, menu, delete or line actions.
  connect(view_, &OrderLinesView::rowTapped, this, &BillingSection::rowTapped);
  layout->addWidget(view_, 1);

  courseStrip_ = new QWidget(this);
  courseRow_ = new QHBoxLayout(courseStrip_);
  courseRow_->setContentsMargins(0, 0, 0, 0);
  courseRow_->setSpacing(4);
  auto* fireLabel = new QLabel(QStringLiteral("FIRE"), courseStrip_);
  fireLabel->setFont(Theme::font(14, QFont::Bold));
  fireLabel->setStyleSheet(QStringLiteral("background: #E65100; color: white; border-radius: 6px; padding: 6px 10px;"));
  courseRow_->addWidget(fireLabel);
  courseRow_->addStretch();
  // The strip stays hidden until rebuildCourseStrip finds courses to fire.
  courseStrip_->hide();
  layout->addWidget(courseStrip_);

  auto* bottom = new QHBoxLayout();
  bottom->setSpacing(6);
  // Each bottom button gets stretch 1, so the visible buttons share the width equally.
  auto button = [this, bottom](const QString& label, std::function<void()> tap) {
    CustomButtonOptions o;
    o.label = label;
    o.onTap = std::move(tap);
    o.padding = {10, 14, 10, 14};
    o.fontSize = 16;
    auto* b = new CustomButton(o, this);
    bottom->addWidget(b, 1);
    return b;
  };
  printBill_ = button(QStringLiteral("Print Bill"), [s] { s->printBill(); });
  fireAll_ = button(QStringLiteral("Fire All"), [s] { s->fireAll(); });
  // This label is replaced by payLabel on every refresh.
  pay_ = button(QStringLiteral("Pay "), [s] { s->pay(); });
  // An app order is settled by its own steps: its button only says how it is paid.
  appPay_ = new AppOrderPayButton(PosOrderModel{}, this);
  appPay_->setPadding({10, 14, 10, 14});
  appPay_->setFont(Theme::font(16, QFont::DemiBold));
  bottom->addWidget(appPay_, 1);
  layout->addLayout(bottom);

  connect(&state_, &BillingState::orderChanged, this, [this] { refresh(); });
  connect(&state_, &BillingState::firingChanged, this, [this](bool firing) {
    fireAll_->setBusy(firing);
    // The busy state is shared by Fire All and every course button.
    for (auto* b : courseButtons_) b->setBusy(firing);
  });
  connect(&state_, &BillingState::billPrintingChanged, this, [this](bool printing) { printBill_->setBusy(printing); });
  connect(&state_, &BillingState::guestAdded, this, [this] { view_->scrollToBottom(); });
  // This first refresh fills the panel before any state signal arrives.
  refresh();
}

void BillingSection::rowTapped(int row, QPoint pos) {
  // A tap outside the model's current rows is ignored.
  if (row < 0 || row >= model_->rowCount()) return;
  const OrderPanelRow r = model_->rowAt(row);
  if (r.kind == OrderPanelRow::Kind::Guest) {
    const QRect rect = view_->visualRect(model_->index(row));
    // On a guest row that is not the whole table, a tap within kMenuWidth of the right edge opens
    // the guest menu. The menu is anchored 40 px in from the right, at the row's bottom, in global
    // coordinates.
    if (!r.wholeTable && pos.x() >= rect.width() - OrderLinesDelegate::kMenuWidth) {
      Q_EMIT guestMenuAsked(QString::fromStdString(r.guestId),
                            view_->viewport()->mapToGlobal(rect.topLeft() + QPoint(rect.width() - 40, rect.height())));
      return;
    }
    state_.selectGuest(r.guestId);
    return;
  }
  // For a line row, pos is tested against the delete area of a rect at the origin with the line's
  // painted height. A hit removes the line; any other tap goes to tapLine.
  const QRect local(0, 0, view_->viewport()->width(), OrderLinePainter::height(r.line));
  if (OrderLinePainter::deleteRect(local).contains(pos))
    state_.removeLine(r.line.id);
  else
    state_.tapLine(r.line.id);
}

void BillingSection::rebuildKotStrip() {
  const auto& order = state_.order();
  std::vector<std::string> keys;
  if (order) {
    for (auto it = order->kotList.rbegin(); it != order->kotList.rend(); ++it)
      keys.push_back(it->localId + (it->isComplete ? "+" : "-"));
  }
  // Visibility is set before the early return, so it follows the order even when the chips stay as
  // they are.
  kotStrip_->setVisible(order && !order->kotList.empty());
  if (keys == kotKeys_) return;
  kotKeys_ = keys;
  // Old chips are handed to the event loop with deleteLater instead of being deleted in place.
  for (auto* chip : kotChips_) chip->deleteLater();
  kotChips_.clear();
  // Without an order, the chips are cleared and none are built.
  if (!order) return;
  // Newest first.
  const int n = static_cast<int>(order->kotList.size());
  for (int i = n - 1; i >= 0; --i) {
    const auto& kot = order->kotList[static_cast<std::size_t>(i)];
    auto* chip = new KotChip(QString::fromStdString(kotChipText(kot)), kot.isComplete, kotRow_->parentWidget());
    // i is the KOT's index in kotList, oldest first, not the chip's position; openKot uses it
    // directly.
    connect(chip, &QAbstractButton::clicked, this, [this, i] { Q_EMIT kotChipTapped(i); });
    kotRow_->insertWidget(kotRow_->count() - 1, chip);
    kotChips_.push_back(chip);
  }
}

void BillingSection::rebuildCourseStrip() {
  auto fires = state_.courseFires();
  courseStrip_->setVisible(!fires.empty());
  // Rebuilding is skipped when the list of fires equals the last one.
  if (fires == courseFires_) return;
  courseFires_ = fires;
  for (auto* b : courseButtons_) b->deleteLater();
  courseButtons_.clear();
  BillingState* s = &state_;
  for (const auto& fire : fires) {
    CustomButtonOptions o;
    o.label = fire.label;
    o.highlighted = fire.held;  // the held course is the next thing to send
    o.padding = {10, 8, 10, 8};
    o.fontSize = 14;
    o.onTap = [s, course = fire.course] { s->fireCourse(course); };
    auto* b = new CustomButton(o, courseStrip_);
    // A new button takes the current firing state, because firingChanged only updates buttons that
    // already exist.
    b->setBusy(state_.isFiring());
    courseRow_->insertWidget(courseRow_->count() - 1, b);
    courseButtons_.push_back(b);
  }
}

void BillingSection::refresh() {
  ++refreshes_;
  const auto& order = state_.order();
  auto* customers = state_.services().find<CustomerService>();
  // A customer id counts as known only when a CustomerService exists and populate(id) returns
  // true.
  auto known = [customers](const std::string& id) { return customers != nullptr && customers->populate(id); };
  model_->setRows(order ? orderPanelRows(*order, known) : std::vector<OrderPanelRow>{});
  // The add-guest card is shown only for dine-in orders.
  addGuest_->setVisible(order && order->orderType == OrderType::DINE_IN);
  rebuildKotStrip();
  rebuildCourseStrip();
  if (order) {
    // Print Bill stays highlighted once a bill time is recorded, and Fire All once a KOT time
    // exists.
    printBill_->setHighlighted(order->printBillTime.has_value());
    fireAll_->setHighlighted(order->kotTime.has_value());
  }
  pay_->setLabel(state_.payLabel());
  pay_->setHighlighted(true);
  // Exactly one of the two pay buttons is shown, chosen by isAppOrder.
  pay_->setVisible(!state_.isAppOrder());
  appPay_->setVisible(state_.isAppOrder());
  if (state_.isAppOrder()) appPay_->setOrder(*order);
  // The cards paint from the state, so a repaint is enough to show the new order.
  lock_->update();
  addGuest_->update();
  place_->update();
  refreshAge();
}

void BillingSection::refreshAge() {
  age_->setText(state_.ageText());
}

}  // namespace kelvora
