#pragma once

// A terminal's services on a temporary record store, talking to a given back office.

#include <memory>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "core/auth/secret_hash.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "services/all_services.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "store/record_store.h"

namespace kelvora::test {

struct SignInTerminal {
  TempDir dir;
  ManualClock clock;
  std::unique_ptr<RecordStore> store;
  std::unique_ptr<ApiManager> api;
  ServiceRegistry registry;
  std::vector<std::string> log;

  explicit SignInTerminal(const std::string& apiUrl) {
    setSecretHashCost(SecretHashCost::Minimum);
    store = std::move(*RecordStore::open(dir.path() / "records.db"));
    api = std::make_unique<ApiManager>(apiUrl);
    api->setLogSink([this](const std::string& text) { log.push_back(text); });
    addAllServices(registry, {*store, clock, *api});
    registry.get<RegisterService>().setRegisterWait(std::chrono::milliseconds(0));
  }
  ~SignInTerminal() { store->flush(); }

  template <class T>
  T& get() {
    return registry.get<T>();
  }
};

}  // namespace kelvora::test
