#pragma once

#include "core/json_record.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"

namespace kelvora {

// Orders from the client's web app (memory only, replaced by every fetch).
class OnlineOrderService final : public Service {
 public:
  explicit OnlineOrderService(ServiceEnv env);

  OwnedList<OnlineOrderService, JsonRecord> appOrders;
};

}  // namespace kelvora
