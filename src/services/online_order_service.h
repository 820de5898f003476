#pragma once

#include <QFuture>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/models/app_order_model.h"
#include "core/observable.h"
#include "core/online/new_order_announcer.h"
#include "core/owned_observable.h"
#include "services/action_result.h"
#include "services/fetch_result.h"
#include "services/future_guard.h"
#include "services/service.h"

namespace kelvora {

// Orders from the client's web app. They live on the back office: the list is held in memory only and
// replaced by every fetch; a status update fetches it again before it reports its outcome.
class OnlineOrderService final : public Service {
 public:
  // An update's outcome for callers that only need to know whether the back office agreed: true when
  // it did, false when it answered with a refusal, a failure when it could not be asked at all.
  using Agreement = std::expected<bool, ActionFailure>;

  explicit OnlineOrderService(ServiceEnv env);

  OwnedList<OnlineOrderService, AppOrderModel> appOrders;

  // GET "get_all_orders". A failed fetch, or one whose list does not read as a whole, keeps the list.
  // When fetches overlap, only the answer of the last one started is put into the list.
  QFuture<FetchResult<std::vector<AppOrderModel>>> getAllOrder();

  // PUT "update_order" with the app order's "_id", the new "order_status" and "order_status_note".
  // A refusal fails with Kind::refused (or signInExpired), a call that got no usable answer with
  // Kind::unreachable; either way the list has been fetched again when the future ends.
  // Accept runs `whenAccepted` in this service as soon as the back office agrees, before the list is
  // fetched again: the local order is made whether or not the page that asked is still there.
  QFuture<ActionResult> acceptOrder(const std::string& id, std::function<void()> whenAccepted = {});
  // Whether an accept of this app order is waiting for the back office.
  bool accepting(const std::string& id) const { return accepting_.contains(id); }
  QFuture<ActionResult> inProcessOrder(const std::string& id);
  QFuture<ActionResult> outForDeliveryOrder(const std::string& id);
  QFuture<ActionResult> cancelOrder(const std::string& note, const std::string& id);

  static Agreement agreement(const ActionResult& result);

  // Fetches started so far; for screens and tests that want to see a refresh happen.
  std::uint64_t fetchesStarted() const { return fetchSerial_; }

  // How often the home page looks for new web-app orders while it is open (--poll-online-orders);
  // zero, the default, looks only when asked, as the terminal otherwise schedules nothing.
  std::chrono::seconds newOrderPollInterval() const { return pollInterval_; }
  void setNewOrderPollInterval(std::chrono::seconds interval) { pollInterval_ = interval; }
  // The new orders announced so far in this run and those not looked at yet.
  NewOrderAnnouncer& newOrderAnnouncer() { return announcer_; }

 private:
  QFuture<ActionResult> updateStatus(const std::string& id, std::string_view status, json::value note, bool log,
                                     std::string_view consequence, std::function<void(bool agreed)> answered = {});

  ApiManager& api_;
  std::uint64_t fetchSerial_ = 0;
  std::set<std::string> accepting_;
  std::chrono::seconds pollInterval_{0};
  NewOrderAnnouncer announcer_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
};

}  // namespace kelvora
