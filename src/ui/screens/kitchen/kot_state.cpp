/*
 * Builds the kitchen screen's KOT cards from the order list and carries the screen's type filter,
 * search and kitchen actions. The constructor gives OrderRows a maker (cardsOf, then makeCard per
 * open KOT) and a value equality, so a changed order updates only its own cards, while changes to
 * table groups, ticket groups or product routing rebuild every card because each card reads them.
 * Filtering happens on read in shows and shownCards and never alters the stored cards. Actions
 * find the card by KOT id to learn its order, then call OrderService helpers and toast any error.
 * The completing_ set is copied into each card, so setCompleting must refresh that order's rows
 * for views to see it.
 */
#include "ui/screens/kitchen/kot_state.h"

#include <QPointer>

#include "core/order/billing_rules.h"
#include "core/order/kitchen_rules.h"
#include "core/table/table_text.h"
#include "services/kitchen_actions.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/table_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"

namespace kelvora {

namespace {

// Builds the QString from the view's pointer and length, so the text need not end in a null
// character.
QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Cards are compared by value, not by pointer, because every refresh makes new shared_ptrs; a
// pointer test would mark every row changed. cards_ is declared after completing_, which matters
// because OrderRows builds its rows in its constructor and makeCard reads completing_.
KotScreenState::KotScreenState(ServiceRegistry& services, KotScreenHooks hooks, QObject* parent)
    : QObject(parent),
      services_(services),
      hooks_(std::move(hooks)),
      cards_(
          services.get<OrderService>().orderList.view(), [this](const PosOrderModel& order) { return cardsOf(order); },
          [](const KotCardPtr& a, const KotCardPtr& b) { return *a == *b; }) {
  // Places and ticket-group colours come from other lists; they change seldom, and then every card.
  subscriptions_.push_back(
      services.get<TableService>().tableGroups.subscribe([this](const ListChange&) { cards_.rebuild(); }));
  subscriptions_.push_back(
      services.get<TicketGroupService>().ticketGroups.subscribe([this](const ListChange&) { cards_.rebuild(); }));
  subscriptions_.push_back(
      services.get<TicketProductService>().ticketProductMap.subscribe([this] { cards_.rebuild(); }));
}

KotCardPtr KotScreenState::makeCard(const PosOrderModel& order, const KotModel& kot) const {
  auto card = std::make_shared<KotCard>();
  card->orderId = order.localId;
  card->kotId = kot.localId;
  card->orderType = order.orderType;
  card->appOrder = order.appOrder.has_value();
  card->name = fromStd(kot.name);
  // The place text comes from the table service at build time, which is why the table-group
  // subscription below rebuilds the cards.
  card->place = fromStd(tableNameByOrder(order, services_.get<TableService>()));
  card->countId = fromStd(order.countId);
  card->notes = fromStd(kotCardNotes(order.kotNotes));
  card->created = fromStd(toShortDateTime(kot.createdAt));
  card->createdAt = kot.createdAt;
  const auto& groups = services_.get<TicketGroupService>();
  const auto& routing = services_.get<TicketProductService>();
  for (const auto& group : kotCourseGroups(kot)) {
    KotCardCourse course{fromStd(courseTypeLabel(group.course)), {}};
    for (const auto& line : group.lines) {
      // The ticket group is found through the product routing map and the group list, so a change
      // in either needs a rebuild.
      const auto ticketGroup = routing.ticketGroupByProductId(line.productId, groups);
      // A line whose product has no ticket group gets the white band 0xFFFFFFFF, the same as the
      // KotCardLine default.
      course.lines.push_back(
          {line.id, fromStd(kotLineText(line)), line.kotProcessType, ticketGroup ? ticketGroup->color : 0xFFFFFFFF});
    }
    card->courses.push_back(std::move(course));
  }
  card->completable = kotReadyToComplete(kot);
  // Copying the flag into the card makes it part of card equality, so refreshOrder after
  // setCompleting sees a difference and replaces the row.
  card->completing = completing_.contains(kot.localId);
  return card;
}

std::vector<KotCardPtr> KotScreenState::cardsOf(const PosOrderModel& order) const {
  std::vector<KotCardPtr> out;
  for (const auto& kot : order.kotList) {
    // An order with no open KOT yields zero cards, and OrderRows records a count of 0 for it.
    if (isOpenKot(order, kot)) out.push_back(makeCard(order, kot));
  }
  return out;
}

bool KotScreenState::shows(const KotCard& card) const {
  // With a type filter set, a card of another type is dropped before the search is tried.
  if (typeFilter_ && card.orderType != *typeFilter_) return false;
  return kotMatchesSearch(card.name.toStdString(), card.countId.toStdString(), card.orderType, card.place.toStdString(),
                          normalizedSearch_);
}

std::vector<KotCardPtr> KotScreenState::shownCards() const {
  std::vector<KotCardPtr> out;
  for (const auto& card : cards()) {
    if (shows(*card)) out.push_back(card);
  }
  return out;
}

// Searches all cards, not only the shown ones, so actions still work on a card that the filter
// hides; a closed KOT has no card and gives null.
KotCardPtr KotScreenState::card(const std::string& kotId) const {
  for (const auto& card : cards()) {
    if (card->kotId == kotId) return card;
  }
  return nullptr;
}

void KotScreenState::tapTypeFilter(OrderType type) {
  // Tapping the selected type clears the filter, and tapping any other type replaces it;
  // filterChanged is emitted either way.
  typeFilter_ = typeFilter_ == type ? std::nullopt : std::optional(type);
  Q_EMIT filterChanged();
}

QString KotScreenState::typeFilterLabel(OrderType type) {
  return fromStd(capitalizeWords(spacedOrderTypeName(type)));
}

void KotScreenState::toggleSearch() {
  searchOpen_ = !searchOpen_;
  Q_EMIT searchOpenChanged(searchOpen_);
}

void KotScreenState::setSearchText(const QString& text) {
  if (text == search_) return;
  search_ = text;
  std::string normalized = normalizedSearch(text.toStdString());
  // Raw text that normalizes to the same search as before is stored in search_ but emits nothing,
  // so views do not refilter.
  if (normalized == normalizedSearch_) return;
  normalizedSearch_ = std::move(normalized);
  Q_EMIT filterChanged();
}

void KotScreenState::say(const std::string& text) {
  // Empty texts are dropped, and nothing is shown when the window gave no toast hook.
  if (!text.empty() && hooks_.toast) hooks_.toast(fromStd(text));
}

void KotScreenState::setLineState(const std::string& kotId, const std::string& lineId, KotProcessType state) {
  const KotCardPtr shown = card(kotId);
  // The card lookup both checks that the KOT is still open and supplies the order id that
  // setKotLineState needs.
  if (!shown) return say("This KOT is no longer open");
  auto done = setKotLineState(services_.get<OrderService>(), shown->orderId, kotId, lineId, state);
  if (!done) say(done.error());
}

void KotScreenState::setCompleting(const std::string& kotId, bool completing) {
  if (completing) {
    completing_.insert(kotId);
  } else {
    completing_.erase(kotId);
  }
  // When the KOT has closed meanwhile, only the set changes, because there is no order row left to
  // refresh.
  if (const KotCardPtr shown = card(kotId)) cards_.refreshOrder(shown->orderId);
}

void KotScreenState::complete(const std::string& kotId) {
  const KotCardPtr shown = card(kotId);
  if (!shown) return say("This KOT is no longer open");
  if (isCompleting(kotId)) return;  // the report is out; a second tap starts nothing
  // The order id is copied out because the card may be replaced by a refresh before the confirm
  // answer arrives.
  const std::string orderId = shown->orderId;
  // A QPointer guards both callbacks, since the state may be destroyed while the question is open
  // or the completion is pending.
  QPointer<KotScreenState> self(this);
  hooks_.confirm(QStringLiteral("Do you went to complete ") + shown->name + QStringLiteral("?"),
                 [self, orderId, kotId] {
                   // This is checked again at the answer, because two questions may be open for
                   // one KOT; the second "yes" finds the KOT already completing and stops.
                   if (!self || self->isCompleting(kotId)) return;
                   self->setCompleting(kotId, true);
                   // The future is held by futures_, and the continuation runs in this object's
                   // context.
                   self->futures_.track(completeKot(self->services_.get<OrderService>(), orderId, kotId))
                       .then(self.data(), [self, kotId](const KotCompletion& done) {
                         if (!self) return;
                         // The completing mark is cleared on success and failure alike, before any
                         // message, so the card leaves its completing look either way.
                         self->setCompleting(kotId, false);
                         if (!done) return self->say(done.error());
                         // A successful completion may still carry a note for the user, which is
                         // shown as a toast.
                         if (!done->note.empty()) self->say(done->note);
                       });
                 });
}

}  // namespace kelvora
