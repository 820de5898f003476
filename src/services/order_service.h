#pragma once

#include <string>
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The terminal's local order list, the only owner of orders.
class OrderService final : public Service {
 public:
  explicit OrderService(ServiceEnv env);
  void onReady() override;
  ObservableList<PosOrderModel> orderList;
 private:
  void _handleStorage();
  StoredList<PosOrderModel> orderListStorage_;
};

}  // namespace kelvora
