#include "services/order_service.h"

#include <QLoggingCategory>

#include "core/models/model_reading.h"
#include "net/api_manager.h"

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcSync, "kelvora.sync")
}  // namespace

OrderService::OrderService(ServiceEnv env)
    : clock_(env.clock), api_(env.api), orderListStorage_(env.store, "ORDER_LIST", orderList) {}

void OrderService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void OrderService::_handleStorage() {
  orderListStorage_.load();
}

// Every order passes here on its way into the list, so this is where it learns when it became paid:
// shifts count an order by that moment, and a table paid in a later shift belongs to that shift.
PosOrderModel OrderService::withPaidTime(PosOrderModel order) const {
  if (order.isPaid && !order.paidAt) order.paidAt = toRecordTime(clock_.now());
  if (!order.isPaid && order.paidAt) order.paidAt.reset();
  return order;
}

PosOrderModel OrderService::addOrder(PosOrderModel order) {
  order = withPaidTime(std::move(order));
  orderList.add(order);
  return order;
}

void OrderService::updateOrder(const PosOrderModel& given) {
  const PosOrderModel order = withPaidTime(given);
  // Replacing by index notifies with that index, so only the changed order is written again.
  for (std::size_t i = 0; i < orderList.size(); ++i) {
    if (orderList[i].localId != order.localId) continue;
    // An order paid earlier keeps its first paid time when it is written again.
    if (order.isPaid && !given.paidAt && orderList[i].isPaid && orderList[i].paidAt) {
      orderList.replaceAt(i, order.copyWith({.paidAt = orderList[i].paidAt}));
    } else {
      orderList.replaceAt(i, order);
    }
  }
}

void OrderService::removeOrder(std::string_view localId) {
  orderList.removeFirst([&](const PosOrderModel& o) { return o.localId == localId; });
}

std::optional<PosOrderModel> OrderService::populate(std::string_view orderId) const {
  for (const auto& order : orderList) {
    if (order.localId == orderId) return order;
  }
  return std::nullopt;
}

std::vector<PosOrderModel> OrderService::openOrdersOf(OrderType type) const {
  std::vector<PosOrderModel> out;
  for (const auto& order : orderList) {
    if (order.orderType == type && !order.isPaid) out.push_back(order);
  }
  return out;
}

std::vector<PosOrderModel> OrderService::allTakeoutOrder() const {
  return openOrdersOf(OrderType::TAKE_OUT);
}
std::vector<PosOrderModel> OrderService::allDeliveryOrder() const {
  return openOrdersOf(OrderType::DELIVERY);
}
std::vector<PosOrderModel> OrderService::allAppOrder() const {
  return openOrdersOf(OrderType::APP_ORDER);
}

QFuture<ActionResult> OrderService::orderSyncOnline() {
  // The list is read once, now: orders paid while the upload is under way go with the next one.
  json::array paid;
  for (const auto& order : orderList) {
    if (order.isPaid) paid.emplace_back(order.toMap());
  }
  const std::size_t count = paid.size();
  return api_
      .request("add_many_order_pos", RequestType::post, {.data = json::object{{"orderPosArray", std::move(paid)}}})
      .then(&context_, [count](const ApiResult& result) -> ActionResult {
        // A refusal is a failure like a lost connection: the orders stay here and go with the next upload.
        if (auto failure = callFailure(result, "the paid orders stay on this terminal")) {
          qCInfo(lcSync) << "order upload failed:" << failure->detail.c_str();
          return std::unexpected(std::move(*failure));
        }
        qCDebug(lcSync) << "uploaded" << count << "paid orders";
        return {};
      });
}

QFuture<FetchResult<std::vector<PosOrderModel>>> OrderService::getAllDbOrder() {
  return api_.request("get_all_order_pos", RequestType::get).then(&context_, [this](const ApiResult& result) {
    auto orders = readResponseList<PosOrderModel>(result, "get_all_order_pos");
    if (!orders) {
      qCInfo(lcSync) << "order download failed:" << orders.error().message.c_str();
      return orders;
    }
    dbOrderList.assign(*orders);
    return orders;
  });
}

const std::string& OrderService::apiBaseUrl() const {
  return api_.baseUrl();
}

}  // namespace kelvora
