#include "services/new_branch_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/sync_handler.h"

namespace kelvora {

// The sign-in services' fetches in the download; a registry without the service skips its step.
SignInSyncSteps signInSyncSteps() {
  return {
      [](ServiceRegistry& s) {
        auto* branches = s.find<NewBranchService>();
        return branches ? QFuture<void>(branches->getAndSetAllBranch()) : QFuture<void>();
      },
      [](ServiceRegistry& s) {
        auto* settings = s.find<SettingsService>();
        return settings ? QFuture<void>(settings->getAndSetAllSettings()) : QFuture<void>();
      },
      [](ServiceRegistry& s) {
        auto* reg = s.find<RegisterService>();
        return reg ? reg->getRegisterById() : QFuture<void>();
      },
  };
}

}  // namespace kelvora
