/*
 * Keeps the delivery order list in the store under one key; onReady loads it.
 */
#pragma once

#include <string>
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The delivery order list.
class DeliveryService final : public Service {
 public:
  explicit DeliveryService(ServiceEnv env);
  void onReady() override;
  OwnedList<DeliveryService, PosOrderModel> deliveryOrderList;

 private:
  void _handleStorage();
  // Must stay declared after deliveryOrderList, which is constructed first and bound to it in the
  // constructor.
  StoredList<PosOrderModel> deliveryOrderListStorage_;
};

}  // namespace kelvora
