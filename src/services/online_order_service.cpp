/*
 * Sends web-app order status changes to the back office and keeps appOrders in step with it. Every
 * status change goes through updateStatus, which makes its own promise, sends the PUT, runs an
 * optional callback with whether the back office agreed, then starts getAllOrder and finishes the
 * promise only when that fetch ends. fetchSerial_ numbers the fetches so that a late answer cannot
 * overwrite a newer list.
 */
#include "services/online_order_service.h"

#include <QLoggingCategory>

#include <memory>

#include "net/api_manager.h"

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcOnline, "kelvora.online")
constexpr std::string_view kListEndpoint = "get_all_orders";
constexpr std::string_view kUpdateEndpoint = "update_order";
}  // namespace

OnlineOrderService::OnlineOrderService(ServiceEnv env) : api_(env.api) {}

QFuture<FetchResult<std::vector<AppOrderModel>>> OnlineOrderService::getAllOrder() {
  // Taken before the request goes, so a later fetch always has a higher number: if fetches 3 and 4
  // overlap and 3 answers last, 3 != 4, so its list is returned but not assigned.
  const std::uint64_t serial = ++fetchSerial_;
  return futures_.track(api_.request(kListEndpoint, RequestType::get))
      .then(&context_, [this, serial](const ApiResult& result) {
        auto orders = readResponseList<AppOrderModel>(result, kListEndpoint);
        if (!orders) {
          qCInfo(lcOnline) << "app order fetch failed:" << orders.error().message.c_str();
          return orders;
        }
        // An older answer arriving after a newer fetch started would bring back a stale list.
        if (serial == fetchSerial_) appOrders.assign(*orders);
        return orders;
      });
}

QFuture<ActionResult> OnlineOrderService::acceptOrder(const std::string& id, std::function<void()> whenAccepted) {
  // Marked before the request so that accepting(id) is true at once; the callback clears it
  // whatever the answer.
  accepting_.insert(id);
  // Not logged, as the back office's own client does not log it either.
  return updateStatus(id, "accepted", nullptr, false, "the app order was not accepted",
                      [this, id, whenAccepted = std::move(whenAccepted)](bool agreed) {
                        accepting_.erase(id);
                        if (agreed && whenAccepted) whenAccepted();
                      });
}

QFuture<ActionResult> OnlineOrderService::inProcessOrder(const std::string& id) {
  return updateStatus(id, "in_process", nullptr, true, "the app order is not marked in process");
}

QFuture<ActionResult> OnlineOrderService::outForDeliveryOrder(const std::string& id) {
  return updateStatus(id, "out_for_delivery", nullptr, true, "the app order is not marked out for delivery");
}

QFuture<ActionResult> OnlineOrderService::cancelOrder(const std::string& note, const std::string& id) {
  return updateStatus(id, "cancel", json::value(note), true, "the app order was not cancelled");
}

// Only Kind::unreachable becomes an error; any other failure, signInExpired included, maps to
// false.
OnlineOrderService::Agreement OnlineOrderService::agreement(const ActionResult& result) {
  if (result) return true;
  if (result.error().kind == ActionFailure::Kind::unreachable) return std::unexpected(result.error());
  return false;
}

QFuture<ActionResult> OnlineOrderService::updateStatus(const std::string& id, std::string_view status, json::value note,
                                                       bool log, std::string_view consequence,
                                                       std::function<void(bool agreed)> answered) {
  // The guard holds the promise and the lambdas keep only a weak pointer, so a promise the guard
  // has dropped is not finished from here.
  const std::weak_ptr<QPromise<ActionResult>> weak = futures_.promise<ActionResult>();
  QFuture<ActionResult> future = weak.lock()->future();
  json::object body;
  body.emplace("_id", id);
  body.emplace("order_status", status);
  body.emplace("order_status_note", std::move(note));
  futures_.track(api_.request(kUpdateEndpoint, RequestType::put, {.data = std::move(body), .showLog = log}))
      .then(&context_, [this, weak, consequence = std::string(consequence),
                        answered = std::move(answered)](const ApiResult& result) {
        ActionResult outcome;
        if (auto failure = callFailure(result, consequence)) outcome = std::unexpected(std::move(*failure));
        // Runs before the refetch, so acceptOrder's callback sees the agreement as soon as the
        // answer arrives.
        if (answered) answered(outcome.has_value());
        // The list is fetched again whatever the answer; the outcome is given once it is in.
        getAllOrder().then(&context_, [weak, outcome](const FetchResult<std::vector<AppOrderModel>>&) {
          if (auto promise = weak.lock()) {
            promise->addResult(outcome);
            promise->finish();
          }
        });
      });
  return future;
}

}  // namespace kelvora
