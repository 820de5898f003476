#pragma once

#include <chrono>
#include <cstdint>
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
  // The request ends when no byte moved in either direction for this long; a transfer that keeps
  // moving, however slowly, is never cut.
  std::chrono::milliseconds idleTimeout{30'000};
  // An answer body larger than this ends the request (a sender of an endless body must not drive the
  // terminal out of memory).
  std::int64_t maxAnswerBytes = 256LL * 1024 * 1024;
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
