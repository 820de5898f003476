#pragma once

#include "core/json_record.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"

namespace kelvora {

// The client's customers (memory only, replaced by every fetch).
class CustomerService final : public Service {
 public:
  explicit CustomerService(ServiceEnv env);

  OwnedList<CustomerService, JsonRecord> customers;
};

}  // namespace kelvora
