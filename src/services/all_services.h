#pragma once

#include "services/service.h"
#include "services/service_registry.h"

namespace kelvora {

// Creates every service of the terminal and registers it, in the fixed order the rest of the
// program relies on (ready steps run in this order too).
void addAllServices(ServiceRegistry& registry, ServiceEnv env);

}  // namespace kelvora
