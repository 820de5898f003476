/*
 * Keeps the billing screen's copy of one order in step with OrderService and turns each action
 * into a stored order update. The constructor reads the order by local id and subscribes to the
 * order, tax, table and product lists. follow() rereads the stored order and emits orderChanged or
 * orderGone. Actions call follow() first, and edits go through change() or applyAdd, which build
 * the new order from that fresh copy before handing it to updateOrder. Dialog answers come back
 * through BillingHooks callbacks guarded by QPointer, and the firing_ and printingBill_ flags
 * block a second fire or bill print until the running one ends.
 */
#include "ui/screens/billing/billing_state.h"

#include <QPointer>

#include <algorithm>

#include "core/online/app_order_rules.h"
#include "core/order/add_item_to_billing.h"
#include "core/order/billing_rules.h"
#include "core/order/course_firing.h"
#include "core/order/kitchen_rules.h"
#include "core/order/kot_building.h"
#include "core/order/money.h"
#include "core/order/order_price_summary_model.h"
#include "core/table/table_text.h"
#include "printing/print_queue.h"
#include "services/generate_and_print_kot.h"
#include "services/kitchen_actions.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/service_registry.h"
#include "services/table_service.h"
#include "services/tax_service.h"
#include "services/timer_service.h"

namespace kelvora {

namespace {

// Builds the QString from the view's bytes as UTF-8 using its size, not a terminator, so a view
// into a longer string converts only its own span.
QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

BillingState::BillingState(ServiceRegistry& services, std::string localId, BillingHooks hooks, QObject* parent)
    : QObject(parent), services_(services), localId_(std::move(localId)), hooks_(std::move(hooks)) {
  auto& orders = services.get<OrderService>();
  // An empty result leaves order_ empty; actions then toast or do nothing until follow finds the
  // order.
  order_ = orders.populate(localId_);
  // Only dine-in orders look up a table; other order types keep table_ empty, and placeName passes
  // that on to placeTitle.
  if (order_ && order_->orderType == OrderType::DINE_IN) table_ = services.get<TableService>().tableByOrderId(localId_);
  // Any change to the open-order list rereads this order, whichever row changed.
  subscriptions_.push_back(orders.orderList.subscribe([this](const ListChange&) { follow(); }));
  // The pay button shows the total, which taxes arriving later change.
  subscriptions_.push_back(services.get<TaxService>().serviceTaxList.subscribe([this](const ListChange&) {
    if (order_) Q_EMIT orderChanged();
  }));
  // A table move or regrouping can change where this order sits, so dine-in orders look the table
  // up again and repaint.
  subscriptions_.push_back(services.get<TableService>().tableGroups.subscribe([this](const ListChange&) {
    if (order_ && order_->orderType == OrderType::DINE_IN) {
      table_ = services_.get<TableService>().tableByOrderId(localId_);
      Q_EMIT orderChanged();
    }
  }));
  const auto& products = services.get<ProductService>().productList;
  subscriptions_.push_back(products.subscribe([this](const ListChange& c) {
    const auto& list = services_.get<ProductService>().productList;
    // A replace keeps names_ aligned with the product list only when both have the same length, so
    // only the replaced range is recomputed. Inserts, removals or a length mismatch rebuild every
    // name. Example: Replaced at index 3 with count 2 on a list of 10 updates names_[3] and
    // names_[4].
    if (c.kind == ListChange::Kind::Replaced && names_.size() == list.size()) {
      for (std::size_t i = c.index; i < c.index + c.count && i < list.size(); ++i) names_[i] = searchableName(list[i]);
    } else {
      rebuildNames();
    }
  }));
  // Built once here so productShownAt has a name for every row before the first list change
  // arrives.
  rebuildNames();
}

// Recomputes every searchable name in product-list order, so names_[i] belongs to productList[i].
void BillingState::rebuildNames() {
  const auto& list = services_.get<ProductService>().productList;
  names_.clear();
  names_.reserve(list.size());
  for (const auto& p : list) names_.push_back(searchableName(p));
}

// Looks in the open list first, then in storage, and compares the found copy with order_ so only a
// real change emits a signal.
void BillingState::follow() {
  auto& orders = services_.get<OrderService>();
  std::optional<PosOrderModel> now;
  for (const auto& o : orders.orderList) {
    if (o.localId == localId_) {
      now = o;
      break;
    }
  }
  // A paid order leaves the open list but is still stored.
  if (!now) now = orders.populate(localId_);
  if (now == order_) return;
  const bool wasThere = order_.has_value();
  order_ = std::move(now);
  // orderGone fires only when an order was held before, so a second miss, or an order never found
  // at construction, stays silent.
  if (!order_) {
    if (wasThere) Q_EMIT orderGone();
    return;
  }
  Q_EMIT orderChanged();
}

QString BillingState::placeName() const {
  if (!order_) return {};
  return fromStd(placeTitle(*order_, table_));
}

// The age is measured against TimerService's current time, so the same order gives a longer text
// as that clock advances.
QString BillingState::ageText() const {
  if (!order_) return {};
  return fromStd(shortRelativeAge(order_->createdAt, services_.get<TimerService>().now.get())) +
         QStringLiteral(" ago ");
}

// The total is recomputed on every call from the order and the current service taxes; this is why
// a tax-list change emits orderChanged.
QString BillingState::payLabel() const {
  if (!order_) return QStringLiteral("Pay ");
  const auto& taxes = services_.get<TaxService>().serviceTaxList.items();
  const auto summary = OrderPriceSummaryModel::fromOrder(*order_, taxes);
  return QStringLiteral("Pay ") + fromStd(numToAmount(summary.totalAmount));
}

void BillingState::changeCategory(std::optional<CategoryModel> category) {
  selectedCategory_ = std::move(category);
  Q_EMIT filterChanged();
}

// Tapping the selected category again clears the filter. The match is by id, so a copy of the same
// category still counts as selected.
void BillingState::tapCategory(const CategoryModel& category) {
  if (selectedCategory_ && selectedCategory_->id == category.id)
    changeCategory(std::nullopt);
  else
    changeCategory(category);
}

void BillingState::changeMenuType(MenuType type) {
  menuType_ = type;
  Q_EMIT filterChanged();
}

void BillingState::tapMenuTypeChip(MenuType type) {
  // Tapping the current type goes back to ALL; tapping ALL while ALL is set keeps ALL.
  changeMenuType(type == menuType_ ? MenuType::ALL : type);
}

void BillingState::setSearchText(const QString& text) {
  // The comparison is on the normalized form, so edits that normalize to the same text emit no
  // filterChanged.
  std::string normalized = normalizedSearch(text.toStdString());
  if (normalized == search_) return;
  search_ = std::move(normalized);
  Q_EMIT filterChanged();
}

bool BillingState::productShownAt(std::size_t row) const {
  const auto& list = services_.get<ProductService>().productList;
  if (row >= list.size()) return false;
  // While names_ is shorter than the product list, rows past its end use this name instead of
  // reading out of range.
  static const std::string kNoName;
  const std::string& name = row < names_.size() ? names_[row] : kNoName;
  return productShown(list[row], selectedCategory_ ? std::string_view(selectedCategory_->id) : std::string_view(),
                      menuType_, name, search_);
}

std::size_t BillingState::shownProductCount() const {
  std::size_t n = 0;
  // One filter check per product, each through productShownAt.
  for (std::size_t i = 0; i < services_.get<ProductService>().productList.size(); ++i) n += productShownAt(i);
  return n;
}

void BillingState::setCategoryPanelOpen(bool open) {
  if (open == categoryPanelOpen_) return;
  categoryPanelOpen_ = open;
  Q_EMIT categoryPanelChanged(open);
}

void BillingState::toggleSide(bool right) {
  if (right == orderPanelRight_) return;
  orderPanelRight_ = right;
  Q_EMIT sideChanged(right);
}

// Right always opens the overlay. Left closes an open overlay and leaves the screen only when the
// overlay was already closed, so one swipe never does both.
void BillingState::swipe(bool toTheRight) {
  if (toTheRight) {
    setCategoryPanelOpen(true);
  } else if (categoryPanelOpen_) {
    setCategoryPanelOpen(false);
  } else {
    leave();
  }
}

void BillingState::say(std::string_view text) {
  // Empty text and a missing toast hook are both silent, which lets followFiring pass a message
  // that may be empty.
  if (!text.empty() && hooks_.toast) hooks_.toast(fromStd(text));
}

// Rereads before building so the edit starts from the latest stored copy, and rereads after
// updateOrder so order_ holds the stored result. When the order is gone, build is never called.
bool BillingState::change(const std::function<PosOrderModel(const PosOrderModel&)>& build) {
  // Read again: a dialog may have been open while the order changed.
  follow();
  if (!order_) {
    say("This order is no longer open");
    return false;
  }
  services_.get<OrderService>().updateOrder(build(*order_));
  follow();
  return true;
}

// Checks run in order: the order still exists, checkAddItem accepts the quantity, a guest is
// selected, and a variant exists. The first failure is toasted and nothing is added.
void BillingState::tapProduct(const ProductModel& product, int64_t quantity) {
  follow();
  if (!order_) return say("This order is no longer open");
  if (const auto refusal = checkAddItem(*order_, quantity)) return say(addItemRefusalMessage(*refusal));
  if (order_->guest() == nullptr) return say(addItemRefusalMessage(AddItemRefusal::kNoGuestSelected));
  if (product.variants.empty()) return say("This product has no price to sell it at");
  // A product needing no add-on choice, or a screen without the add-on hook, is added at once with
  // no add-ons.
  if (!needsAddonChoice(product) || !hooks_.chooseAddons) return applyAdd(product, quantity, {});
  // The add-on answer comes later. The QPointer drops it if this state was destroyed meanwhile,
  // and the product is copied into the callback so it outlives the caller's reference.
  QPointer<BillingState> self(this);
  hooks_.chooseAddons(product, [self, product, quantity](std::optional<std::vector<AddonsModel>> addons) {
    if (!self || !addons) return;  // a group outside its limits: nothing is added
    self->applyAdd(product, quantity, std::move(*addons));
  });
}

// Rereads because the add-on dialog may have been open. The line is always priced at the product's
// first variant, whose existence tapProduct checked.
void BillingState::applyAdd(const ProductModel& product, int64_t quantity, std::vector<AddonsModel> addons) {
  follow();
  if (!order_) return say("This order is no longer open");
  auto added = addLineToSelectedGuest(*order_, product, quantity, product.variants.front(), std::move(addons));
  if (!added) return say(addItemRefusalMessage(added.error()));
  services_.get<OrderService>().updateOrder(*added);
  follow();
}

bool BillingState::itemCodeChanged(const QString& text) {
  // Text that does not parse, or that matches no product, returns false and adds nothing.
  const auto entry = parseItemCode(text.toStdString());
  if (!entry) return false;
  // Every product matching the code is added with the parsed quantity, so several matches add
  // several lines.
  std::vector<ProductModel> matches;
  for (const auto& p : services_.get<ProductService>().productList) {
    if (matchesItemCode(p, entry->code)) matches.push_back(p);
  }
  if (matches.empty()) return false;
  // Each product is added to the order as stored after the one before, so none overwrites another.
  for (const auto& p : matches) tapProduct(p, entry->quantity);
  // True even when tapProduct refused each match, since refusals are toasted rather than returned.
  return true;
}

void BillingState::tapLock() {
  follow();
  // App orders cannot be locked or unlocked here.
  if (!order_ || order_->appOrder) return;
  QPointer<BillingState> self(this);
  // The question comes from lockQuestion for the order's current state. The toggle goes through
  // change, so it acts on the order as stored when Yes is pressed.
  hooks_.confirm(fromStd(lockQuestion(*order_)), [self](bool yes) {
    if (self && yes) self->change([](const PosOrderModel& o) { return toggledLock(o); });
  });
}

void BillingState::addGuest() {
  follow();
  if (!order_) return;
  if (!order_->modify) return say(kUnlockFirstMessage);
  // The time is read before change so the lambda only copies it.
  const auto now = services_.get<OrderService>().clock().now();
  // guestAdded fires only when change stored the new guest.
  if (change([now](const PosOrderModel& o) { return withGuestAdded(o, now); })) Q_EMIT guestAdded();
}

void BillingState::tapLine(const std::string& lineId) {
  follow();
  if (!order_) return;
  if (!order_->modify) return say(kUnlockFirstMessage);
  // Without the quantity hook nothing happens, and the pad's Back answer changes nothing.
  if (!hooks_.askQuantity) return;
  QPointer<BillingState> self(this);
  hooks_.askQuantity([self, lineId](std::optional<int64_t> quantity) {
    if (!self || !quantity) return;
    // Locked while the pad was open: the quantity is not changed behind the lock.
    self->follow();
    if (self->order_ && !self->order_->modify) return self->say(kUnlockFirstMessage);
    // lineId and quantity belong to the outer callback, which outlives this synchronous change
    // call, so capturing by reference suffices.
    self->change([&](const PosOrderModel& o) { return withLineQuantity(o, lineId, *quantity); });
  });
}

// The same two lock checks as tapLine, with a yes/no question instead of the pad; the line goes
// only on Yes.
void BillingState::removeLine(const std::string& lineId) {
  follow();
  if (!order_) return;
  if (!order_->modify) return say(kUnlockFirstMessage);
  QPointer<BillingState> self(this);
  hooks_.confirm(QStringLiteral("Do you went to remove this product?"), [self, lineId](bool yes) {
    if (!self || !yes) return;
    self->follow();
    if (self->order_ && !self->order_->modify) return self->say(kUnlockFirstMessage);
    self->change([&](const PosOrderModel& o) { return withoutLine(o, lineId); });
  });
}

void BillingState::fireAll() {
  follow();
  // firing_ blocks a second fire-all or course fire until the running one ends.
  if (!order_ || firing_) return;
  // A refusal from fireAllRefusal is toasted and nothing is fired or asked.
  if (const auto refusal = fireAllRefusal(*order_)) return say(*refusal);
  // The confirm hook is copied into the adapter, which only converts the question to QString, so
  // asking later does not touch this state.
  auto confirm = hooks_.confirm;
  FireAllConfirm ask = [confirm](const std::string& question, std::function<void(bool)> answer) {
    confirm(QString::fromStdString(question), std::move(answer));
  };
  followFiring(generateAndPrintKot(services_, *order_, ask));
}

void BillingState::fireCourse(CourseType course) {
  follow();
  if (!order_ || firing_) return;
  // Same flow as fireAll for one course, with courseFireRefusal deciding whether that course may
  // go now.
  if (const auto refusal = courseFireRefusal(*order_, course)) return say(*refusal);
  auto confirm = hooks_.confirm;
  FireAllConfirm ask = [confirm](const std::string& question, std::function<void(bool)> answer) {
    confirm(QString::fromStdString(question), std::move(answer));
  };
  followFiring(generateAndPrintCourseKot(services_, *order_, course, ask));
}

std::vector<BillingState::CourseFire> BillingState::courseFires() const {
  std::vector<CourseFire> out;
  if (!order_ || order_->appOrder) return out;
  // Example: one waiting course with none held gives no buttons. Two waiting courses, or one held
  // course, give a button per waiting course, and held ones end in " · Held".
  const auto courses = waitingCourses(*order_);
  const bool anyHeld = std::ranges::any_of(courses, [this](CourseType c) { return isCourseHeld(*order_, c); });
  if (courses.size() < 2 && !anyHeld) return out;
  for (CourseType course : courses) {
    const bool held = isCourseHeld(*order_, course);
    out.push_back({course, fromStd(courseChipLabel(course)) + (held ? QStringLiteral(" · Held") : QString()), held});
  }
  return out;
}

void BillingState::followFiring(QFuture<FireAllResult> firing) {
  // Needs order_ set, which both callers check first.
  firing_ = true;
  Q_EMIT firingChanged(true);
  QPointer<BillingState> self(this);
  // Read now, because order_ may be gone by the time the result arrives.
  const bool appOrder = order_->appOrder.has_value();
  // futures_ can cancel the future when this state goes. The QPointer still guards a result
  // delivered after that, and the continuation runs in this object's context.
  futures_.track(std::move(firing)).then(this, [self, appOrder](const FireAllResult& result) {
    if (!self) return;
    self->firing_ = false;
    Q_EMIT self->firingChanged(false);
    // Rereads before the toasts so the panel shows whatever the firing stored.
    self->follow();
    if (result.outcome == FireAllResult::Outcome::orderGone) self->say("This order is no longer open");
    if (result.outcome == FireAllResult::Outcome::notStored) self->say(kKotNotStoredMessage);
    if (result.outcome == FireAllResult::Outcome::nothingToFire) {
      self->say("Nothing was fired: these lines went to the kitchen meanwhile");
    }
    const bool fired = result.outcome == FireAllResult::Outcome::fired;
    // The KOT is stored either way; a ticket that never reached the kitchen must not pass unnoticed.
    std::string told;
    // Example: a fired KOT whose notPrinted holds a reason gives "<KOT name> is saved but was not
    // printed: <reason>".
    if (fired && result.kot && result.notPrinted) {
      told = result.kot->name + " is saved but was not printed: " + *result.notPrinted;
    }
    // An app order the back office took as in process is done here.
    if (result.appOrderInProcess) {
      // The print message is still shown before leaving, and the not-in-process note is skipped.
      self->say(told);
      return self->leave();
    }
    // For an app order that fired but was not taken as in process, the note follows ". " after a
    // print message, or stands alone.
    if (appOrder && fired) told += (told.empty() ? "" : ". ") + std::string(kAppOrderNotInProcessMessage);
    self->say(told);
  });
}

void BillingState::reprintKot(const std::string& kotLocalId) {
  follow();
  if (!order_) return say("This order is no longer open");
  const KotModel* kot = findKot(*order_, kotLocalId);
  if (kot == nullptr) return say("This KOT is no longer on its order");
  // Copied while the pointer into order_ is valid; the reprint may reach follow through the
  // order-list subscription, which can replace order_.
  const std::string name = kot->name;
  const auto sent = kelvora::reprintKot(services_.get<OrderService>(), localId_, kotLocalId);
  if (!sent) return say(name + " was not printed: " + sent.error());
  // Zero tickets sent is reported apart from an error: no ticket group had a printer.
  if (*sent == 0) return say(name + " was not printed: no ticket group has a printer");
  say(name + " is printing again");
}

void BillingState::printBill() {
  if (printingBill_) return;  // the bill before is still on its way to the printers
  follow();
  if (!order_) return;
  // These checks run before the question, so a refused bill or a terminal without a bill printer
  // is toasted without asking.
  if (const auto refusal = billRefusal(*order_)) return say(*refusal);
  // As on the payment screen: no bill is stamped printed that no printer can print.
  if (auto missing = noBillingPrinter(services_, QStringLiteral("bill"))) return say(missing->toStdString());
  QPointer<BillingState> self(this);
  hooks_.confirm(QStringLiteral("Do you went to print bill?"), [self](bool yes) {
    // printingBill_ is checked again because another confirm may have been answered while an
    // earlier bill was still being sent.
    if (!self || !yes || self->printingBill_) return;
    self->follow();
    if (!self->order_) return self->say("This order is no longer open");
    if (const auto refusal = billRefusal(*self->order_)) return self->say(*refusal);
    // Built from the reread order and stamped with the service clock; the same copy is printed and
    // stored, so printer and storage see one bill.
    const PosOrderModel printed = billPrinted(*self->order_, self->services_.get<OrderService>().clock().now());
    auto* queue = self->services_.find<PrintQueue>();
    if (queue == nullptr) return self->say("Printing is not available on this terminal");
    self->setPrintingBill(true);
    // The bill is stored as printed only when it could be built and sent on its way.
    auto sent = queue->generateAndPrintBill(printed, [self] {
      if (self) self->setPrintingBill(false);
    });
    // On refusal the flag is lowered here and the order is not stored as printed.
    if (!sent) {
      self->setPrintingBill(false);
      return self->hooks_.toast(sent.error());
    }
    self->services_.get<OrderService>().updateOrder(printed);
    self->follow();
  });
}

void BillingState::setPrintingBill(bool printing) {
  // Emits only on a real change, so repeated sets give one signal.
  if (printingBill_ == printing) return;
  printingBill_ = printing;
  Q_EMIT billPrintingChanged(printing);
}

void BillingState::pay() {
  follow();
  // An app order has no pay action here: the app settles it.
  if (!order_ || order_->appOrder) return;
  if (const auto refusal = billRefusal(*order_)) return say(*refusal);
  // The payment page opens only after the ready-for-payment order was stored.
  if (!change([](const PosOrderModel& o) { return readyForPayment(o); })) return;
  if (hooks_.push) hooks_.push(QStringLiteral("/payment"), OrderId{localId_});
}

void BillingState::leave() {
  // With no order, the order place page opens for dine-in.
  const OrderType type = order_ ? order_->orderType : OrderType::DINE_IN;
  if (hooks_.replace) hooks_.replace(QStringLiteral("/order-place"), type);
}

void BillingState::selectGuest(const std::string& guestId) {
  // Guest edits go straight through change, which rereads the order and toasts if it is gone.
  change([&](const PosOrderModel& o) { return withGuestSelected(o, guestId); });
}

void BillingState::deleteGuest(const std::string& guestId) {
  follow();
  if (!order_) return;
  std::string name;
  // An unknown id leaves the name empty in the question; if ids repeat, the last match wins.
  for (const auto& g : order_->guestList) {
    if (g.localId == guestId) name = g.name;
  }
  QPointer<BillingState> self(this);
  hooks_.confirm(QStringLiteral("Do you went to remove this guest (") + fromStd(name) + QStringLiteral(") ?"),
                 [self, guestId](bool yes) {
                   if (self && yes) self->change([&](const PosOrderModel& o) { return withoutGuest(o, guestId); });
                 });
}

void BillingState::updateGuest(const std::string& guestId, const QString& name, const QString& contactNo) {
  change([&](const PosOrderModel& o) {
    // Name and contact are trimmed before storing; saveCustomer passes its text as given.
    return withGuestDetails(o, guestId, name.trimmed().toStdString(), contactNo.trimmed().toStdString());
  });
}

void BillingState::setGuestNotes(const std::string& guestId, const KotNotesModel& notes) {
  change([&](const PosOrderModel& o) { return withGuestNotes(o, guestId, notes); });
}

void BillingState::saveCustomer(const QString& name, const QString& phone) {
  change([&](const PosOrderModel& o) { return withFirstGuestCustomer(o, name.toStdString(), phone.toStdString()); });
}

}  // namespace kelvora
