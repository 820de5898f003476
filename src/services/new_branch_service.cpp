#include "services/new_branch_service.h"

namespace kelvora {

NewBranchService::NewBranchService([[maybe_unused]] ServiceEnv env) : selectedBranchStorage_(env.store, "NEW_BRANCH", selectedBranch, WhenAbsent::WriteNull) {}

void NewBranchService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void NewBranchService::_handleStorage() {
  selectedBranchStorage_.load();
}

}  // namespace kelvora
