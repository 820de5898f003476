#include "services/order_service.h"

namespace kelvora {

OrderService::OrderService([[maybe_unused]] ServiceEnv env) : orderListStorage_(env.store, "ORDER_LIST", orderList) {}

void OrderService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void OrderService::_handleStorage() {
  orderListStorage_.load();
}

}  // namespace kelvora
