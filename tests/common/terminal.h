#pragma once

// A terminal's pieces for tests: the record store in a temporary folder, a manual clock, the REST client
// (to a given back office, or on a scripted transport that records requests and answers from a script)
// and the registry of the terminal's services.

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/api_client.h"
#include "common/test_store.h"
#include "core/auth/secret_hash.h"
#include "core/clock.h"
#include "services/all_services.h"
#include "services/register_service.h"
#include "services/service.h"
#include "services/service_registry.h"

namespace kelvora::test {

struct TerminalOptions {
  // The folder of the record store; empty: a temporary folder of the terminal's own. A test restarts a
  // terminal by building another on the same folder.
  std::filesystem::path folder = {};
  std::string apiUrl = kUnreachableApi;
  // The client answers from `TestTerminal::script()` instead of the network.
  bool scriptedApi = false;
  std::optional<Clock::TimePoint> now = std::nullopt;  // the manual clock's start; the present when unset
  RecordStoreOptions storeOptions = {};
  // Registers every service of the terminal, in its order (runReadySteps() is left to the test).
  bool services = true;
  // The register step does not wait before confirming a stored register with the back office.
  bool instantRegisterWait = false;
};

class TestTerminal : public TestStore {
 public:
  TestTerminal() : TestTerminal(TerminalOptions{}) {}
  explicit TestTerminal(const std::string& apiUrl) : TestTerminal(TerminalOptions{.apiUrl = apiUrl}) {}
  explicit TestTerminal(TerminalOptions options)
      : TestStore(options.storeOptions, options.folder), clock(options.now.value_or(std::chrono::system_clock::now())) {
    // Hashing at the product's cost would make every staff record take a noticeable time.
    setSecretHashCost(SecretHashCost::Minimum);
    const bool defaultUrl = options.apiUrl == kUnreachableApi;
    auto client =
        makeApiClient(options.scriptedApi && defaultUrl ? kScriptedApi : options.apiUrl, options.scriptedApi, log);
    api = std::move(client.api);
    transport_ = client.transport;
    if (options.services) addServices(options.instantRegisterWait);
  }
  ~TestTerminal() override = default;

  ServiceEnv env() { return {*store, clock, *api}; }
  // Registers every service of the terminal, for a terminal built without them.
  void addServices(bool instantRegisterWait = false) {
    addAllServices(registry, env());
    if (instantRegisterWait) registry.get<RegisterService>().setRegisterWait(std::chrono::milliseconds(0));
  }

  template <class T>
  T& get() {
    return registry.get<T>();
  }

  // The scripted transport (only with TerminalOptions::scriptedApi).
  ScriptedHttpTransport& script() {
    if (transport_ == nullptr) throw std::logic_error("this test terminal talks to a real back office");
    return *transport_;
  }

  // Closes and opens the store file again, as a restart of the terminal would. Only without services,
  // which hold the store they were built with.
  void reopenStore() {
    if (registry.size() != 0) throw std::logic_error("services hold the store: build a new TestTerminal instead");
    restart();
  }

  // `dir` and `store` come from TestStore, which closes the store after the services and the client went.
  ManualClock clock;
  std::vector<std::string> log;  // every block the client logged
  std::unique_ptr<ApiManager> api;
  ServiceRegistry registry;  // declared after the client: the services go first

 private:
  ScriptedHttpTransport* transport_ = nullptr;  // owned by the client
};

}  // namespace kelvora::test
