#pragma once

#include <string>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The delivery order list.
class DeliveryService final : public Service {
 public:
  explicit DeliveryService(ServiceEnv env);
  void onReady() override;
  ObservableList<JsonRecord> deliveryOrderList;
 private:
  void _handleStorage();
  StoredList<JsonRecord> deliveryOrderListStorage_;
};

}  // namespace kelvora
