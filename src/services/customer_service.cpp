#include "services/customer_service.h"

namespace kelvora {

CustomerService::CustomerService([[maybe_unused]] ServiceEnv env) {}

}  // namespace kelvora
