/*
 * Turns a call on an endpoint into an HttpRequest carrying the current session headers and a JSON
 * body, and hands it to the transport. It then completes a QPromise-backed future with the
 * transport's result. The log sink is held through a shared pointer that each completion captures,
 * so setLogSink leaves calls already in flight writing to the sink they started with. Every
 * outcome, including a body that cannot be written, finishes the promise on a later event-loop
 * turn and never inside request().
 */
#include "net/api_manager.h"

#include <QPromise>
#include <QTimer>
#include <cstdio>

#include "core/uuid.h"
#include "net/api_log.h"
#include "net/qt_http_transport.h"

namespace kelvora {

namespace {

// The formatted blocks do not end with a line break, so one is added here. Flushing makes a block
// appear at once.
void writeToStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

ApiManager::ApiManager(std::string baseUrl, std::unique_ptr<HttpTransport> transport)
    : transport_(transport ? std::move(transport) : std::make_unique<QtHttpTransport>()),
      sessionProvider_([] { return ApiSession{}; }),
      logSink_(std::make_shared<LogSink>(writeToStandardOutput)) {
  // Done in the body so that the default base URL has its trailing slashes stripped too.
  setBaseUrl(std::move(baseUrl));
}

ApiManager::~ApiManager() = default;

void ApiManager::setSession(ApiSession session) {
  sessionProvider_ = [session = std::move(session)] { return session; };
}

void ApiManager::setSessionProvider(SessionProvider provider) {
  // An empty provider is ignored, so session() always has a callable to run.
  if (provider) sessionProvider_ = std::move(provider);
}

ApiSession ApiManager::session() const {
  return sessionProvider_();
}

void ApiManager::setBaseUrl(std::string baseUrl) {
  // A trailing slash would double the one put before the endpoint.
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
  baseUrl_ = std::move(baseUrl);
}

std::string ApiManager::urlFor(std::string_view endpoint) const {
  return baseUrl_ + "/" + std::string(endpoint);
}

void ApiManager::setLogSink(LogSink sink) {
  logSink_ = std::make_shared<LogSink>(sink ? std::move(sink) : LogSink(writeToStandardOutput));
}

HttpHeaders ApiManager::headers() const {
  const ApiSession identity = session();
  HttpHeaders out{
      {"Content-type", "application/json"},    {"Accept", "application/json"},  {"Access-Control-Allow-Origin", "*"},
      {"clientuserid", identity.clientUserId}, {"branchid", identity.branchId},
  };
  // Before sign-in the token is empty, so only the five fixed headers go out.
  if (!identity.token.empty()) out.emplace_back("Authorization", "Bearer " + identity.token);
  return out;
}

QFuture<ApiResult> ApiManager::request(std::string_view endpoint, RequestType method, ApiRequestOptions options) {
  auto promise = std::make_shared<QPromise<ApiResult>>();
  promise->start();
  QFuture<ApiResult> future = promise->future();

  // The same id is printed in the request and response blocks, which pairs them in the log.
  const std::string id = newUuidV1();
  HttpRequest http;
  http.method = method;
  http.url = urlFor(endpoint);
  http.headers = headers();
  http.idleTimeout = idleTimeout_;
  http.maxAnswerBytes = maxAnswerBytes_;
  const json::value data(std::move(options.data));
  // The data is written for every method, so an unwritable value fails the call even when the
  // method sends no body.
  auto jsonText = writeJsonText(data, "data");
  if (!jsonText) {
    // Nothing goes out that the back office could not read; the caller sees why.
    // Finished from the event loop, as every other outcome.
    QTimer::singleShot(
        0, [promise, error = ApiError{ApiError::Kind::badRequest,
                                      "Cannot send the request to " + http.url + ": " + jsonText.error().message()}] {
          promise->addResult(ApiResult(std::unexpected(error)));
          promise->finish();
        });
    return future;
  }
  if (requestTypeHasBody(method)) http.body = std::move(*jsonText);

  if (options.showLog) {
    (*logSink_)(formatRequestBlock({id, std::chrono::system_clock::now(), method, http.url, http.headers, data}));
  }

  // The start instant is taken after the request block is logged, so the duration does not include
  // formatting it.
  const auto start = std::chrono::steady_clock::now();
  // The URL is copied out because http is moved into send() while the completion still needs the
  // URL for log and error texts.
  std::string url = http.url;
  transport_->send(std::move(http), [promise, id, method, url = std::move(url), start, showLog = options.showLog,
                                     sink = logSink_](HttpResult result) {
    // Only logged calls decode the body here. An unlogged call with a non-JSON answer still
    // succeeds, and its decode error shows up later from the ApiResponse accessors.
    if (result && showLog) {
      const auto end = std::chrono::steady_clock::now();
      auto body = result->body();
      if (!body) {
        result = std::unexpected(
            ApiError{ApiError::Kind::notJson, "The answer of " + url + " is not JSON: " + body.error().message()});
      } else {
        (*sink)(formatResponseBlock({id, std::chrono::system_clock::now(), wholeMilliseconds(start, end), method, url,
                                     result->statusCode(), result->headers(), *body}));
      }
    }
    promise->addResult(std::move(result));
    promise->finish();
  });
  return future;
}

}  // namespace kelvora
