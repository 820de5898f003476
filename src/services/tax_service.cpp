#include "services/tax_service.h"

namespace kelvora {

TaxService::TaxService([[maybe_unused]] ServiceEnv env) {}

}  // namespace kelvora
