#include "services/admin_service.h"

namespace kelvora {

AdminService::AdminService([[maybe_unused]] ServiceEnv env) : adminStorage_(env.store, "CLIENT", admin, WhenAbsent::WriteNull) {}

void AdminService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void AdminService::_handleStorage() {
  adminStorage_.load();
}

}  // namespace kelvora
