#include "services/dine_in_service.h"

namespace kelvora {

DineInService::DineInService([[maybe_unused]] ServiceEnv env) {}

}  // namespace kelvora
