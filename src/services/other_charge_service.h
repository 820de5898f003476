#pragma once

#include <string>
#include "core/models/other_charge_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The extra charges the terminal offers to put on an order.
class OtherChargeService final : public Service {
 public:
  explicit OtherChargeService(ServiceEnv env);
  void onReady() override;
  OwnedList<OtherChargeService, OtherChargeModel> otherChargeList;

  // A new charge with a new id, appended to the list; returns it.
  OtherChargeModel addOtherCharge(std::string name, double value);

 private:
  void _handleStorage();
  StoredList<OtherChargeModel> otherChargeListStorage_;
};

}  // namespace kelvora
