/*
 * PaymentState keeps the payment screen's order as a fresh read from OrderService by local id,
 * rebuilds its price summary from that order and the current tax list, and emits changed() so the
 * panes redraw. Actions that change the order build a new copy and hand it to store(); the
 * stored-orders subscription then calls reload(), so order_ moves only through that round trip.
 * inert() guards the tender actions, so a paid guest or paid order takes no change, and the guest
 * picked on a paid order is kept locally in shownSelection_. Confirmations, toasts, bill printing
 * and leaving go through the injected hooks, and printing_ allows one print at a time.
 */
#include "ui/screens/payment/payment_state.h"

#include <QPointer>

#include <algorithm>

#include "core/models/credit_payment_model.h"
#include "core/models/discount_model.h"
#include "core/order/money.h"
#include "core/order/payment_rules.h"
#include "printing/print_queue.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/tax_service.h"
#include "ui/order/order_adjustments.h"

namespace kelvora {

namespace {

QString amountText(double value) {
  return QString::fromStdString(numToAmount(value));
}

QString fromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

QString paymentOptionName(PaymentOptionType type) {
  switch (type) {
    case PaymentOptionType::CASH:
      return QStringLiteral("CASH");
    case PaymentOptionType::CARD:
      return QStringLiteral("CARD");
    case PaymentOptionType::ONLINE:
      return QStringLiteral("ONLINE");
    case PaymentOptionType::OTHER:
      return QStringLiteral("OTHER");
  }
  // Reached only for a value outside the four enumerators, such as one made by a cast; the caller
  // then gets an empty name.
  return {};
}

PaymentState::PaymentState(ServiceRegistry& services, std::string localId, PaymentHooks hooks, QObject* parent)
    : QObject(parent), services_(services), localId_(std::move(localId)), hooks_(std::move(hooks)) {
  // Reads the order first, so order_ and summary_ are set before the adjustments or any
  // subscription can ask for them.
  reload();
  adjustments_ = new OrderAdjustments(
      services_, localId_, hooks_.toast,
      [this](const PosOrderModel&) -> std::optional<QString> {
        // Evaluated each time an adjustment is checked, not once here, so it follows whatever
        // guest is selected at that moment.
        if (inert()) return QStringLiteral("This guest is paid: its bill can no longer change.");
        return std::nullopt;
      },
      this);
  auto& orders = services_.get<OrderService>();
  // Every stored change, open or finished, moves this revision: a paid order leaves the open list.
  subscriptions_.push_back(orders.storedOrdersRevision.subscribe([this](const auto&) { reload(); }));
  // Taxes that arrive while the screen is open change the totals of the same order.
  subscriptions_.push_back(
      services_.get<TaxService>().serviceTaxList.subscribe([this](const auto&) { reload(/*taxesChanged=*/true); }));
}

void PaymentState::reload(bool taxesChanged) {
  std::optional<PosOrderModel> next = services_.get<OrderService>().populate(localId_);
  // A settled order's stored guestId never moves, because select() does not store it, so the guest
  // picked on this screen is laid over each fresh read.
  if (next && next->isPaid && shownSelection_) next = withSelection(*next, *shownSelection_);
  // An equal order gives an equal summary, so nothing is emitted. Taxes live outside the order, so
  // a tax change rebuilds the summary even then. When both reads are empty the check fails and
  // changed() still fires with an empty summary.
  if (next == order_ && order_ && !taxesChanged) return;
  order_ = std::move(next);
  summary_ = order_ ? OrderPriceSummaryModel::fromOrder(*order_, services_.get<TaxService>().serviceTaxList.items())
                    : OrderPriceSummaryModel{};
  Q_EMIT changed();
}

void PaymentState::store(const PosOrderModel& order) {
  services_.get<OrderService>().updateOrder(order);
}

void PaymentState::select(std::optional<std::string> guestId) {
  if (!order_) return;
  // The selection of a paid order is only shown: shownSelection_ changes and reload() lays it over
  // the stored order.
  if (order_->isPaid) {
    shownSelection_ = std::move(guestId);
    reload();
    return;
  }
  // The new selection reaches order_ only when the stored change comes back through reload().
  store(withSelection(*order_, std::move(guestId)));
}

const GuestModel* PaymentState::selectedGuest() const {
  return order_ ? order_->guest() : nullptr;
}

bool PaymentState::inert() const {
  const GuestModel* g = selectedGuest();
  // order_ is dereferenced only after g is non-null, which selectedGuest() returns only when an
  // order is loaded.
  return g == nullptr || g->isPaid || order_->isPaid;
}

void PaymentState::changeGuest(GuestModel::Changes changes) {
  if (inert()) return;
  store(withSelectedGuestChanged(*order_, std::move(changes)));
}

// Guest and item pane.

void PaymentState::selectWholeTable() {
  if (!order_) return;
  const GuestModel* whole = wholeTableGuest(*order_);
  // Already on the whole table, or no such guest: nothing is selected, so updateOrder is not
  // called for a selection that stays the same.
  if (whole == nullptr || order_->guestId == whole->localId) return;
  select(whole->localId);
}

std::vector<const GuestModel*> PaymentState::listedGuests() const {
  return order_ ? guestsListedForPayment(*order_) : std::vector<const GuestModel*>{};
}

void PaymentState::tapGuest(const std::string& guestId) {
  if (!order_) return;
  const auto next = guestSelectedByTap(*order_, guestId);
  // guestSelectedByTap decides the resulting selection; when it equals the current one no store
  // follows.
  if (next == order_->guestId) return;
  select(next);
}

bool PaymentState::canSendToWholeTable() const {
  const GuestModel* g = selectedGuest();
  // A paid guest's lines stay with its paid bill: moving them would bill them again. Tenders entered for the
  // lines stay with the guest too: they are removed first, or they would be left on a bill with nothing on it.
  return g != nullptr && !g->isWholeTable && !g->isPaid && !order_->isPaid && !g->firedPds.empty() &&
         !holdsTenders(*g) && wholeTableGuest(*order_) != nullptr;
}

void PaymentState::sendItemsToWholeTable() {
  if (!canSendToWholeTable()) return;
  store(kelvora::sendItemsToWholeTable(*order_, selectedGuest()->localId));
}

std::optional<std::string> PaymentState::guestForDetails() const {
  if (inert()) return std::nullopt;
  return selectedGuest()->localId;
}

bool PaymentState::linkCustomer(const std::string& guestId, const NewCustomerModel& customer) {
  if (!order_) return false;
  std::vector<GuestModel> guests = order_->guestList;
  // The guest is looked up again by id in a copy of the current list, because the order may have
  // changed while the customer dialog was open.
  auto guest = std::ranges::find_if(guests, [&](const GuestModel& g) { return g.localId == guestId; });
  if (guest == guests.end() || guest->isPaid || order_->isPaid) {
    hooks_.toast(QStringLiteral("The guest was paid or removed meanwhile: its details were not changed."));
    return false;
  }
  *guest = guest->copyWith({.name = customer.userName,
                            .contactNo = customer.userPhoneNumber,
                            .customerId = std::optional<std::optional<std::string>>(customer.id)});
  store(order_->copyWith({.guestList = std::move(guests)}));
  return true;
}

bool PaymentState::canSplit() const {
  const GuestModel* g = selectedGuest();
  // A settled bill is not rewritten: the back office may already have it.
  return !inert() && g->isWholeTable && listedGuests().size() == 2;
}

void PaymentState::splitBill(int64_t shares) {
  // Negative share counts are ignored silently; counts above kMostSplitShares are refused with a
  // toast.
  if (!canSplit() || shares < 0) return;
  if (shares > kMostSplitShares) {
    hooks_.toast(QStringLiteral("A bill can be split into at most %1 shares.").arg(kMostSplitShares));
    return;
  }
  // The split shares are stamped with OrderService's clock, not the system clock.
  const TimePoint now = services_.get<OrderService>().clock().now();
  store(order_->copyWith({.splitGuestList = splitShares(shares, now), .modify = false}));
}

void PaymentState::askRemoveSplit() {
  if (!order_ || order_->splitGuestList.empty()) return;
  if (order_->isPaid) {
    hooks_.toast(settledBillText());
    return;
  }
  hooks_.confirm(QStringLiteral("Do you went to remove split bill?"), [this] {
    // Checked again inside the callback: the order may have been paid or removed while the
    // question was open.
    if (order_ && !order_->isPaid) store(order_->copyWith({.splitGuestList = std::vector<SplitGuestModel>{}}));
  });
}

QString PaymentState::splitShareText() const {
  if (!order_) return {};
  // The share is taken from the current balance, so it follows payments already entered.
  return amountText(splitShareAmount(summary_.balance, order_->splitGuestList.size()));
}

// Tender pane.

void PaymentState::selectOption(PaymentOptionType option) {
  // The option is screen state only: it is not stored with the order, and changed() fires only on
  // a real switch.
  if (option == option_) return;
  option_ = option;
  Q_EMIT changed();
}

std::vector<double> PaymentState::quickAmounts() const {
  // The last amount settles the bill with cash alone: a tap replaces the cash already entered, so it counts.
  return quickCashAmounts(summary_.balance + summary_.cash);
}

bool PaymentState::isCurrentCash(double amount) const {
  const GuestModel* g = selectedGuest();
  // sameAmount compares the two values as amounts, so a quick button stays marked after the cash
  // goes through a double.
  return g != nullptr && g->cash && sameAmount(*g->cash, amount);
}

void PaymentState::setCash(double amount) {
  changeGuest({.cash = std::optional<double>(amount)});
}

void PaymentState::removeCash() {
  // Sends an empty amount as the cash change, which takes the cash tender off the guest.
  changeGuest({.cash = std::optional<double>()});
}

void PaymentState::tapLoyalty() {
  if (inert()) return;
  // A tap clears a loyalty tender already there; a new one is added only while a balance is due.
  if (selectedGuest()->loyalty > 0) {
    changeGuest({.loyalty = 0.0});
  } else if (!summary_.hasDue) {
    hooks_.toast(QStringLiteral("No due balance"));
  } else {
    changeGuest({.loyalty = 10.0});
  }
}

void PaymentState::tapWallet() {
  if (inert()) return;
  // Same toggle as loyalty: clears a wallet tender already there, and adds one only while a
  // balance is due.
  if (selectedGuest()->wallet > 0) {
    changeGuest({.wallet = 0.0});
  } else if (!summary_.hasDue) {
    hooks_.toast(QStringLiteral("No due balance"));
  } else {
    changeGuest({.wallet = 11.0});
  }
}

std::optional<QString> PaymentState::checkTransactionNumber(const QString& text) {
  // Counts QString code units with no trimming, so three spaces pass.
  if (text.size() < 3) return QStringLiteral("Minimum 3 char required");
  return std::nullopt;
}

std::optional<QString> PaymentState::checkProvider(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

std::optional<QString> PaymentState::checkAmount(const QString& text) {
  return OrderAdjustments::checkAmount(text);
}

bool PaymentState::submitCard(const QString& transactionNumber, const QString& amount) {
  // The rules are checked again here, so a caller that skipped field validation still stores
  // nothing invalid. The dereference below is reached only after checkAmount accepted the same
  // text.
  if (inert() || checkTransactionNumber(transactionNumber) || checkAmount(amount)) return false;
  CardPaymentModel card{transactionNumber.toStdString(), *parseAmount(amount.toStdString())};
  changeGuest({.cardPayment = std::optional<CardPaymentModel>(std::move(card))});
  return true;
}

void PaymentState::askRemoveCard() {
  if (inert() || !selectedGuest()->cardPayment) return;
  // The callback goes through changeGuest(), which checks inert() again when the answer comes.
  hooks_.confirm(QStringLiteral("Do you went to remove this card transaction?"),
                 [this] { changeGuest({.cardPayment = std::optional<CardPaymentModel>()}); });
}

bool PaymentState::submitOnline(const QString& provider, const QString& transactionId, const QString& amount) {
  // Only the provider and amount are checked; the transaction id is stored as typed.
  if (inert() || checkProvider(provider) || checkAmount(amount)) return false;
  PaymentOnlineModel online{provider.toStdString(), transactionId.toStdString(), *parseAmount(amount.toStdString())};
  changeGuest({.onlinePayment = std::optional<PaymentOnlineModel>(std::move(online))});
  return true;
}

void PaymentState::askRemoveOnline() {
  if (inert() || !selectedGuest()->onlinePayment) return;
  hooks_.confirm(QStringLiteral("Do you went to remove Online Payment?"),
                 [this] { changeGuest({.onlinePayment = std::optional<PaymentOnlineModel>()}); });
}

void PaymentState::tapCredit(const std::function<void()>& open) {
  if (inert()) return;
  if (!selectedGuest()->credit) {
    open();
    return;
  }
  hooks_.confirm(QStringLiteral("Do you went to remove credit tender?"),
                 [this] { changeGuest({.credit = std::optional<CreditPaymentModel>()}); });
}

void PaymentState::applyCredit(double amount, const QString& note) {
  // Goes through changeGuest(), so nothing is stored while the selected guest is paid.
  changeGuest({.credit = std::optional<CreditPaymentModel>(CreditPaymentModel::create(amount, note.toStdString()))});
}

void PaymentState::tapDiscount(const std::function<void()>& open) {
  if (inert()) return;
  if (!order_->discount) {
    open();
    return;
  }
  hooks_.confirm(QStringLiteral("Do you went to remove discount?"), [this] {
    // inert() is checked again because the order may have been settled while the question was
    // open.
    if (!inert()) store(order_->copyWith({.discount = std::optional<DiscountModel>()}));
  });
}

// Summary pane.

QString PaymentState::headerText() const {
  QStringList names;
  // The names come from the summary, which lists the guests it covers.
  for (const auto& n : summary_.guestNames) names << fromStd(n);
  return names.join(QStringLiteral(", "));
}

std::vector<PaymentState::Row> PaymentState::chargeRows() const {
  const auto& s = summary_;
  std::vector<Row> rows{
      {QStringLiteral("Sub Total"), amountText(s.subTotal)},
      {QStringLiteral("Discount / Gift Voucher ") + fromStd(s.discountPercentText()), amountText(s.discountAmount)},
      {QStringLiteral("Discounted Total"), amountText(s.discountedTotal)},
      {QStringLiteral("Service Tax ") + fromStd(s.serviceTaxPercentText()), amountText(s.serviceTaxAmount)},
  };
  if (isDue(s.deliveryCharge)) rows.push_back({QStringLiteral("Delivery Charge"), amountText(s.deliveryCharge)});
  if (order_) {
    for (const auto& charge : order_->otherCharges)
      rows.push_back({fromStd(charge.name), amountText(charge.value * s.orderShare)});
  }
  return rows;
}

std::vector<PaymentState::Row> PaymentState::totalRows() const {
  std::vector<Row> rows{{QStringLiteral("Total (Including GST TAX VAT)"), amountText(summary_.totalAmount)}};
  if (order_ && order_->roundedBill) {
    rows.push_back({QStringLiteral("Round Adjust"), amountText(summary_.roundAdjust)});
    rows.push_back({QStringLiteral("Rounded Total"), amountText(summary_.roundedTotal)});
  }
  return rows;
}

std::vector<PaymentState::Row> PaymentState::tenderRows() const {
  const auto& s = summary_;
  std::vector<Row> rows;
  const std::pair<const char*, double> tenders[] = {{"Cash Payment Received", s.cash},
                                                    {"Card Payment Received", s.card},
                                                    {"Online Payment Received", s.online},
                                                    {"Credit Payment Received", s.credit},
                                                    {"Loyalty Payment Received", s.loyalty}};
  for (const auto& [key, amount] : tenders) {
    // Compared in cents, so a tender that rounds to zero shows no row.
    if (toCents(amount) != 0) rows.push_back({QString::fromLatin1(key), amountText(amount)});
  }
  // The total row only adds information when the summary counts more than one tender.
  if (s.tenderCount > 1) rows.push_back({QStringLiteral("Total Payment Received"), amountText(s.totalPaid)});
  return rows;
}

QString PaymentState::balanceText() const {
  // Only the label depends on isDue; the amount shown is the balance either way.
  return (isDue(summary_.balance) ? QStringLiteral("Balance Due ") : QStringLiteral("Balance Payable ")) +
         amountText(summary_.balance);
}

bool PaymentState::showsPaid() const {
  const GuestModel* g = selectedGuest();
  return g != nullptr && g->isPaid;
}

bool PaymentState::showsCompletion() const {
  const GuestModel* g = selectedGuest();
  // Completion is offered once nothing is due on an unpaid guest of an unpaid order.
  return g != nullptr && !g->isPaid && !order_->isPaid && !isDue(summary_.balance);
}

void PaymentState::complete() {
  if (!showsCompletion()) return;
  // The guest id is captured so the callback can tell whether the selection moved while the
  // question was open.
  const std::string guestId = selectedGuest()->localId;
  hooks_.confirm(QStringLiteral("Do you went to complete order?"), [this, guestId] {
    // The order may have changed while the question was open: settle only what is still settled.
    if (!showsCompletion() || selectedGuest()->localId != guestId) {
      hooks_.toast(QStringLiteral("The bill changed while you were asked: check the balance and complete again."));
      return;
    }
    // The copy is taken before store(), because the reload that storing triggers can replace
    // order_.
    const PosOrderModel before = *order_;
    const PosOrderModel after = completeSelectedGuest(before);
    store(after);
    // The bill shows what was settled (the guest's lines as they were billed) and the order's new state.
    print(before.copyWith({.isPaid = after.isPaid}));
  });
}

void PaymentState::printDueBill() {
  if (!order_) return;
  print(*order_);
}

void PaymentState::print(const PosOrderModel& order) {
  // A print already on its way blocks a second until its handedOver callback runs.
  if (printing_) return;
  if (auto missing = noBillingPrinter(services_, QStringLiteral("bill"))) {
    hooks_.toast(*missing);
    return;
  }
  if (!hooks_.printBill) return;
  // Set before the call, so a handedOver that runs during printBill clears it again.
  setPrinting(true);
  // The callback may run after this object is destroyed; the QPointer then reads null and the
  // callback does nothing.
  QPointer<PaymentState> self(this);
  auto printed = hooks_.printBill(order, [self] {
    if (self) self->setPrinting(false);
  });
  // When printBill fails, no handedOver will come, so the flag is cleared here.
  if (!printed) {
    setPrinting(false);
    hooks_.toast(printed.error());
  }
}

void PaymentState::setPrinting(bool printing) {
  // printingChanged fires only on a real change of the flag.
  if (printing == printing_) return;
  printing_ = printing;
  Q_EMIT printingChanged(printing);
}

void PaymentState::leave() {
  if (!hooks_.leave) return;
  // Once any guest is paid, the screen goes home on the order's type; otherwise it goes back.
  const bool anyPaid = order_ && anyGuestPaid(*order_);
  hooks_.leave(anyPaid ? std::optional<OrderType>(order_->orderType) : std::nullopt);
}

}  // namespace kelvora
