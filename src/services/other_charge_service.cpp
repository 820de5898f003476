#include "services/other_charge_service.h"

namespace kelvora {

OtherChargeService::OtherChargeService([[maybe_unused]] ServiceEnv env)
    : otherChargeListStorage_(env.store, "OTHER_CHARGE_LIST", otherChargeList) {}

void OtherChargeService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void OtherChargeService::_handleStorage() {
  otherChargeListStorage_.load();
}

OtherChargeModel OtherChargeService::addOtherCharge(std::string name, double value) {
  auto charge = OtherChargeModel::create(std::move(name), value);
  otherChargeList.add(charge);
  return charge;
}

}  // namespace kelvora
