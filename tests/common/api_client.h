#pragma once

// The REST client for tests: to a real address (the stand-in back office, or one where nothing listens),
// or on a scripted transport that records each request and answers from its script.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/wait.h"
#include "net/api_manager.h"
#include "net/scripted_http_transport.h"

namespace kelvora::test {

// Nothing listens on port 1 of the loopback: calls fail at once with a refused connection.
inline constexpr const char* kUnreachableApi = "http://127.0.0.1:1/api";
// The base URL of a scripted client; no request ever leaves the process.
inline constexpr const char* kScriptedApi = "http://back-office.test/api";

// A client whose log goes to `log`; with `scripted`, `transport` is its scripted transport (owned by it).
struct ApiClientParts {
  std::unique_ptr<ApiManager> api;
  ScriptedHttpTransport* transport = nullptr;
};
inline ApiClientParts makeApiClient(const std::string& baseUrl, bool scripted, std::vector<std::string>& log) {
  ApiClientParts parts;
  if (scripted) {
    auto transport = std::make_unique<ScriptedHttpTransport>();
    parts.transport = transport.get();
    parts.api = std::make_unique<ApiManager>(baseUrl, std::move(transport));
  } else {
    parts.api = std::make_unique<ApiManager>(baseUrl);
  }
  parts.api->setLogSink([&log](const std::string& text) { log.push_back(text); });
  return parts;
}

// A scripted client on its own: `transport->answer(...)` scripts, `call` sends and waits for the result.
struct ScriptedApi {
  explicit ScriptedApi(const std::string& baseUrl = kScriptedApi)
      : parts_(makeApiClient(baseUrl, true, log)), api(*parts_.api), transport(parts_.transport) {}

  ApiResult call(std::string_view endpoint, RequestType method, ApiRequestOptions options = {}) {
    auto future = api.request(endpoint, method, std::move(options));
    EXPECT_TRUE(waitFor(future));
    return future.result();
  }

  std::vector<std::string> log;  // before the client, which writes to it

 private:
  ApiClientParts parts_;

 public:
  ApiManager& api;
  ScriptedHttpTransport* transport;
};

}  // namespace kelvora::test
