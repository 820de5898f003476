#pragma once

#include <QFuture>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/json.h"
#include "net/api_base_url.h"
#include "net/api_error.h"
#include "net/api_response.h"
#include "net/api_session.h"
#include "net/http_headers.h"
#include "net/http_transport.h"
#include "net/request_type.h"

namespace kelvora {

// A call that reached the back office yields its answer, whatever the HTTP status; a call that did
// not (or whose logged answer is not JSON) yields the error.
using ApiResult = std::expected<ApiResponse, ApiError>;

// The named options of a request.
struct ApiRequestOptions {
  json::object data{};   // the request object; the body of post, put, delete and patch
  bool showLog = false;  // write the request and response blocks to the console log
};

// The only road to the back office. Calls are asynchronous on the calling (UI) thread: `request`
// returns at once, and the future finishes on that thread when the answer or the error is in (or is
// cancelled when the client goes first). Attach continuations with `future.then(context, ...)` only
// where the context outlives the future: Qt asserts that it still lives when the future ends, so an
// owner that may go first follows the future through a guard it ends before its context (the
// services' FutureGuard). Holds no state between requests besides its settings.
class ApiManager {
 public:
  using LogSink = std::function<void(const std::string&)>;
  using SessionProvider = std::function<ApiSession()>;

  // A null transport means the QtNetwork one.
  explicit ApiManager(std::string baseUrl = kDefaultApiBaseUrl, std::unique_ptr<HttpTransport> transport = nullptr);
  ~ApiManager();
  ApiManager(const ApiManager&) = delete;
  ApiManager& operator=(const ApiManager&) = delete;

  QFuture<ApiResult> request(std::string_view endpoint, RequestType method, ApiRequestOptions options = {});

  // The five fixed headers, in order, then "Authorization: Bearer <token>" once a token is set.
  HttpHeaders headers() const;

  // The identity is read afresh for every request: either a fixed value or a provider function.
  void setSession(ApiSession session);
  void setSessionProvider(SessionProvider provider);
  ApiSession session() const;

  void setBaseUrl(std::string baseUrl);
  const std::string& baseUrl() const { return baseUrl_; }
  std::string urlFor(std::string_view endpoint) const;

  // A request during which nothing moved in either direction for this long ends like a lost
  // connection; a slow transfer that keeps moving (a large upload) runs to its end.
  void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
  std::chrono::milliseconds idleTimeout() const { return idleTimeout_; }
  void setTimeout(std::chrono::milliseconds timeout) { setIdleTimeout(timeout); }  // the same setting

  // An answer body larger than this ends the call with an "answer too large" error.
  void setMaxAnswerBytes(std::int64_t bytes) { maxAnswerBytes_ = bytes; }
  std::int64_t maxAnswerBytes() const { return maxAnswerBytes_; }

  // Where the request and response blocks go; standard output unless set.
  void setLogSink(LogSink sink);

  static constexpr std::chrono::milliseconds kDefaultIdleTimeout{30'000};
  static constexpr std::chrono::milliseconds kDefaultTimeout = kDefaultIdleTimeout;
  static constexpr std::int64_t kDefaultMaxAnswerBytes = 256LL * 1024 * 1024;

 private:
  std::string baseUrl_;
  std::unique_ptr<HttpTransport> transport_;
  SessionProvider sessionProvider_;
  std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
  std::int64_t maxAnswerBytes_ = kDefaultMaxAnswerBytes;
  std::shared_ptr<LogSink> logSink_;
};

}  // namespace kelvora
