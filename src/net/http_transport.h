#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "net/api_error.h"
#include "net/api_response.h"
#include "net/http_headers.h"
#include "net/request_type.h"

namespace kelvora {

struct HttpRequest {
  RequestType method = RequestType::get;
  std::string url;
  HttpHeaders headers;
  std::optional<std::string> body;  // only for the body-carrying methods
  std::chrono::milliseconds timeout{30'000};
};

using HttpResult = std::expected<ApiResponse, ApiError>;
using HttpCompletion = std::function<void(HttpResult)>;

// Sends one HTTP request. `done` runs exactly once, later, on the thread that called `send`: with
// the answer whatever its HTTP status, or with an error when no answer came. A transport that is
// destroyed first drops the pending completions.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void send(HttpRequest request, HttpCompletion done) = 0;
};

}  // namespace kelvora
