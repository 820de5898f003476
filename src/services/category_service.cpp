#include "services/category_service.h"

namespace kelvora {

CategoryService::CategoryService([[maybe_unused]] ServiceEnv env) : categoryListStorage_(env.store, "CATEGORY_LIST", categoryList) {}

void CategoryService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void CategoryService::_handleStorage() {
  categoryListStorage_.load();
}

}  // namespace kelvora
