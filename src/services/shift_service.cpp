#include "services/shift_service.h"

namespace kelvora {

ShiftService::ShiftService([[maybe_unused]] ServiceEnv env) : shiftStorage_(env.store, "SHIFT", shift, WhenAbsent::WriteNothing) {}

void ShiftService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void ShiftService::_handleStorage() {
  shiftStorage_.load();
}

}  // namespace kelvora
