/*
 * Runs the order settings panel. SettingsSection lays out four tinted columns of buttons plus two
 * switches, and OrderSettingsState carries out each action on one order, addressed by its local
 * id. The state reloads the order from OrderService before acting and whenever the order list
 * changes, and emits orderChanged only when the loaded order differs; the panel uses that signal
 * to refresh its highlights. Everything outside the order, such as dialogs, confirmations,
 * navigation, table picking and printing, goes through OrderSettingsHooks, which showOrderSettings
 * fills. Most confirmation answers arrive later and hold a QPointer to the state, and a busy flag
 * set during printing blocks new moves, combines, transfers and prints.
 */
#include "ui/order/settings_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/order/kot_building.h"
#include "printing/print_queue.h"
#include "services/dine_in_service.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/table_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"
#include "ui/common/toast.h"
#include "ui/order/item_options.h"
#include "ui/order/order_adjustments.h"
#include "ui/order/order_charge_dialogs.h"
#include "ui/order/transfer_chooser.h"
#include "ui/screens/order_place/table_picker.h"
#include "ui/shell/navigator.h"

namespace kelvora {

OrderSettingsState::OrderSettingsState(ServiceRegistry& services, std::string localId, OrderSettingsHooks hooks,
                                       QObject* parent)
    : QObject(parent), services_(services), localId_(std::move(localId)), hooks_(std::move(hooks)) {
  // populate can yield no order, so every action checks order_ before using it.
  order_ = services_.get<OrderService>().populate(localId_);
  // The handle is kept in following_, so the state follows list changes for as long as it exists.
  following_ = services_.get<OrderService>().orderList.subscribe([this](const ListChange&) { follow(); });
}

void OrderSettingsState::follow() {
  auto now = services_.get<OrderService>().populate(localId_);
  // An unchanged order emits nothing, so refresh runs only on real changes.
  if (now == order_) return;
  order_ = std::move(now);
  Q_EMIT orderChanged();
}

void OrderSettingsState::say(const QString& text) {
  if (hooks_.toast) hooks_.toast(text);
}

void OrderSettingsState::store(const std::function<PosOrderModel(const PosOrderModel&)>& build) {
  follow();
  // The order is reloaded first, so the refusal checks and the build see the latest stored order
  // rather than the one loaded when the panel opened.
  if (!order_) return say(QStringLiteral("This order is no longer open"));
  if (auto refused = billChangeRefusal(*order_)) return say(*refused);
  services_.get<OrderService>().updateOrder(build(*order_));
  // Reloading after the write emits orderChanged once the update has taken effect.
  follow();
}

bool OrderSettingsState::refusedAsSettled() {
  follow();
  // A missing order counts as refused but says nothing, an unpaid order is not refused, and a paid
  // order is refused with the settled-bill text.
  if (!order_ || !order_->isPaid) return !order_;
  say(settledBillText());
  return true;
}

void OrderSettingsState::discount() {
  follow();
  if (!order_) return;
  // When the order already has a discount, the button offers to remove it; otherwise it opens the
  // discount dialog.
  if (order_->discount) {
    if (refusedAsSettled()) return;
    QPointer<OrderSettingsState> self(this);
    hooks_.confirm(QStringLiteral("Do you went to remove discount?"), [self](bool yes) {
      if (self && yes)
        self->store([](const PosOrderModel& o) { return o.copyWith({.discount = std::optional<DiscountModel>{}}); });
    });
    return;
  }
  if (hooks_.openDiscount) hooks_.openDiscount();
}

QString OrderSettingsState::serviceTaxQuestion(const PosOrderModel& order) {
  // The question follows the current flag: with service tax on it asks to remove it, otherwise to
  // add it.
  return QStringLiteral("Do tou went to ") +
         (order.applyServiceTax ? QStringLiteral("remove") : QStringLiteral("add")) + QStringLiteral(" service tax?");
}

void OrderSettingsState::serviceTax() {
  if (refusedAsSettled()) return;
  QPointer<OrderSettingsState> self(this);
  // order_ is present here, because refusedAsSettled refuses a missing order.
  hooks_.confirm(serviceTaxQuestion(*order_), [self](bool yes) {
    if (self && yes)
      self->store([](const PosOrderModel& o) { return o.copyWith({.applyServiceTax = !o.applyServiceTax}); });
  });
}

void OrderSettingsState::charges() {
  if (hooks_.openCharges) hooks_.openCharges();
}

void OrderSettingsState::payEntireBill() {
  follow();
  if (!order_) return;
  if (const auto refusal = billRefusal(*order_)) return say(QString::fromUtf8(refusal->data(), refusal->size()));
  // The panel closes before the payment page is pushed.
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
    auto& orders = services.get<OrderService>();
    // A paid order is the record of a sale: the shift report and the upload still need it. Its table
    // is freed all the same, which is what removing it is for on the floor.
    const auto now = orders.populate(localId);
    if (!now) {
      // Gone meanwhile, or its stored text cannot be read now: nothing is removed on a guess.
      if (hooks.toast) hooks.toast(QStringLiteral("This order cannot be read now; nothing was removed."));
      return;
    }
    if (now->isPaid) {
      if (hooks.toast)
        hooks.toast(QStringLiteral("A paid order is kept for the shift report and the upload; its table is free."));
    } else {
      orders.removeOrder(localId);
    }
    auto& tables = services.get<TableService>();
    // Every table still linked to the order is freed, not only the first.
    while (auto place = tables.tableByOrderId(localId)) tables.updateTable(place->table.copyWith(std::nullopt));
    if (hooks.close) hooks.close();
    // Returns to the order place page for the removed order's type.
    if (hooks.replace) hooks.replace(QStringLiteral("/order-place"), type);
  });
}

void OrderSettingsState::course() {
  // The panel closes first, so that the course page is not opened beneath it.
  if (hooks_.close) hooks_.close();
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
  // The panel closes after the write, whether or not store refused it.
  store([on](const PosOrderModel& o) { return o.copyWith({.roundedBill = on}); });
  if (hooks_.close) hooks_.close();
}

namespace {

QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Hall 3", as the floor names a table.
QString placeOf(const TableService& tables, const TableModel& table) {
  for (const auto& group : tables.tableGroups) {
    for (const auto& t : group.tables) {
      // Example: group "Hall" and table "3" give "Hall 3"; a table found in no group is named
      // "Table " followed by its own name.
      if (t.id == table.id) return fromStd(group.name + " " + t.name);
    }
  }
  return QStringLiteral("Table ") + fromStd(table.name);
}

}  // namespace

void OrderSettingsState::setBusy(bool busy) {
  // busyChanged is emitted only when the value actually changes.
  if (busy == busy_) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}

bool OrderSettingsState::canPick(TablePick kind, const TableModel& table) const {
  // The order's own table is never offered.
  if (table.orderId == localId_) return false;
  const auto& dineIn = services_.get<DineInService>();
  const bool free = dineIn.isFree(table);
  // freeTable only needs the table to be free, otherOrder only needs it to hold an open dine-in
  // order, and freeOrOtherOrder accepts either.
  if (kind == TablePick::freeTable) return free;
  const auto other = dineIn.openOrderAt(table);
  const bool seated = other && other->orderType == OrderType::DINE_IN;
  if (kind == TablePick::otherOrder) return seated;
  return free || seated;
}

void OrderSettingsState::finish(const std::string& message) {
  say(fromStd(message));
  // Shows the service's success message, then closes the panel.
  if (hooks_.close) hooks_.close();
}

void OrderSettingsState::moveOrder() {
  // Ignored while bills are printing.
  if (busy_) return;
  follow();
  if (!order_) return say(QStringLiteral("This order is no longer open"));
  if (const auto refused = moveRefusal(*order_)) return say(fromStd(*refused));
  if (!hooks_.pickTable) return;
  QPointer<OrderSettingsState> self(this);
  // The filter goes through the QPointer, so once the state is gone every table is refused.
  auto canPick = [self](const TableModel& t) { return self && self->canPick(TablePick::freeTable, t); };
  hooks_.pickTable(TablePick::freeTable, canPick, [self](std::optional<TableModel> table) {
    if (!self || !table) return;
    const QString place = placeOf(self->services_.get<TableService>(), *table);
    // Only the table id is kept for the answer.
    self->hooks_.confirm(QStringLiteral("Do you went to move this order to ") + place + QStringLiteral("?"),
                         [self, tableId = table->id](bool yes) {
                           // busy_ is checked again, because printing may have started while the
                           // question was open.
                           if (!self || !yes || self->busy_) return;
                           auto done = self->services_.get<DineInService>().moveOrder(self->localId_, tableId);
                           if (!done) return self->say(fromStd(done.error()));
                           self->finish(done->message);
                         });
  });
}

void OrderSettingsState::combineOrder() {
  if (busy_) return;
  follow();
  if (!order_) return say(QStringLiteral("This order is no longer open"));
  // Only dine-in orders get past this check, and it runs before the general change refusal.
  if (order_->orderType != OrderType::DINE_IN) return say(QStringLiteral("Only dine-in orders can be combined"));
  if (const auto refused = changeRefusal(*order_)) return say(fromStd(*refused));
  if (!hooks_.pickTable) return;
  QPointer<OrderSettingsState> self(this);
  auto canPick = [self](const TableModel& t) { return self && self->canPick(TablePick::otherOrder, t); };
  hooks_.pickTable(TablePick::otherOrder, canPick, [self](std::optional<TableModel> table) {
    // A picked table without an order id is ignored, because there is no order to join.
    if (!self || !table || !table->orderId) return;
    const QString place = placeOf(self->services_.get<TableService>(), *table);
    self->hooks_.confirm(QStringLiteral("Do you went to combine ") + place + QStringLiteral(" with this order?"),
                         [self, otherId = *table->orderId](bool yes) {
                           if (!self || !yes || self->busy_) return;
                           auto done = self->services_.get<DineInService>().combineOrders(self->localId_, otherId);
                           if (!done) return self->say(fromStd(done.error()));
                           self->finish(done->message);
                         });
  });
}

void OrderSettingsState::transferOrder() {
  if (busy_) return;
  follow();
  if (!order_) return say(QStringLiteral("This order is no longer open"));
  if (const auto refused = changeRefusal(*order_)) return say(fromStd(*refused));
  // Both the transfer chooser and the table picker are needed; if either hook is missing, the
  // action does nothing.
  if (!hooks_.chooseTransfer || !hooks_.pickTable) return;
  QPointer<OrderSettingsState> self(this);
  hooks_.chooseTransfer(*order_, [self](std::optional<TransferChoice> choice) {
    if (!self || !choice) return;
    // An empty choice is refused before any table is picked.
    if (choice->empty()) return self->say(QStringLiteral("Choose the guests or lines to transfer"));
    auto canPick = [self](const TableModel& t) { return self && self->canPick(TablePick::freeOrOtherOrder, t); };
    self->hooks_.pickTable(
        TablePick::freeOrOtherOrder, canPick, [self, choice = *choice](std::optional<TableModel> table) {
          if (!self || !table) return;
          auto& dineIn = self->services_.get<DineInService>();
          // Whether the table is free decides the wording now, and in the answer it decides
          // between transferToTable and transferToOrder.
          const bool free = dineIn.isFree(*table);
          const QString place = placeOf(self->services_.get<TableService>(), *table);
          const QString question = QStringLiteral("Do you went to transfer the chosen items to ") + place +
                                   (free ? QStringLiteral(" as a new order?") : QStringLiteral("?"));
          self->hooks_.confirm(question, [self, choice, table = *table, free](bool yes) {
            if (!self || !yes || self->busy_) return;
            auto& service = self->services_.get<DineInService>();
            auto done = free ? service.transferToTable(self->localId_, table.id, choice)
                             : service.transferToOrder(self->localId_, table.orderId.value_or(""), choice);
            if (!done) return self->say(fromStd(done.error()));
            self->finish(done->message);
          });
        });
  });
}

void OrderSettingsState::printBills(std::vector<PosOrderModel> bills) {
  // Refused when there is no print hook, or when noBillingPrinter reports a message.
  if (!hooks_.printBill) return say(QStringLiteral("Printing is not available on this terminal"));
  if (auto missing = noBillingPrinter(services_, QStringLiteral("bill"))) return say(*missing);
  setBusy(true);
  // Counts the bills not yet handed over; every callback shares it, so the last handover clears
  // busy.
  auto left = std::make_shared<std::size_t>(bills.size());
  QPointer<OrderSettingsState> self(this);
  for (const auto& bill : bills) {
    auto printed = hooks_.printBill(bill, [self, left] {
      // The > 0 check makes calls after an abort, or extra calls, do nothing; the QPointer stops a
      // late callback from touching a destroyed state.
      if (*left > 0 && --*left == 0 && self) self->setBusy(false);
    });
    if (!printed) {
      // The others would fail the same way: said once.
      *left = 0;
      setBusy(false);
      return say(printed.error());
    }
  }
}

void OrderSettingsState::printEntireBill() {
  if (busy_) return;
  follow();
  if (!order_) return say(QStringLiteral("This order is no longer open"));
  if (const auto refusal = billRefusal(*order_)) return say(fromStd(*refusal));
  QPointer<OrderSettingsState> self(this);
  hooks_.confirm(QStringLiteral("Do you went to print entire bill?"), [self](bool yes) {
    if (!self || !yes || self->busy_) return;
    // The order is reloaded at answer time, so the printed bill matches the order as it is then.
    self->follow();
    if (!self->order_) return self->say(QStringLiteral("This order is no longer open"));
    self->printBills({entireBillOrder(*self->order_)});
  });
}

void OrderSettingsState::printIndividualBill() {
  if (busy_) return;
  follow();
  if (!order_) return say(QStringLiteral("This order is no longer open"));
  if (const auto refusal = billRefusal(*order_)) return say(fromStd(*refusal));
  // Counted now only for the question; the list of guests is built again when the answer comes.
  const auto guests = guestsWithBills(*order_);
  if (guests.empty()) return say(QStringLiteral("Your KOT is empty"));
  QPointer<OrderSettingsState> self(this);
  const QString question = guests.size() == 1
                               ? QStringLiteral("Do you went to print 1 individual bill?")
                               : QStringLiteral("Do you went to print %1 individual bills?").arg(guests.size());
  hooks_.confirm(question, [self](bool yes) {
    if (!self || !yes || self->busy_) return;
    self->follow();
    if (!self->order_) return self->say(QStringLiteral("This order is no longer open"));
    std::vector<PosOrderModel> bills;
    for (const auto& id : guestsWithBills(*self->order_)) {
      // Guests for whom guestBillOrder yields nothing are left out.
      if (auto bill = guestBillOrder(*self->order_, id)) bills.push_back(std::move(*bill));
    }
    self->printBills(std::move(bills));
  });
}

namespace {

// A column whose whole area is filled with its tint, with a centred bold title at the top of its
// vertical layout.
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
  // The layout set in the constructor; buttons are appended under the title.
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
  // Read before the hooks are moved into the state below.
  const bool offersPosition = static_cast<bool>(hooks.toggleSide);
  // The state is a child of the panel and is deleted with it.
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
    // Kept in buttons_ so that refresh can find each button by its label.
    buttons_.push_back(b);
    c->list()->addWidget(b);
    return b;
  };
  // The button lambdas hold the raw state pointer; the panel owns both the state and the buttons.
  auto* s = state_;
  auto* money = column(0xFFBBDEFB, QStringLiteral("Discount & Charges"));
  add(money, QStringLiteral("Discount"), [s] { s->discount(); });
  add(money, QStringLiteral("Tax & Flat Fees"), [s] { s->serviceTax(); });
  add(money, QStringLiteral("Charges"), [s] { s->charges(); });
  auto* bill = column(0xFFB2DFDB, QStringLiteral("Bill & Payments"));
  add(bill, QStringLiteral("Pay Entire Bill"), [s] { s->payEntireBill(); });
  add(bill, QStringLiteral("Print Entire Bill"), [s] { s->printEntireBill(); });
  add(bill, QStringLiteral("Delete Order"), [s] { s->deleteOrder(); });
  add(bill, QStringLiteral("Print Individual Bill"), [s] { s->printIndividualBill(); });
  auto* other = column(0xFFFFCDD2, QStringLiteral("Other Services"));
  add(other, QStringLiteral("Move Order"), [s] { s->moveOrder(); });
  add(other, QStringLiteral("Combine Order"), [s] { s->combineOrder(); });
  add(other, QStringLiteral("Transfer Order"), [s] { s->transferOrder(); });
  add(other, QStringLiteral("Course"), {});
  auto* more = column(0xFFD1C4E9, QStringLiteral("More"));
  add(more, QStringLiteral("Course"), [s] { s->course(); });
  add(more, QStringLiteral("Add Notes"), [s] { s->addNotes(); });
  auto makeSwitch = [&](const QString& label, bool on) {
    auto* box = new QCheckBox(label, more);
    box->setFont(Theme::font(15, QFont::DemiBold));
    box->setMinimumHeight(Theme::kMinTouchSize);
    box->setChecked(on);
    // Enlarges the checkbox indicator for touch.
    box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 36px; height: 24px; }"));
    more->list()->addWidget(box);
    return box;
  };
  position_ = makeSwitch(QStringLiteral("Position"), orderPanelRight);
  // Only a screen with an order panel to move offers it.
  position_->setVisible(offersPosition);
  connect(position_, &QCheckBox::toggled, this, [s](bool on) { s->position(on); });
  // Starts from the order's rounding flag, or on when the order could not be loaded.
  rounded_ = makeSwitch(QStringLiteral("Rounded Bill"), state_->order() ? state_->order()->roundedBill : true);
  connect(rounded_, &QCheckBox::toggled, this, [s](bool on) { s->roundedBill(on); });
  for (auto* c : {money, bill, other, more}) c->list()->addStretch();
  // Added after the stretch, so the note sits at the bottom of the bill column and shows only
  // while busy.
  auto* busy = new QLabel(QStringLiteral("Working on it…"), bill);
  busy->setFont(Theme::font(15, QFont::DemiBold));
  busy->setAlignment(Qt::AlignCenter);
  busy->setVisible(false);
  bill->list()->addWidget(busy);
  busyNote_ = busy;
  // The note's visibility follows busyChanged directly.
  connect(state_, &OrderSettingsState::busyChanged, busy, &QWidget::setVisible);
  connect(state_, &OrderSettingsState::orderChanged, this, [this] { refresh(); });
  refresh();
}

CustomButton* SettingsSection::button(const QString& label) const {
  for (auto* b : buttons_) {
    // Returns the first button with that label, or nullptr when none matches.
    if (b->label() == label) return b;
  }
  return nullptr;
}

void SettingsSection::refresh() {
  const auto& order = state_->order();
  // With no loaded order, the highlights and the switch are left as they are.
  if (!order) return;
  button(QStringLiteral("Discount"))->setHighlighted(order->discount.has_value());
  button(QStringLiteral("Tax & Flat Fees"))->setHighlighted(order->applyServiceTax);
  button(QStringLiteral("Charges"))->setHighlighted(!order->otherCharges.empty());
  // Blocks toggled while the switch is synced, so a refresh does not call roundedBill, which would
  // store the flag and close the panel.
  const QSignalBlocker block(rounded_);
  rounded_->setChecked(order->roundedBill);
}

AppDialog* showOrderSettings(QWidget* screen, ServiceRegistry& services, Navigator& navigator, std::string localId,
                             bool orderPanelRight, std::function<void(bool right)> toggleSide,
                             OrderAdjustments* adjustments) {
  Navigator* nav = &navigator;
  // The screen is held through a QPointer, so a toast that comes after the screen is gone is
  // dropped.
  auto toast = [screen = QPointer<QWidget>(screen)](const QString& text) {
    if (screen) showToast(screen, text);
  };
  // The sheet is known once shown; the hooks reach it through this.
  auto sheet = std::make_shared<QPointer<AppDialog>>();
  OrderSettingsHooks hooks;
  hooks.push = [nav](const QString& route, const RouteArgument& arg) { nav->push(route, arg); };
  // replace maps to the navigator's returnTo.
  hooks.replace = [nav](const QString& route, const RouteArgument& arg) { nav->returnTo(route, arg); };
  hooks.confirm = [screen](const QString& question, std::function<void(bool)> answer) {
    confirmationAlert(screen, question, {}, std::move(answer));
  };
  hooks.toast = toast;
  hooks.close = [sheet] {
    if (*sheet) (*sheet)->done();
  };
  hooks.toggleSide = std::move(toggleSide);
  // localId is copied into each hook here, before it is moved into the panel below.
  hooks.openNotes = [screen, &services, localId] {
    showAppDialog(screen, new AddKotNotes(services.get<OrderService>(), localId));
  };
  // Held through a QPointer, so adjustments deleted after the panel opens are not used; the
  // dialogs then build their own.
  QPointer<OrderAdjustments> shared(adjustments);
  hooks.openDiscount = [screen, &services, localId, toast, shared] {
    // A live shared instance is used directly; otherwise openDiscountDialog creates adjustments
    // that end with the dialog.
    if (shared)
      showAppDialog(screen, new AddDiscount(*shared));
    else
      openDiscountDialog(screen, services, localId, toast);
  };
  hooks.openCharges = [screen, &services, localId, toast, shared] {
    if (shared)
      showAppDialog(screen, new OtherChargeSelection(*shared));
    else
      openChargesDialog(screen, services, localId, toast);
  };
  hooks.pickTable = [screen, &services](TablePick kind, std::function<bool(const TableModel&)> canPick,
                                        std::function<void(std::optional<TableModel>)> answer) {
    // The picker title is chosen from the pick kind.
    const QString title = kind == TablePick::freeTable    ? QStringLiteral("Move Order: choose a free table")
                          : kind == TablePick::otherOrder ? QStringLiteral("Combine Order: choose the table to join")
                                                          : QStringLiteral("Transfer Order: choose where they go");
    showTablePicker(screen, services, title, std::move(canPick), std::move(answer));
  };
  hooks.chooseTransfer = [screen](const PosOrderModel& order,
                                  std::function<void(std::optional<TransferChoice>)> answer) {
    showTransferChooser(screen, order, std::move(answer));
  };
  hooks.printBill = [&services](const PosOrderModel& bill, std::function<void()> handedOver) {
    auto* queue = services.find<PrintQueue>();
    // Without a print queue the hook returns an error instead of printing, and printBills shows
    // that error.
    if (queue == nullptr)
      return std::expected<void, QString>(
          std::unexpected(QStringLiteral("The bill was not printed: printing is not available.")));
    return queue->generateAndPrintBill(bill, std::move(handedOver));
  };
  // The panel is shown over the screen, and the returned dialog is stored for the close hook.
  auto* panel = new SettingsSection(services, std::move(localId), orderPanelRight, std::move(hooks));
  *sheet = showAppDialog(screen, panel);
  return *sheet;
}

}  // namespace kelvora
