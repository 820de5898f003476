#pragma once

// What a single service is built with (a record store in a temporary folder, a manual clock and a REST
// client), without the other services: the harness's TestTerminal.

#include <functional>
#include <string>

#include "common/harness.h"

namespace kelvora::test {

class ServiceEnvFixture {
 public:
  explicit ServiceEnvFixture(const std::string& apiUrl = kUnreachableApi)
      : terminal_(TerminalOptions{.apiUrl = apiUrl, .services = false}) {}

  ServiceEnv env() { return terminal_.env(); }
  RecordStore& store() { return *terminal_.store; }
  ManualClock& clock() { return terminal_.clock; }
  ApiManager& api() { return *terminal_.api; }

  // Closes and opens the store file again, as a restart of the terminal would.
  void reopenStore() { terminal_.reopenStore(); }

 private:
  TestTerminal terminal_;
};

inline bool processEventsUntil(const std::function<bool()>& done) {
  return waitUntil(done);
}

}  // namespace kelvora::test
