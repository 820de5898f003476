#pragma once

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>

#include "core/json.h"
#include "core/observable.h"
#include "services/service.h"

namespace kelvora {

// The account settings as the back office sends them (memory only).
class SettingsService final : public Service {
 public:
  explicit SettingsService(ServiceEnv env);

  // Fetches the settings; none when the fetch failed or the answer held no settings object.
  QFuture<std::optional<json::object>> getAndSetAllSettings();

  // The settings object; absent until the first fetch.
  Observable<std::shared_ptr<const json::object>> settings;

 private:
  ApiManager& api_;
  QObject context_;
};

}  // namespace kelvora
