#include "ui/screens/order_place/online_manage_state.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/online/app_order_rules.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"
#include "ui/order/new_order_refusal.h"

namespace kelvora {

OnlineManageState::OnlineManageState(OnlineOrderService& online, OrderService& orders, SerialNumberService& serials,
                                     ConfirmChoice confirm, Toast toast, QObject* parent)
    : QObject(parent),
      online_(online),
      orders_(orders),
      serials_(serials),
      confirm_(std::move(confirm)),
      toast_(std::move(toast)) {
  subscriptions_.push_back(online_.appOrders.view().subscribe([this](const auto&) { Q_EMIT listChanged(); }));
  subscriptions_.push_back(orders_.orderList.view().subscribe([this](const auto&) {
    if (status_ == AppOrderStatus::ACCEPTED) Q_EMIT listChanged();
  }));
}

const ObservableList<AppOrderModel>& OnlineManageState::appOrders() const {
  return online_.appOrders.view();
}

void OnlineManageState::open() {
  status_ = AppOrderStatus::NEW_ORDER;
  type_ = AppOrderType::ALL;
  Q_EMIT filtersChanged();
  Q_EMIT listChanged();
  refresh();
}

void OnlineManageState::refresh() {
  fetch_.start([this] {
    return online_.getAllOrder().then([](const FetchResult<std::vector<AppOrderModel>>& r) { return r.has_value(); });
  });
}

void OnlineManageState::selectStatus(AppOrderStatus status) {
  refresh();
  if (status == status_) return;
  status_ = status;
  Q_EMIT filtersChanged();
  Q_EMIT listChanged();
}

void OnlineManageState::selectType(AppOrderType type) {
  if (type == type_) return;
  type_ = type;
  Q_EMIT filtersChanged();
  Q_EMIT listChanged();
}

std::vector<AppOrderModel> OnlineManageState::shownAppOrders() const {
  std::vector<AppOrderModel> out;
  if (status_ == AppOrderStatus::ACCEPTED) return out;
  for (const AppOrderModel& order : online_.appOrders.view().items()) {
    if (appOrderListed(order, status_, type_)) out.push_back(order);
  }
  return out;
}

std::vector<PosOrderModel> OnlineManageState::acceptedOrders() const {
  return orders_.allAppOrder();
}

bool OnlineManageState::accepting(const std::string& appOrderId) const {
  return accepting_.contains(appOrderId) || online_.accepting(appOrderId);
}

bool OnlineManageState::acceptedHere(const std::string& appOrderId) const {
  return std::ranges::any_of(orders_.allAppOrder(),
                             [&](const PosOrderModel& local) { return appOrderIdOf(local) == appOrderId; });
}

void OnlineManageState::accept(const AppOrderModel& order) {
  if (accepting(order.id)) return;
  // The back office would have it accepted while no local order could be stored for the kitchen.
  if (auto refusal = newOrderRefusal(orders_, QStringLiteral("This app order cannot be accepted now"))) {
    if (toast_) toast_(*refusal);
    return;
  }
  // A tile left from a list that could not be fetched again: a second local order would bill it twice.
  if (acceptedHere(order.id)) {
    if (toast_) toast_(QStringLiteral("This app order is already accepted on this terminal: it is under Accepted."));
    return;
  }
  QPointer<OnlineManageState> self(this);
  // The app order as it was when asked: the list may be fetched again while the question is open.
  confirm_(QString::fromStdString(acceptAppOrderQuestion(order)), [self, order] {
    if (!self || self->accepting(order.id) || self->acceptedHere(order.id)) return;
    const QString id = QString::fromStdString(order.id);
    self->accepting_.insert(order.id);
    Q_EMIT self->acceptingChanged(id, true);
    // The local order is made by the service once the back office agrees, even if this page has gone by
    // then (a logout, a lock): the back office has the order accepted and the kitchen must see it.
    auto made = std::make_shared<std::optional<PosOrderModel>>();
    auto makeLocal = [&orders = self->orders_, &serials = self->serials_, order, made] {
      std::string countId = serials.generateBillNo();
      *made = orders.addOrder(orderFromAppOrder(order, std::move(countId), orders.clock().now()));
    };
    self->futures_.track(self->online_.acceptOrder(order.id, std::move(makeLocal)))
        .then(self.data(), [self, id, appOrderId = order.id, made](const ActionResult& result) {
          if (!self) return;
          self->accepting_.erase(appOrderId);
          Q_EMIT self->acceptingChanged(id, false);
          // Nothing is made on the terminal unless the back office took the order.
          if (!result) {
            if (self->toast_) self->toast_(QString::fromStdString(result.error().message));
            return;
          }
          if (*made) Q_EMIT self->accepted(**made);
        });
  });
}

bool OnlineManageState::mayCancel(const std::string& appOrderId) {
  // The back office would have it cancelled while its locked local order stays open and is cooked.
  if (acceptedHere(appOrderId) || accepting(appOrderId)) {
    if (toast_) {
      toast_(
          QStringLiteral("This app order is accepted on this terminal: it is under Accepted and cannot be "
                         "cancelled here."));
    }
    return false;
  }
  return true;
}

void OnlineManageState::cancelEnded(const ActionResult& result) {
  if (!result && toast_) toast_(QString::fromStdString(result.error().message));
}

}  // namespace kelvora
