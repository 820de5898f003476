#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/models/app_order_model.h"
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "core/online/app_order_rules.h"
#include "services/action_result.h"
#include "services/future_guard.h"
#include "ui/models/confirm_choice.h"
#include "ui/models/list_fetch.h"

namespace kelvora {

class OnlineOrderService;
class OrderService;
class SerialNumberService;

// What the App Order section shows and does, without a widget: the status and booking-type filters,
// the app orders they list (or, under Accepted, the open local app orders), and accepting an app order
// into a locked local order. Questions and messages go through the injected hooks.
class OnlineManageState : public QObject {
  Q_OBJECT
 public:
  using Toast = std::function<void(const QString& text)>;

  static inline const QString kFetchFailed = QStringLiteral(
      "The app orders could not be loaded: the back office cannot be reached or did not answer readably. "
      "Check the network and try again.");

  OnlineManageState(OnlineOrderService& online, OrderService& orders, SerialNumberService& serials,
                    ConfirmChoice confirm, Toast toast, QObject* parent = nullptr);

  AppOrderStatus status() const { return status_; }
  AppOrderType type() const { return type_; }
  // The section is shown: the filters start over and the list is fetched.
  void open();
  // A status button: fetches the list again and selects the status.
  void selectStatus(AppOrderStatus status);
  // A booking-type button; it changes nothing that Accepted lists.
  void selectType(AppOrderType type);
  void refresh();
  ListFetch& fetch() { return fetch_; }

  // The app orders the filters list, in list order (none under Accepted).
  std::vector<AppOrderModel> shownAppOrders() const;
  // The local orders listed under Accepted, in store order.
  std::vector<PosOrderModel> acceptedOrders() const;
  AppOrderActions actions() const { return appOrderActions(status_); }

  // Asks, then reports the app order accepted and, once the back office agreed, stores its local order.
  // Ignored while the same app order is being accepted.
  void accept(const AppOrderModel& order);
  // Also while an accept asked from an earlier page is still waiting for the back office.
  bool accepting(const std::string& appOrderId) const;
  // Whether an open order of this terminal was made from this app order.
  bool acceptedHere(const std::string& appOrderId) const;
  // Whether the cancel form may open for this app order; says why not (accepted or being accepted here).
  bool mayCancel(const std::string& appOrderId);
  // Says what went wrong with a cancel the form could not complete.
  void cancelEnded(const ActionResult& result);

  const ObservableList<AppOrderModel>& appOrders() const;

 Q_SIGNALS:
  void filtersChanged();
  // What the filters list may have changed (a fetch, a filter, a local order).
  void listChanged();
  void acceptingChanged(const QString& appOrderId, bool accepting);
  void accepted(const kelvora::PosOrderModel& order);

 private:
  OnlineOrderService& online_;
  OrderService& orders_;
  SerialNumberService& serials_;
  ConfirmChoice confirm_;
  Toast toast_;
  AppOrderStatus status_ = AppOrderStatus::NEW_ORDER;
  AppOrderType type_ = AppOrderType::ALL;
  std::set<std::string> accepting_;
  ListFetch fetch_;
  std::vector<Subscription> subscriptions_;
  FutureGuard futures_;  // last: its futures end before the rest of this state
};

}  // namespace kelvora
