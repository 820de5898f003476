/*
 * Records each request, then answers it with the oldest scripted result, consuming it. With the
 * script empty it answers with a connection error naming the URL.
 */
#include "net/scripted_http_transport.h"

#include <QTimer>

namespace kelvora {

void ScriptedHttpTransport::send(HttpRequest request, HttpCompletion done) {
  requests_.push_back(request);
  HttpResult result = std::unexpected(ApiError{ApiError::Kind::connection, "No scripted answer for " + request.url});
  if (!script_.empty()) {
    result = std::move(script_.front());
    script_.pop_front();
  }
  // The completion is queued with a zero-delay timer whose context is this object. So send returns
  // before done runs, and the callback is dropped if the transport is destroyed first.
  QTimer::singleShot(0, this, [done = std::move(done), result = std::move(result)]() { done(result); });
}

}  // namespace kelvora
