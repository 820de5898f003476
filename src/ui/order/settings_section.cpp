#include "ui/order/settings_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/order/kot_building.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/table_service.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"

namespace kelvora {

OrderSettingsState::OrderSettingsState(ServiceRegistry& services, std::string localId, OrderSettingsHooks hooks,
                                       QObject* parent)
    : QObject(parent), services_(services), localId_(std::move(localId)), hooks_(std::move(hooks)) {
  order_ = services_.get<OrderService>().populate(localId_);
  following_ = services_.get<OrderService>().orderList.subscribe([this](const ListChange&) { follow(); });
}

void OrderSettingsState::follow() {
  auto now = services_.get<OrderService>().populate(localId_);
  if (now == order_) return;
  order_ = std::move(now);
  Q_EMIT orderChanged();
}

void OrderSettingsState::say(const QString& text) {
  if (hooks_.toast) hooks_.toast(text);
}

void OrderSettingsState::store(const std::function<PosOrderModel(const PosOrderModel&)>& build) {
  follow();
  if (!order_) return say(QStringLiteral("This order is no longer open"));
  services_.get<OrderService>().updateOrder(build(*order_));
  follow();
}

void OrderSettingsState::discount() {
  follow();
  if (!order_) return;
  if (order_->discount) {
    QPointer<OrderSettingsState> self(this);
    hooks_.confirm(QStringLiteral("Do you went to remove discount?"), [self](bool yes) {
      if (self && yes)
        self->store([](const PosOrderModel& o) { return o.copyWith({.discount = std::optional<DiscountModel>{}}); });
    });
    return;
  }
  if (hooks_.openDiscount)
    hooks_.openDiscount();
  else
    say(QStringLiteral("Discounts are given on the payment screen"));
}

QString OrderSettingsState::serviceTaxQuestion(const PosOrderModel& order) {
  return QStringLiteral("Do tou went to ") +
         (order.applyServiceTax ? QStringLiteral("remove") : QStringLiteral("add")) + QStringLiteral(" service tax?");
}

void OrderSettingsState::serviceTax() {
  follow();
  if (!order_) return;
  QPointer<OrderSettingsState> self(this);
  hooks_.confirm(serviceTaxQuestion(*order_), [self](bool yes) {
    if (self && yes)
      self->store([](const PosOrderModel& o) { return o.copyWith({.applyServiceTax = !o.applyServiceTax}); });
  });
}

void OrderSettingsState::charges() {
  if (hooks_.openCharges)
    hooks_.openCharges();
  else
    say(QStringLiteral("Charges are added on the payment screen"));
}

void OrderSettingsState::payEntireBill() {
  follow();
  if (!order_) return;
  if (const auto refusal = billRefusal(*order_)) return say(QString::fromUtf8(refusal->data(), refusal->size()));
  if (hooks_.close) hooks_.close();
  if (hooks_.push) hooks_.push(QStringLiteral("/payment"), OrderId{localId_});
}

void OrderSettingsState::deleteOrder() {
  follow();
  if (!order_) return;
  QPointer<OrderSettingsState> self(this);
  const OrderType type = order_->orderType;
  // Everything the answer needs is copied: the panel may be gone by then.
  auto& services = services_;
  auto hooks = hooks_;
  const std::string localId = localId_;
  hooks_.confirm(QStringLiteral("Do you went to remove this order?"), [&services, hooks, localId, type](bool yes) {
    if (!yes) return;
    services.get<OrderService>().removeOrder(localId);
    auto& tables = services.get<TableService>();
    // Every table still linked to the order is freed, not only the first.
    while (auto place = tables.tableByOrderId(localId)) tables.updateTable(place->table.copyWith(std::nullopt));
    if (hooks.close) hooks.close();
    if (hooks.replace) hooks.replace(QStringLiteral("/order-place"), type);
  });
}

void OrderSettingsState::course() {
  if (hooks_.push) hooks_.push(QStringLiteral("/course-manage"), OrderId{localId_});
}

void OrderSettingsState::addNotes() {
  if (hooks_.close) hooks_.close();
  if (hooks_.openNotes) hooks_.openNotes();
}

void OrderSettingsState::position(bool right) {
  if (hooks_.toggleSide) hooks_.toggleSide(right);
  if (hooks_.close) hooks_.close();
}

void OrderSettingsState::roundedBill(bool on) {
  store([on](const PosOrderModel& o) { return o.copyWith({.roundedBill = on}); });
  if (hooks_.close) hooks_.close();
}

namespace {

class TintedColumn : public QWidget {
 public:
  TintedColumn(QColor tint, const QString& heading, QWidget* parent) : QWidget(parent), tint_(tint) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    auto* title = new QLabel(heading, this);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Theme::font(16, QFont::Bold));
    layout->addWidget(title);
  }
  QVBoxLayout* list() const { return static_cast<QVBoxLayout*>(layout()); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), tint_); }

 private:
  QColor tint_;
};

}  // namespace

SettingsSection::SettingsSection(ServiceRegistry& services, std::string localId, bool orderPanelRight,
                                 OrderSettingsHooks hooks, QWidget* parent)
    : QWidget(parent) {
  state_ = new OrderSettingsState(services, std::move(localId), std::move(hooks), this);
  setFixedHeight(300);
  setMinimumWidth(900);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto column = [&](QRgb tint, const QString& heading) {
    auto* c = new TintedColumn(QColor::fromRgba(tint), heading, this);
    row->addWidget(c, 1);
    return c;
  };
  auto add = [&](TintedColumn* c, const QString& label, std::function<void()> tap) {
    CustomButtonOptions o;
    o.label = label;
    o.onTap = std::move(tap);
    o.padding = {12, 10, 12, 10};
    o.fontSize = 15;
    auto* b = new CustomButton(o, c);
    buttons_.push_back(b);
    c->list()->addWidget(b);
    return b;
  };
  auto* s = state_;
  auto* money = column(0xFFBBDEFB, QStringLiteral("Discount & Charges"));
  add(money, QStringLiteral("Discount"), [s] { s->discount(); });
  add(money, QStringLiteral("Tax & Flat Fees"), [s] { s->serviceTax(); });
  add(money, QStringLiteral("Charges"), [s] { s->charges(); });
  auto* bill = column(0xFFB2DFDB, QStringLiteral("Bill & Payments"));
  add(bill, QStringLiteral("Pay Entire Bill"), [s] { s->payEntireBill(); });
  add(bill, QStringLiteral("Print Entire Bill"), {});
  add(bill, QStringLiteral("Delete Order"), [s] { s->deleteOrder(); });
  add(bill, QStringLiteral("Print Individual Bill"), {});
  auto* other = column(0xFFFFCDD2, QStringLiteral("Other Services"));
  for (const char* label : {"Move Order", "Combine Order", "Transfer Order", "Course"})
    add(other, QString::fromLatin1(label), {});
  auto* more = column(0xFFD1C4E9, QStringLiteral("More"));
  add(more, QStringLiteral("Course"), [s] { s->course(); });
  add(more, QStringLiteral("Add Notes"), [s] { s->addNotes(); });
  auto makeSwitch = [&](const QString& label, bool on) {
    auto* box = new QCheckBox(label, more);
    box->setFont(Theme::font(15, QFont::DemiBold));
    box->setMinimumHeight(Theme::kMinTouchSize);
    box->setChecked(on);
    box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 36px; height: 24px; }"));
    more->list()->addWidget(box);
    return box;
  };
  position_ = makeSwitch(QStringLiteral("Position"), orderPanelRight);
  connect(position_, &QCheckBox::toggled, this, [s](bool on) { s->position(on); });
  rounded_ = makeSwitch(QStringLiteral("Rounded Bill"), state_->order() ? state_->order()->roundedBill : true);
  connect(rounded_, &QCheckBox::toggled, this, [s](bool on) { s->roundedBill(on); });
  for (auto* c : {money, bill, other, more}) c->list()->addStretch();
  connect(state_, &OrderSettingsState::orderChanged, this, [this] { refresh(); });
  refresh();
}

CustomButton* SettingsSection::button(const QString& label) const {
  for (auto* b : buttons_) {
    if (b->label() == label) return b;
  }
  return nullptr;
}

void SettingsSection::refresh() {
  const auto& order = state_->order();
  if (!order) return;
  button(QStringLiteral("Discount"))->setHighlighted(order->discount.has_value());
  button(QStringLiteral("Tax & Flat Fees"))->setHighlighted(order->applyServiceTax);
  button(QStringLiteral("Charges"))->setHighlighted(!order->otherCharges.empty());
  const QSignalBlocker block(rounded_);
  rounded_->setChecked(order->roundedBill);
}

}  // namespace kelvora
