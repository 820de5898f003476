#include "services/marketplace_service.h"

namespace kelvora {

MarketplaceService::MarketplaceService([[maybe_unused]] ServiceEnv env)
    : providerNamesStorage_(env.store, "PROVIDER_NAMES", providerNames) {}

void MarketplaceService::onReady() {
  _handleStorage();
}

void MarketplaceService::addProvider(const std::string& name) {
  providerNames.add(name);
}

void MarketplaceService::removeProvider(const std::string& name) {
  // From the back, so that the places still to visit do not move.
  for (std::size_t i = providerNames.size(); i-- > 0;) {
    if (providerNames[i] == name) providerNames.removeAt(i);
  }
}

// Loads the stored value and writes it back on every change from then on.
void MarketplaceService::_handleStorage() {
  providerNamesStorage_.load();
}

}  // namespace kelvora
