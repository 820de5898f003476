#pragma once

#include <QObject>
#include <deque>
#include <vector>

#include "net/http_transport.h"

namespace kelvora {

// A transport for tests: records every request and answers with the scripted results in order
// (an empty script answers with a connection error). Completions run from the event loop.
class ScriptedHttpTransport final : public QObject, public HttpTransport {
  Q_OBJECT

 public:
  explicit ScriptedHttpTransport(QObject* parent = nullptr) : QObject(parent) {}

  void answer(HttpResult result) { script_.push_back(std::move(result)); }
  void answer(int statusCode, std::string body, HttpHeaders headers = {}) {
    answer(ApiResponse(statusCode, std::move(headers), std::move(body)));
  }
  void fail(ApiError error) { answer(std::unexpected(std::move(error))); }

  const std::vector<HttpRequest>& requests() const { return requests_; }

  void send(HttpRequest request, HttpCompletion done) override;

 private:
  std::deque<HttpResult> script_;
  std::vector<HttpRequest> requests_;
};

}  // namespace kelvora
