#include "services/delivery_service.h"

namespace kelvora {

DeliveryService::DeliveryService([[maybe_unused]] ServiceEnv env)
    : deliveryOrderListStorage_(env.store, "DELIVERY_LIST", deliveryOrderList) {}

void DeliveryService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void DeliveryService::_handleStorage() {
  deliveryOrderListStorage_.load();
}

}  // namespace kelvora
