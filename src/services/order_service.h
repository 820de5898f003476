#pragma once

#include <string>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The terminal's local order list, the only owner of orders.
class OrderService final : public Service {
 public:
  explicit OrderService(ServiceEnv env);
  void onReady() override;
  ObservableList<JsonRecord> orderList;
 private:
  void _handleStorage();
  StoredList<JsonRecord> orderListStorage_;
};

}  // namespace kelvora
