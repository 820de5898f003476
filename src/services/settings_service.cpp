#include "services/settings_service.h"

namespace kelvora {

SettingsService::SettingsService([[maybe_unused]] ServiceEnv env) {}

}  // namespace kelvora
