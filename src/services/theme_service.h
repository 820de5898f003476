#pragma once

#include "services/service.h"

namespace kelvora {

// Holds nothing and offers nothing; registered so that the registry is complete.
class ThemeService final : public Service {
 public:
  explicit ThemeService(ServiceEnv env);
};

}  // namespace kelvora
