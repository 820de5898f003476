#include "services/order_service.h"

#include <QLoggingCategory>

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

PosOrderModel OrderService::addOrder(PosOrderModel order) {
  orderList.add(order);
  return order;
}

void OrderService::updateOrder(const PosOrderModel& order) {
  // Replacing by index notifies with that index, so only the changed order is written again.
  for (std::size_t i = 0; i < orderList.size(); ++i) {
    if (orderList[i].localId == order.localId) orderList.replaceAt(i, order);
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

QFuture<bool> OrderService::orderSyncOnline() {
  // The list is read once, now: orders paid while the upload is under way go with the next one.
  json::array paid;
  for (const auto& order : orderList) {
    if (order.isPaid) paid.emplace_back(order.toMap());
  }
  const std::size_t count = paid.size();
  return api_
      .request("add_many_order_pos", RequestType::post, {.data = json::object{{"orderPosArray", std::move(paid)}}})
      .then(&context_, [count](const ApiResult& result) {
        if (!result) {
          qCInfo(lcSync) << "order upload did not reach the back office:" << result.error().message.c_str();
          return false;
        }
        if (auto ok = result->isSuccess(); !ok || !*ok) {
          const auto message = result->message();
          qCInfo(lcSync) << "order upload refused:" << (message ? message->c_str() : "unreadable answer");
        } else {
          qCDebug(lcSync) << "uploaded" << count << "paid orders";
        }
        return true;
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
