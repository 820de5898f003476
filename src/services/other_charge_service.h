#pragma once

#include <string>
#include "core/models/other_charge_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Extra charges.
class OtherChargeService final : public Service {
 public:
  explicit OtherChargeService(ServiceEnv env);
  void onReady() override;
  ObservableList<OtherChargeModel> otherChargeList;
 private:
  void _handleStorage();
  StoredList<OtherChargeModel> otherChargeListStorage_;
};

}  // namespace kelvora
