#include "services/marketplace_service.h"

namespace kelvora {

MarketplaceService::MarketplaceService([[maybe_unused]] ServiceEnv env)
    : providerNamesStorage_(env.store, "PROVIDER_NAMES", providerNames) {}

void MarketplaceService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void MarketplaceService::_handleStorage() {
  providerNamesStorage_.load();
}

}  // namespace kelvora
