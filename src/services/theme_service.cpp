/*
 * Nothing is built; the environment is accepted and ignored.
 */
#include "services/theme_service.h"

namespace kelvora {

ThemeService::ThemeService([[maybe_unused]] ServiceEnv env) {}

}  // namespace kelvora
