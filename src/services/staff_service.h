#pragma once

#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"

namespace kelvora {

// The account's staff list (memory only).
class StaffService final : public Service {
 public:
  explicit StaffService(ServiceEnv env);

  ObservableList<JsonRecord> staffList;
};

}  // namespace kelvora
