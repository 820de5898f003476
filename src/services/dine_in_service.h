#pragma once

#include "services/service.h"

namespace kelvora {

// Holds nothing and offers nothing; registered so that the registry is complete.
class DineInService final : public Service {
 public:
  explicit DineInService(ServiceEnv env);
};

}  // namespace kelvora
