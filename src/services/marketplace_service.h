#pragma once

#include <string>
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Delivery marketplace provider names, in the order they were added; a name may occur more than once.
class MarketplaceService final : public Service {
 public:
  explicit MarketplaceService(ServiceEnv env);
  void onReady() override;
  OwnedList<MarketplaceService, std::string> providerNames;

  void addProvider(const std::string& name);
  // Removes every entry equal to `name`.
  void removeProvider(const std::string& name);

 private:
  void _handleStorage();
  StoredList<std::string> providerNamesStorage_;
};

}  // namespace kelvora
