#include "services/staff_service.h"

namespace kelvora {

StaffService::StaffService([[maybe_unused]] ServiceEnv env) {}

}  // namespace kelvora
