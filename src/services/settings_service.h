#pragma once

#include <memory>
#include "core/json.h"
#include "core/observable.h"
#include "services/service.h"

namespace kelvora {

// The account settings as the back office sends them (memory only).
class SettingsService final : public Service {
 public:
  explicit SettingsService(ServiceEnv env);

  // The settings object; absent until the first fetch.
  Observable<std::shared_ptr<const json::object>> settings;
};

}  // namespace kelvora
