#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/backoffice_db.h"
#include "core/json.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kelvora::backoffice {

// How an endpoint is made to fail for tests: a refused answer ("status" "error"), the normal answer
// with HTTP status 500, a connection closed before a complete answer, a body that is not JSON, a body
// that never ends (sent until the client stops reading, at most kEndlessBodyCap bytes), or a whole
// answer of kBulkyBodyBytes that packs to almost nothing (compressed when the client accepts it).
enum class FailMode { none, error, http500, drop, notjson, endless, bulky };
inline constexpr std::size_t kEndlessBodyCap = std::size_t{1} << 30;
inline constexpr std::size_t kBulkyBodyBytes = std::size_t{12} << 20;
// The largest request body read; a larger one is answered 413 with an error envelope.
inline constexpr std::size_t kMaxRequestBodyBytes = std::size_t{64} << 20;
std::optional<FailMode> parseFailMode(std::string_view text);
std::string_view failModeName(FailMode mode);

// Answers of /api sent slowly: `chunkBytes` at a time, `intervalMs` apart (0 bytes: at full speed).
struct Throttle {
  std::size_t chunkBytes = 0;
  int intervalMs = 0;
};
std::optional<Throttle> parseThrottle(std::string_view text);  // "BYTES:MS"

// One /api call as it arrived, for tests that count what a terminal asks for.
struct LoggedRequest {
  std::string endpoint;
  std::string method;
  std::string clientUserId;
  std::string branchId;
  std::optional<std::string> body;  // the body text, when small (uploads of many orders are not kept)
};

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8765;  // 0 picks a free port
  int delayMs = 0;
  std::map<std::string, FailMode> failures;  // by endpoint name; "*" for every endpoint
  bool requireToken = false;                 // refuse calls that carry no sign-in token
  Throttle throttle;
};

// The back office's REST endpoints under /api/, plus the demo, control and media routes.
class BackofficeServer {
 public:
  BackofficeServer(BackofficeDb& db, ServerOptions options);
  ~BackofficeServer();

  // Binds the listening socket; yields the port.
  std::expected<int, std::string> bind();
  // Serves until stop(); returns false when serving failed.
  bool run();
  void stop();

 private:
  enum class Scope { none, account, branch };
  struct Call;
  struct Answer {
    int http = 200;
    json::object body;
  };
  using Handler = std::function<Answer(Call&)>;
  struct Endpoint {
    std::string method;
    Scope scope;
    Handler handler;
  };

  void registerEndpoints();
  void registerRoutes();
  void dispatchApi(const httplib::Request& req, httplib::Response& res);
  std::optional<Answer> authorize(Call& call, Scope scope);
  FailMode failureFor(const std::string& endpoint);

  Answer signIn(Call& call, bool byPhone);
  Answer saveShift(Call& call);
  Answer uploadOrders(Call& call);
  Answer updateAppOrder(Call& call);
  Answer addCustomer(Call& call);
  Answer updateCustomer(Call& call);
  Answer addCustomerAddress(Call& call);
  Answer listDocuments(Call& call, const std::string& kind, bool branchScoped);
  Answer settings(Call& call);
  void placeAppOrder(const httplib::Request& req, httplib::Response& res);
  void controlFail(const httplib::Request& req, httplib::Response& res);
  void controlDelay(const httplib::Request& req, httplib::Response& res);
  void controlState(httplib::Response& res);
  void controlThrottle(const httplib::Request& req, httplib::Response& res);
  void controlRequests(httplib::Response& res);
  void logRequest(const httplib::Request& req, const std::string& endpoint);
  void sendThrottled(httplib::Response& res, std::string text, Throttle throttle);
  // Sleeps in short steps; false when the server is stopping.
  bool pause(int ms) const;
  void media(const std::string& name, httplib::Response& res);

  BackofficeDb& db_;
  ServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::map<std::string, Endpoint> endpoints_;
  std::mutex dbMutex_;
  std::mutex controlMutex_;
  std::atomic<int> delayMs_;
  std::atomic<bool> stopping_{false};
  int listenSocket_ = -1;  // the bound socket, to widen its queue of waiting connections
  std::mutex logMutex_;
  std::deque<LoggedRequest> requestLog_;
  std::mutex mediaMutex_;
  std::map<std::string, std::string> mediaCache_;
};

}  // namespace kelvora::backoffice
