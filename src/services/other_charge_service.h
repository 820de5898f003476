#pragma once

#include <string>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Extra charges.
class OtherChargeService final : public Service {
 public:
  explicit OtherChargeService(ServiceEnv env);
  void onReady() override;
  ObservableList<JsonRecord> otherChargeList;
 private:
  void _handleStorage();
  StoredList<JsonRecord> otherChargeListStorage_;
};

}  // namespace kelvora
