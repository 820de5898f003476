#pragma once

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/models/kot_process_type.h"
#include "core/models/order_type.h"
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "services/future_guard.h"
#include "ui/models/confirm_choice.h"
#include "ui/screens/kitchen/order_rows.h"

namespace kelvora {

class ServiceRegistry;

// One fired line on a KOT card.
struct KotCardLine {
  std::string id;
  QString text;  // " 2 X Paneer Tikka"
  KotProcessType state = KotProcessType::NONE;
  QRgb band = 0xFFFFFFFF;  // the product's ticket group colour; white without a group
  bool operator==(const KotCardLine&) const = default;
};

// The lines of one course heading ("MAIN COURSE").
struct KotCardCourse {
  QString title;
  std::vector<KotCardLine> lines;
  bool operator==(const KotCardCourse&) const = default;
};

// What one KOT card shows: a KOT with what it needs of its order, worked out once per change of
// the order so that painting and filtering read ready texts.
struct KotCard {
  std::string orderId;  // the order's local_id
  std::string kotId;    // the KOT's localId
  OrderType orderType = OrderType::DINE_IN;
  bool appOrder = false;
  QString name;     // "KOT 3"
  QString place;    // "Ground Floor 4", "Take Out"
  QString countId;  // "S12"
  QString notes;    // the order notes, "[For Kids] no onion"; empty: none
  QString created;  // "3/23/2024 2:05 PM"
  TimePoint createdAt;
  std::vector<KotCardCourse> courses;
  bool completable = false;  // every guest line is READY
  bool completing = false;   // the completion is under way (an app order being reported)
  bool operator==(const KotCard&) const = default;
};
using KotCardPtr = std::shared_ptr<const KotCard>;

// What the KOT screen asks of the window.
struct KotScreenHooks {
  ConfirmChoice confirm;                           // "Do you went to complete KOT 3?"
  std::function<void(const QString& text)> toast;  // what went wrong, in plain words
};

// The KOT screen without a widget: the open KOTs of the unpaid orders as cards (a list of its own,
// changed row by row as orders change), the type filter and search, and the kitchen's actions. It
// holds no order data: every action goes to OrderService and the cards follow orderList.
class KotScreenState : public QObject {
  Q_OBJECT
 public:
  KotScreenState(ServiceRegistry& services, KotScreenHooks hooks, QObject* parent = nullptr);

  // Every open KOT, in order-list then KOT order, before the search and type filter.
  const ObservableList<KotCardPtr>& cards() const { return cards_.rows(); }
  // Whether the search text and type filter keep the card.
  bool shows(const KotCard& card) const;
  // The cards shown, in order.
  std::vector<KotCardPtr> shownCards() const;

  std::optional<OrderType> orderTypeFilter() const { return typeFilter_; }
  // A filter button: the selected one clears the filter, another sets it.
  void tapTypeFilter(OrderType type);
  // "Dine In", "Take Out", "Delivery", "App Order", "Online Order".
  static QString typeFilterLabel(OrderType type);

  bool searchOpen() const { return searchOpen_; }
  // The search button; closing the field keeps its text in force.
  void toggleSearch();
  const QString& searchText() const { return search_; }
  void setSearchText(const QString& text);

  // A choice of the state menu on a line of the card.
  void setLineState(const std::string& kotId, const std::string& lineId, KotProcessType state);
  // "Complete": asks, then completes (an app order is reported out for delivery first).
  void complete(const std::string& kotId);
  bool isCompleting(const std::string& kotId) const { return completing_.contains(kotId); }

  // The card of a KOT, or null when it is not open.
  KotCardPtr card(const std::string& kotId) const;

 Q_SIGNALS:
  void filterChanged();
  void searchOpenChanged(bool open);

 private:
  std::vector<KotCardPtr> cardsOf(const PosOrderModel& order) const;
  KotCardPtr makeCard(const PosOrderModel& order, const KotModel& kot) const;
  void setCompleting(const std::string& kotId, bool completing);
  void say(const std::string& text);

  ServiceRegistry& services_;
  KotScreenHooks hooks_;
  std::set<std::string> completing_;
  OrderRows<KotCardPtr> cards_;
  std::optional<OrderType> typeFilter_;
  bool searchOpen_ = false;
  QString search_;
  std::string normalizedSearch_;
  std::vector<Subscription> subscriptions_;
  FutureGuard futures_;  // the reports this state waits on; cancelled before it goes
};

}  // namespace kelvora

Q_DECLARE_METATYPE(kelvora::KotCardPtr)
