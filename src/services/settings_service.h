#pragma once

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>

#include "core/json.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/future_guard.h"
#include "services/service.h"

namespace kelvora {

// The account settings as the back office sends them (memory only).
class SettingsService final : public Service {
 public:
  explicit SettingsService(ServiceEnv env);

  // Fetches the settings; none when the fetch failed or the answer held no settings object. A call while
  // a fetch is out joins it.
  QFuture<std::optional<json::object>> getAndSetAllSettings();

  // Erases the record store ("clear all data") but the orders and the record of their upload. The
  // services keep their values in memory and store their keys again at their next change; the next
  // start begins without them. A failed erase is reported by the store's health like any write.
  QFuture<void> clearAllData();

  // The settings object; absent until the first fetch.
  OwnedValue<SettingsService, std::shared_ptr<const json::object>> settings;

 private:
  RecordStore& store_;
  ApiManager& api_;
  QObject context_;
  SharedRun<std::optional<json::object>> fetching_;
  FutureGuard futures_;  // after the context: its futures end before it
};

}  // namespace kelvora
