#include "services/register_service.h"

#include <chrono>

namespace kelvora {

RegisterService::RegisterService(ServiceEnv env)
    : lastActivity(env.clock.now()),
      clock_(env.clock),
      registerStorage_(env.store, "REGISTER", currentRegister, WhenAbsent::WriteNull) {
  lockTimer_.setInterval(1000);
  QObject::connect(&lockTimer_, &QTimer::timeout, [this] { checkLock(); });
}

void RegisterService::onReady() {
  _handleStorage();
  lockTimer_.start();
}

void RegisterService::_handleStorage() {
  // Only the stored register's identifier is kept: the register is selected again from the
  // back office's current list, so that its staff and flags are fresh.
  auto stored = registerStorage_.readStored();
  if (!stored) return;
  if (*stored) {
    if (const auto* id = (*stored)->map.if_contains("_id"); id && id->is_string()) {
      storedRegisterId_ = std::string(id->get_string());
    }
  }
  registerStorage_.subscribe();
}

void RegisterService::activityEvent() { lastActivity.set(clock_.now()); }

void RegisterService::checkLock() {
  using namespace std::chrono;
  const auto idle = duration_cast<microseconds>(clock_.now() - lastActivity.get()).count();
  if (idle / 60'000'000 >= kLockAfterMinutes) locked.set(true);
}

}  // namespace kelvora
