#include "services/sync_handler.h"

namespace kelvora {

// The sign-in services fill these slots with their fetches.
SignInSyncSteps signInSyncSteps() {
  return {};
}

}  // namespace kelvora
