/*
 * Serves an HTTP imitation of the back office API with httplib, backed by BackofficeDb. A call to
 * /api/<name> passes through dispatchApi: it is logged and delayed, may be answered by an injected
 * failure, then has its body parsed, is authorized unless its endpoint has no scope, runs its
 * handler from endpoints_, and has /media/ paths made absolute before sending, throttled if set.
 * The /control routes change those settings and read the request log; /demo/app-order files orders
 * and /media serves cached PNGs. dbMutex_, controlMutex_, logMutex_ and mediaMutex_ guard database
 * work, settings, log and cache. Construct, bind(), then run(); stop() ends it.
 */
#include "backoffice/backoffice_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "backoffice/demo_seed.h"
#include "backoffice/png_image.h"
#include "backoffice/secrets.h"

namespace kelvora::backoffice {

namespace {

using json::array;
using json::object;
using json::value;

// The only values updateAppOrder accepts for order_status; any other text is refused with 400.
constexpr std::array kAppOrderStatuses{"pending", "accepted", "in_process", "out_for_delivery", "cancel"};

// An absent header reads as an empty string, which every caller treats the same as a header sent
// empty.
std::string headerValue(const httplib::Request& req, const char* name) {
  return req.has_header(name) ? req.get_header_value(name) : std::string();
}

// Every JSON answer, success or error, has this shape; error answers pass null as response.
object envelope(std::string_view status, std::string_view message, value response) {
  return object{{"status", status}, {"message", message}, {"response", std::move(response)}};
}

// Pictures are filed by path; the address a terminal can fetch depends on how it reached us.
void absolutizeMedia(value& v, const std::string& origin) {
  if (v.is_string()) {
    const json::string& s = v.get_string();
    if (s.starts_with("/media/")) v = json::string(origin + std::string(s));
  } else if (v.is_array()) {
    for (value& element : v.get_array()) absolutizeMedia(element, origin);
  } else if (v.is_object()) {
    for (auto& member : v.get_object()) absolutizeMedia(member.value(), origin);
  }
}

// Sets status and JSON text in one step; answers sent this way are never throttled, since only
// dispatchApi's final answer can go through sendThrottled.
void sendJson(httplib::Response& res, int status, const object& body) {
  res.status = status;
  res.set_content(toJsonText(body), "application/json");
}

// An empty body counts as an empty map, so a POST with no body fails later on a missing field
// rather than here; JSON that is not a map, such as [1,2], is refused with its kind named.
ReadResult<object> parseBodyMap(const std::string& text) {
  if (text.empty()) return object{};
  KELVORA_TRY(parsed, parseJson(text, "body"));
  if (!parsed.is_object()) return readFailure("body", "expected a JSON map, found " + jsonKindName(parsed));
  return std::move(parsed.get_object());
}

// Details, latitude and longitude are required; city and state default to empty text, and a given
// _id is kept while a missing one gets a fresh object id.
ReadResult<object> readAddress(const object& map, std::string_view key) {
  KELVORA_TRY(details, readText(map, "address_details"));
  KELVORA_TRY(lat, readNumber(map, "address_lat"));
  KELVORA_TRY(lng, readNumber(map, "address_lng"));
  KELVORA_TRY(city, readOptText(map, "address_city"));
  KELVORA_TRY(state, readOptText(map, "address_state"));
  KELVORA_TRY(id, readOptText(map, "_id"));
  (void)key;
  return object{
      {"_id", id.value_or(newObjectId())},   {"address_details", details}, {"address_city", city.value_or("")},
      {"address_state", state.value_or("")}, {"address_lat", lat},         {"address_lng", lng}};
}

// Matches exact names and suffixes, so "password", "admin_password" and "login_passcode" are
// masked while "passwords" is not.
bool isSecretName(std::string_view name) {
  return name == "password" || name == "token" || name == "jwt" || name.ends_with("_password") ||
         name.ends_with("_passcode");
}

// Secrets anywhere in a body are written as asterisks, as the terminal's own log writes them.
value maskedSecrets(const value& v) {
  // A secret key has its whole value replaced, even when that value is a map or an array; keys are
  // matched at every depth of nesting.
  if (v.is_array()) {
    array out;
    for (const value& element : v.get_array()) out.push_back(maskedSecrets(element));
    return out;
  }
  if (v.is_object()) {
    object out;
    for (const auto& member : v.get_object()) {
      out[member.key()] = isSecretName(member.key()) ? value("********") : maskedSecrets(member.value());
    }
    return out;
  }
  return v;
}

// A request body as the request log keeps it: JSON with its secrets masked; other text is not kept.
std::optional<std::string> loggedBody(const std::string& text) {
  // An empty body logs as empty text, while a non-empty body that is not JSON logs as nothing,
  // which controlRequests shows as null.
  if (text.empty()) return std::string();
  auto parsed = parseJson(text, "body");
  if (!parsed) return std::nullopt;
  return toJsonText(maskedSecrets(*parsed));
}

}  // namespace

// Per-request state handed to each handler: body is filled only for methods other than GET, and
// account and branch only by authorize, so handlers of Scope::none see them empty.
struct BackofficeServer::Call {
  const httplib::Request& req;
  std::string endpoint;
  object body;
  std::string account;
  std::string branch;
};

// Maps the mode names accepted by /control/fail to FailMode; an unknown name yields nullopt.
std::optional<FailMode> parseFailMode(std::string_view text) {
  if (text == "none") return FailMode::none;
  if (text == "error") return FailMode::error;
  if (text == "http500") return FailMode::http500;
  if (text == "drop") return FailMode::drop;
  if (text == "notjson") return FailMode::notjson;
  if (text == "endless") return FailMode::endless;
  if (text == "bulky") return FailMode::bulky;
  return std::nullopt;
}

// Reads "BYTES:MS", e.g. "512:100" as 512 bytes every 100 ms. Each side must be 1 to 9 decimal
// digits, which keeps the milliseconds within int; a sign, a space or a missing colon yields
// nullopt.
std::optional<Throttle> parseThrottle(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view digits) -> std::optional<long long> {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    long long n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    return n;
  };
  const auto bytes = number(text.substr(0, colon));
  const auto ms = number(text.substr(colon + 1));
  if (!bytes || !ms) return std::nullopt;
  return Throttle{static_cast<std::size_t>(*bytes), static_cast<int>(*ms)};
}

// The inverse of parseFailMode, used by controlState to report modes by name.
std::string_view failModeName(FailMode mode) {
  switch (mode) {
    case FailMode::none:
      return "none";
    case FailMode::error:
      return "error";
    case FailMode::http500:
      return "http500";
    case FailMode::drop:
      return "drop";
    case FailMode::notjson:
      return "notjson";
    case FailMode::endless:
      return "endless";
    case FailMode::bulky:
      return "bulky";
  }
  // Reached only by a value outside the listed enumerators.
  return "none";
}

// Endpoints and routes are registered before the server runs; delayMs_ starts from the configured
// delay and is changed later by /control/delay.
BackofficeServer::BackofficeServer(BackofficeDb& db, ServerOptions options)
    : db_(db), options_(std::move(options)), server_(std::make_unique<httplib::Server>()), delayMs_(options_.delayMs) {
  registerEndpoints();
  registerRoutes();
  // A slow reader (a loaded test machine, a throttled terminal) is waited for rather than cut
  // after httplib's 5 s default, which would end a long answer early.
  server_->set_write_timeout(120, 0);
  // The largest body the terminal sends (an upload of 200 orders) is about 4 MB; a far larger one is
  // refused with 413 before it is read into memory.
  server_->set_payload_max_length(kMaxRequestBodyBytes);
  // Besides httplib's default options, keeps the descriptor of the socket being set up so bind()
  // can call listen on it again.
  server_->set_socket_options([this](int socket) {
    httplib::default_socket_options(socket);
    listenSocket_ = socket;
  });
}

BackofficeServer::~BackofficeServer() = default;

// Port 0 asks httplib for any free port and returns the one chosen; on failure the message shows
// the requested port, so 0 can appear there.
std::expected<int, std::string> BackofficeServer::bind() {
  int port = options_.port;
  if (port == 0) {
    port = server_->bind_to_any_port(options_.host);
  } else if (!server_->bind_to_port(options_.host, port)) {
    port = -1;
  }
  if (port <= 0) return std::unexpected("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
  // httplib listens with a queue of 5: a burst of connections beyond it would be half-open, taken by
  // the client as connected and then reset unanswered. Listening again widens the queue.
  if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
  return port;
}

// Blocks serving requests until stop() is called; bind() must have succeeded first.
bool BackofficeServer::run() {
  return server_->listen_after_bind();
}

// stopping_ is set before the server stops so throttled pauses and endless bodies notice it and
// end their connections.
void BackofficeServer::stop() {
  stopping_ = true;
  server_->stop();
}

// Sleeps in steps of at most 20 ms, checking stopping_ between them: a 100 ms pause is five 20 ms
// sleeps, and a stop request cuts it short with false.
bool BackofficeServer::pause(int ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(20),
                                                                              end - std::chrono::steady_clock::now()));
  }
  return !stopping_;
}

void BackofficeServer::registerEndpoints() {
  // Documents listed with branchScoped false are read from branch "", where account-wide kinds
  // such as branch and customer are filed; each table entry pairs an endpoint name with its HTTP
  // method, the scope authorize must check, and its handler.
  auto list = [this](std::string kind, bool branchScoped) {
    return [this, kind = std::move(kind), branchScoped](Call& c) { return listDocuments(c, kind, branchScoped); };
  };
  endpoints_ = {
      {"client_user_login_email_password", {"POST", Scope::none, [this](Call& c) { return signIn(c, false); }}},
      {"client_user_login_phone_password", {"POST", Scope::none, [this](Call& c) { return signIn(c, true); }}},
      {"get_branch_by_user_client_id", {"GET", Scope::account, list("branch", false)}},
      {"get_all_register_pos", {"GET", Scope::branch, list("register", true)}},
      {"get_all_billing_user", {"GET", Scope::branch, list("staff", true)}},
      {"get_cleint_user_ilc", {"GET", Scope::account, [this](Call& c) { return settings(c); }}},
      {"update_shift_summary", {"POST", Scope::branch, [this](Call& c) { return saveShift(c); }}},
      {"add_many_order_pos", {"POST", Scope::branch, [this](Call& c) { return uploadOrders(c); }}},
      {"get_all_order_pos", {"GET", Scope::branch, list("order_pos", true)}},
      {"populate_all_category", {"GET", Scope::branch, list("category", true)}},
      {"get_all_item", {"GET", Scope::branch, list("product", true)}},
      {"get_all_service_tax", {"GET", Scope::branch, list("service_tax", true)}},
      {"get_all_orders", {"GET", Scope::branch, list("app_order", true)}},
      {"update_order", {"PUT", Scope::branch, [this](Call& c) { return updateAppOrder(c); }}},
      {"get_all_user", {"GET", Scope::account, list("customer", false)}},
      {"add_user", {"POST", Scope::account, [this](Call& c) { return addCustomer(c); }}},
      {"update_user", {"PUT", Scope::account, [this](Call& c) { return updateCustomer(c); }}},
      {"add_user_address", {"POST", Scope::account, [this](Call& c) { return addCustomerAddress(c); }}},
  };
}

void BackofficeServer::registerRoutes() {
  // Every method on /api/<name> reaches dispatchApi, so a known endpoint called with the wrong
  // method gets a 405 envelope rather than httplib's bare 404.
  auto api = [this](const httplib::Request& req, httplib::Response& res) { dispatchApi(req, res); };
  const char* apiPattern = R"(/api/([A-Za-z0-9_]+))";
  server_->Get(apiPattern, api);
  server_->Post(apiPattern, api);
  server_->Put(apiPattern, api);
  server_->Delete(apiPattern, api);
  server_->Patch(apiPattern, api);

  server_->Post("/demo/app-order",
                [this](const httplib::Request& req, httplib::Response& res) { placeAppOrder(req, res); });
  server_->Post("/control/fail",
                [this](const httplib::Request& req, httplib::Response& res) { controlFail(req, res); });
  server_->Post("/control/delay",
                [this](const httplib::Request& req, httplib::Response& res) { controlDelay(req, res); });
  server_->Get("/control/state", [this](const httplib::Request&, httplib::Response& res) { controlState(res); });
  server_->Post("/control/throttle",
                [this](const httplib::Request& req, httplib::Response& res) { controlThrottle(req, res); });
  server_->Get("/control/requests", [this](const httplib::Request&, httplib::Response& res) { controlRequests(res); });
  // Answers with the log after clearing it, which is then an empty list.
  server_->Post("/control/requests/clear", [this](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(logMutex_);
      requestLog_.clear();
    }
    controlRequests(res);
  });
  // Answers with what arrived, so tests can see the client's headers and body on the wire.
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    // Headers are sent as [name, value] pairs, so a repeated header appears once per value.
    array headers;
    for (const auto& [name, value] : req.headers) headers.push_back(array{json::string(name), json::string(value)});
    sendJson(res, 200,
             object{{"status", "ok"},
                    {"response", object{{"method", req.method}, {"headers", std::move(headers)}, {"body", req.body}}}});
  };
  server_->Get("/control/echo", echo);
  server_->Post("/control/echo", echo);
  server_->Put("/control/echo", echo);
  server_->Delete("/control/echo", echo);
  server_->Patch("/control/echo", echo);
  // The first pattern serves names like logo.png; cover images match the second, whose captured
  // name loses .png and gains a cover/ prefix before media() looks it up.
  server_->Get(R"(/media/([A-Za-z0-9_.\-]+\.png))",
               [this](const httplib::Request& req, httplib::Response& res) { media(req.matches[1], res); });
  server_->Get(R"(/media/cover/([A-Za-z0-9_.\-]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
    media("cover/" + std::string(req.matches[1]), res);
  });
  // httplib's own refusals (a malformed request, a body or address too long, an unknown route) come
  // without a body; every answer of the stand-in says in its envelope what went wrong.
  server_->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // A handler that already wrote a body keeps it; only httplib's empty refusals get an envelope
    // with the same status.
    if (!res.body.empty()) return;
    std::string what;
    switch (res.status) {
      case 400:
        what = "Bad request: the request could not be read";
        break;
      case 404:
        what = "Not found: " + req.path;
        break;
      case 413:
        what = "Request body too large: at most " + std::to_string(kMaxRequestBodyBytes) + " bytes";
        break;
      case 414:
        what = "Request address too long";
        break;
      default:
        what = "HTTP error " + std::to_string(res.status);
        break;
    }
    sendJson(res, res.status, envelope("error", what, nullptr));
  });
  // Any exception escaping a handler, such as a SQL error thrown by BackofficeDb::query, becomes a
  // 500 envelope carrying its message.
  server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown error";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    sendJson(res, 500, envelope("error", "Internal error: " + what, nullptr));
  });
}

// An entry for the endpoint itself wins over the "*" entry for all endpoints; with neither, the
// call runs normally.
FailMode BackofficeServer::failureFor(const std::string& endpoint) {
  std::lock_guard lock(controlMutex_);
  if (auto it = options_.failures.find(endpoint); it != options_.failures.end()) return it->second;
  if (auto it = options_.failures.find("*"); it != options_.failures.end()) return it->second;
  return FailMode::none;
}

void BackofficeServer::dispatchApi(const httplib::Request& req, httplib::Response& res) {
  // Logged on arrival, so a caller that gave up on a slow answer still finds its request in the log.
  const std::string name = req.matches[1];
  logRequest(req, name);
  // The delay applies before the endpoint is looked up, so even unknown endpoints answer late.
  if (const int delay = delayMs_.load(); delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  const auto found = endpoints_.find(name);
  if (found == endpoints_.end()) {
    sendJson(res, 404, envelope("error", "Unknown endpoint \"" + name + "\"", nullptr));
    return;
  }
  const Endpoint& endpoint = found->second;
  // HEAD is accepted wherever GET is.
  const std::string method = req.method == "HEAD" ? "GET" : req.method;
  if (method != endpoint.method) {
    sendJson(res, 405, envelope("error", "Endpoint \"" + name + "\" expects " + endpoint.method, nullptr));
    return;
  }

  // Injected failures are decided before the body is read or the caller authorized, so they hit
  // any caller of the endpoint, signed in or not.
  const FailMode failure = failureFor(name);
  switch (failure) {
    case FailMode::error:
      sendJson(res, 200, envelope("error", "Injected failure of \"" + name + "\"", nullptr));
      return;
    case FailMode::notjson:
      res.status = 200;
      res.set_content("<html><body><h1>Bad gateway</h1></body></html>", "text/html");
      return;
    // The declared length of 4096 is never met, because the provider returns false on its first
    // call without writing.
    case FailMode::drop:
      // The headers go out, then the connection closes before the promised body.
      res.set_content_provider(4096, "application/json",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    case FailMode::endless:
      // A well-formed start, then a text that never closes.
      res.status = 200;
      // The first call, at offset 0, writes the JSON opening; each later call writes another 64
      // KiB of x until kEndlessBodyCap bytes have gone or a stop is requested.
      res.set_chunked_content_provider("application/json", [this](std::size_t offset, httplib::DataSink& sink) {
        static const std::string head = R"({"status":"success","message":"endless","response":")";
        static const std::string block(64 * 1024, 'x');
        if (offset >= kEndlessBodyCap || stopping_) return false;
        const std::string& piece = offset == 0 ? head : block;
        return sink.write(piece.data(), piece.size());
      });
      return;
    case FailMode::bulky: {
      // Well-formed and complete: a string of one letter, kBulkyBodyBytes in all.
      static const std::string body = [] {
        // Built once on first use; the filler length makes head, filler and tail add up to exactly
        // kBulkyBodyBytes.
        const std::string head = R"({"status":"success","message":"bulky","response":")", tail = "\"}";
        return head + std::string(kBulkyBodyBytes - head.size() - tail.size(), 'x') + tail;
      }();
      res.status = 200;
      res.set_content(body, "application/json");
      return;
    }
    // http500 runs the endpoint in full, and only its status is replaced afterwards.
    case FailMode::none:
    case FailMode::http500:
      break;
  }

  Call call{req, name, {}, {}, {}};
  // GET bodies are ignored; a body of another method that is not a JSON map ends the call with
  // 400.
  if (method != "GET") {
    auto body = parseBodyMap(req.body);
    if (!body) {
      sendJson(res, 400, envelope("error", "Bad request: " + body.error().message(), nullptr));
      return;
    }
    call.body = std::move(*body);
  }

  Answer answer;
  // Handlers without scope, the two sign-ins, take dbMutex_ themselves so their password check can
  // run unlocked.
  if (endpoint.scope == Scope::none) {
    answer = endpoint.handler(call);
  } else {
    // One lock spans authorization and the handler, so the account and branch just checked cannot
    // change before the handler reads and writes.
    std::lock_guard lock(dbMutex_);
    if (auto refusal = authorize(call, endpoint.scope)) {
      answer = std::move(*refusal);
    } else {
      answer = endpoint.handler(call);
    }
  }
  if (failure == FailMode::http500) answer.http = 500;

  std::string origin = "http://" + (req.has_header("Host") ? req.get_header_value("Host") : options_.host);
  value body(std::move(answer.body));
  absolutizeMedia(body, origin);
  res.status = answer.http;
  // Copied under the lock so a concurrent /control/throttle cannot change the setting halfway
  // through this answer.
  Throttle throttle;
  {
    std::lock_guard lock(controlMutex_);
    throttle = options_.throttle;
  }
  // A chunk size of 0 means no throttling.
  if (throttle.chunkBytes > 0) {
    sendThrottled(res, toJsonText(body), throttle);
  } else {
    res.set_content(toJsonText(body), "application/json");
  }
}

void BackofficeServer::sendThrottled(httplib::Response& res, std::string text, Throttle throttle) {
  // The text is shared with the provider because httplib calls it after this function returns.
  // httplib passes the remaining length, so a 10,000-byte body with 4096-byte chunks goes out as
  // 4096, 4096 and 1808 bytes, with a pause before each but the first; a stop during a pause
  // aborts the body.
  auto shared = std::make_shared<const std::string>(std::move(text));
  res.set_content_provider(shared->size(), "application/json",
                           [this, shared, throttle](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             if (offset > 0 && !pause(throttle.intervalMs)) return false;
                             const std::size_t n = std::min(throttle.chunkBytes, length);
                             return sink.write(shared->data() + offset, n);
                           });
}

void BackofficeServer::logRequest(const httplib::Request& req, const std::string& endpoint) {
  // Keeps the last 10,000 requests, dropping the oldest first. A body over 16 KiB is kept as
  // nothing, like a non-JSON one, and account and branch are the headers as sent, recorded before
  // any check.
  constexpr std::size_t kKept = 10'000;
  std::lock_guard lock(logMutex_);
  if (requestLog_.size() >= kKept) requestLog_.pop_front();
  constexpr std::size_t kKeptBody = 16 * 1024;
  std::optional<std::string> body;
  if (req.body.size() <= kKeptBody) body = loggedBody(req.body);
  requestLog_.push_back(
      {endpoint, req.method, headerValue(req, "clientuserid"), headerValue(req, "branchid"), std::move(body)});
}

// Copies the entries under logMutex_ and sends after releasing it, so a slow reader does not hold
// up logging.
void BackofficeServer::controlRequests(httplib::Response& res) {
  array list;
  {
    std::lock_guard lock(logMutex_);
    for (const auto& r : requestLog_) {
      list.push_back(object{{"endpoint", r.endpoint},
                            {"method", r.method},
                            {"clientuserid", r.clientUserId},
                            {"branchid", r.branchId},
                            {"body", r.body ? value(*r.body) : value(nullptr)}});
    }
  }
  sendJson(res, 200, envelope("success", "Requests received", std::move(list)));
}

// Both fields must be integers of 0 or more, with interval_ms at most 600000; chunk_bytes 0 turns
// throttling off. A body that is not a map fails both reads and gets the same generic message.
void BackofficeServer::controlThrottle(const httplib::Request& req, httplib::Response& res) {
  auto body = parseBodyMap(req.body);
  ReadResult<int64_t> bytes = body ? readInt(*body, "chunk_bytes") : std::unexpected(body.error());
  ReadResult<int64_t> interval = body ? readInt(*body, "interval_ms") : std::unexpected(body.error());
  if (!bytes || !interval || *bytes < 0 || *interval < 0 || *interval > 600'000) {
    sendJson(res, 400,
             envelope("error", "Bad request: expected \"chunk_bytes\" and \"interval_ms\" of 0 or more", nullptr));
    return;
  }
  {
    std::lock_guard lock(controlMutex_);
    options_.throttle = Throttle{static_cast<std::size_t>(*bytes), static_cast<int>(*interval)};
  }
  controlState(res);
}

// Checks run in order and the first failure is the answer: missing clientuserid 401, unknown
// account 403, token problems 401, then for branch scope a missing branchid 400 and a branch not
// filed under the account 403. On success nullopt is returned with call.account, and for branch
// scope call.branch, filled in.
std::optional<BackofficeServer::Answer> BackofficeServer::authorize(Call& call, Scope scope) {
  call.account = headerValue(call.req, "clientuserid");
  if (call.account.empty()) {
    return Answer{401, envelope("error", "Sign in first: the clientuserid header is empty", nullptr)};
  }
  if (!db_.accountById(call.account)) {
    return Answer{403, envelope("error", "Unknown client user \"" + call.account + "\"", nullptr)};
  }
  // A presented token must be the account's. A call without one is taken on the account header alone
  // unless tokens are required: the terminal keeps its token in memory only, so after a restart it
  // calls without one, as the real back office allows.
  const std::string authorization = headerValue(call.req, "Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  // Only a case-exact "Bearer " prefix is recognized; any other Authorization value counts as no
  // token at all.
  const std::string token = authorization.starts_with(kBearer) ? authorization.substr(kBearer.size()) : std::string();
  if (token.empty()) {
    if (options_.requireToken) {
      return Answer{401, envelope("error", "Sign-in token missing: please sign in again", nullptr)};
    }
  } else if (!db_.tokenBelongsTo(tokenDigest(token), call.account)) {
    return Answer{401, envelope("error", "Invalid sign-in token: please sign in again", nullptr)};
  }
  if (scope == Scope::branch) {
    call.branch = headerValue(call.req, "branchid");
    if (call.branch.empty()) {
      return Answer{400, envelope("error", "Select a branch first: the branchid header is empty", nullptr)};
    }
    // Branches are filed as account-wide documents of kind branch under branch "", keyed by their
    // id.
    if (!db_.get("branch", call.account, "", call.branch)) {
      return Answer{403, envelope("error", "Unknown branch \"" + call.branch + "\" for this client user", nullptr)};
    }
  }
  return std::nullopt;
}

BackofficeServer::Answer BackofficeServer::signIn(Call& call, bool byPhone) {
  // An unknown login and a wrong password get the same 401 message, so the answer does not say
  // which one failed.
  const char* key = byPhone ? "phone" : "email";
  auto login = readText(call.body, key);
  auto password = readText(call.body, "password");
  if (!login || !password) {
    const ReadError& error = !login ? login.error() : password.error();
    return {400, envelope("error", "Bad request: " + error.message(), nullptr)};
  }
  std::optional<AccountRow> account;
  {
    std::lock_guard lock(dbMutex_);
    account = byPhone ? db_.accountByPhone(*login) : db_.accountByEmail(*login);
  }
  // The slow hash check runs without holding the file, so other terminals are not held up.
  if (!account || !verifyPassword(account->passwordHash, *password)) {
    return {401,
            envelope("error", byPhone ? "Invalid phone number or password" : "Invalid email or password", nullptr)};
  }
  // The plain token goes only to the caller; the database keeps its digest, which authorize
  // compares against on later calls.
  const std::string token = newToken();
  {
    std::lock_guard lock(dbMutex_);
    db_.addToken(tokenDigest(token), account->id);
  }
  // The account record is the response, and the token sits beside status and message at the top of
  // the envelope.
  object body = envelope("success", "Signed in successfully", account->record);
  body["token"] = token;
  return {200, std::move(body)};
}

BackofficeServer::Answer BackofficeServer::listDocuments(Call& call, const std::string& kind, bool branchScoped) {
  array items;
  // Items come in filing order; account-scoped kinds read branch "" even when a branchid header
  // was sent.
  for (object& doc : db_.list(kind, call.account, branchScoped ? call.branch : "")) items.push_back(std::move(doc));
  return {200, envelope("success", "Fetched successfully", std::move(items))};
}

BackofficeServer::Answer BackofficeServer::settings(Call& call) {
  // Settings are one document with the fixed id "settings"; the account record is attached as
  // clientUser when the account still exists.
  auto settings = db_.get("settings", call.account, "", "settings");
  if (!settings) return {404, envelope("error", "No settings for this client user", nullptr)};
  if (auto account = db_.accountById(call.account)) (*settings)["clientUser"] = account->record;
  return {200, envelope("success", "Fetched successfully", std::move(*settings))};
}

BackofficeServer::Answer BackofficeServer::saveShift(Call& call) {
  // Shifts are keyed by local_id, so saving the same local shift again replaces it and keeps the
  // _id first given; a new shift keeps a string _id from the body or gets a fresh one.
  auto localId = readText(call.body, "local_id");
  auto registerId = readText(call.body, "registerid");
  if (!localId || !registerId) {
    const ReadError& error = !localId ? localId.error() : registerId.error();
    return {400, envelope("error", "Bad request: " + error.message(), nullptr)};
  }
  object shift = call.body;
  if (auto existing = db_.get("shift", call.account, call.branch, *localId)) {
    shift["_id"] = existing->at("_id");
  } else if (const value* id = shift.if_contains("_id"); id == nullptr || !id->is_string()) {
    shift["_id"] = newObjectId();
  }
  db_.put("shift", call.account, call.branch, *localId, shift);
  return {200, envelope("success", "Shift summary saved", std::move(shift))};
}

BackofficeServer::Answer BackofficeServer::uploadOrders(Call& call) {
  auto orders = readArray(call.body, "orderPosArray");
  if (!orders) return {400, envelope("error", "Bad request: " + orders.error().message(), nullptr)};
  // Every element is checked before anything is written, so one bad element, say at index 3,
  // rejects the whole upload with nothing stored; the pointers refer into call.body, which lives
  // until the answer is built.
  std::vector<std::pair<std::string, const object*>> valid;
  for (std::size_t i = 0; i < (*orders)->size(); ++i) {
    const std::string key = "orderPosArray[" + std::to_string(i) + "]";
    const value& element = (**orders)[i];
    if (!element.is_object()) {
      return {400, envelope("error", "Bad request: \"" + key + "\": expected a map, found " + jsonKindName(element),
                            nullptr)};
    }
    auto localId = readText(element.get_object(), "local_id");
    if (!localId) return {400, envelope("error", "Bad request: " + localId.error().within(key).message(), nullptr)};
    valid.emplace_back(*localId, &element.get_object());
  }
  // All puts share one transaction: a failing write rolls back those before it and rethrows, which
  // the exception handler turns into 500.
  db_.begin();
  try {
    // Orders are filed by their local id, so a repeated upload replaces instead of duplicating.
    for (const auto& [id, order] : valid) db_.put("order_pos", call.account, call.branch, id, *order);
    db_.commit();
  } catch (...) {
    db_.rollback();
    throw;
  }
  return {200, envelope("success", std::to_string(valid.size()) + " orders saved",
                        object{{"count", static_cast<std::int64_t>(valid.size())}})};
}

BackofficeServer::Answer BackofficeServer::updateAppOrder(Call& call) {
  // order_status_note may be absent, which stores null; the order is looked up by _id within the
  // caller's branch only.
  auto id = readText(call.body, "_id");
  auto status = readText(call.body, "order_status");
  auto note = readOptText(call.body, "order_status_note");
  if (!id || !status || !note) {
    const ReadError& error = !id ? id.error() : !status ? status.error() : note.error();
    return {400, envelope("error", "Bad request: " + error.message(), nullptr)};
  }
  if (std::find(kAppOrderStatuses.begin(), kAppOrderStatuses.end(), *status) == kAppOrderStatuses.end()) {
    return {400, envelope("error", "Unknown order status \"" + *status + "\"", nullptr)};
  }
  auto order = db_.get("app_order", call.account, call.branch, *id);
  if (!order) return {404, envelope("error", "Order \"" + *id + "\" not found", nullptr)};
  (*order)["order_status"] = *status;
  (*order)["order_status_note"] = note->has_value() ? value(**note) : value(nullptr);
  (*order)["updatedAt"] = utcIsoNow();
  // Status, note and a current UTC updatedAt are written back over the same key, so the order
  // keeps its list position.
  db_.put("app_order", call.account, call.branch, *id, *order);
  return {200, envelope("success", "Order updated successfully", std::move(*order))};
}

// Phone numbers are compared exactly against every stored customer of the account, so "555 0101"
// and "5550101" count as different.
BackofficeServer::Answer BackofficeServer::addCustomer(Call& call) {
  auto name = readText(call.body, "user_name");
  auto phone = readText(call.body, "user_phone_number");
  if (!name || !phone) {
    const ReadError& error = !name ? name.error() : phone.error();
    return {400, envelope("error", "Bad request: " + error.message(), nullptr)};
  }
  for (const object& known : db_.list("customer", call.account, "")) {
    if (const value* p = known.if_contains("user_phone_number"); p && p->is_string() && p->get_string() == *phone) {
      return {409, envelope("error", "A customer with phone number " + *phone + " already exists", nullptr)};
    }
  }
  // A client-sent _id is dropped; the stored map gets a fresh _id as its first member, then the
  // other body fields, then the validated addresses, each with its own _id.
  object customer = call.body;
  customer.erase("_id");
  array addresses;
  auto given = readOptArray(call.body, "user_address");
  if (!given) return {400, envelope("error", "Bad request: " + given.error().message(), nullptr)};
  // An absent user_address gives an empty address list; a present one must hold only valid address
  // maps, or the whole add fails.
  if (*given != nullptr) {
    for (std::size_t i = 0; i < (*given)->size(); ++i) {
      const std::string key = "user_address[" + std::to_string(i) + "]";
      const value& element = (**given)[i];
      if (!element.is_object())
        return {400, envelope("error", "Bad request: \"" + key + "\": expected a map", nullptr)};
      auto address = readAddress(element.get_object(), key);
      if (!address) return {400, envelope("error", "Bad request: " + address.error().within(key).message(), nullptr)};
      addresses.push_back(std::move(*address));
    }
  }
  object stored;
  stored["_id"] = newObjectId();
  for (auto& member : customer) stored[member.key()] = member.value();
  stored["user_address"] = std::move(addresses);
  const std::string id(stored["_id"].as_string());
  db_.put("customer", call.account, "", id, stored);
  return {200, envelope("success", "Customer added successfully", std::move(stored))};
}

// Body fields overwrite stored ones, except _id and user_address. Stored addresses are kept; a
// sent address with a string _id is taken as already known and skipped, and one without is
// validated and appended with a fresh _id.
BackofficeServer::Answer BackofficeServer::updateCustomer(Call& call) {
  auto id = readText(call.body, "_id");
  if (!id) return {400, envelope("error", "Bad request: " + id.error().message(), nullptr)};
  auto customer = db_.get("customer", call.account, "", *id);
  if (!customer) return {404, envelope("error", "Customer \"" + *id + "\" not found", nullptr)};
  auto given = readOptArray(call.body, "user_address");
  if (!given) return {400, envelope("error", "Bad request: " + given.error().message(), nullptr)};
  array addresses;
  if (const value* known = customer->if_contains("user_address"); known && known->is_array()) {
    addresses = known->get_array();
  }
  if (*given != nullptr) {
    for (std::size_t i = 0; i < (*given)->size(); ++i) {
      const std::string key = "user_address[" + std::to_string(i) + "]";
      const value& element = (**given)[i];
      if (!element.is_object())
        return {400, envelope("error", "Bad request: \"" + key + "\": expected a map", nullptr)};
      if (const value* aid = element.get_object().if_contains("_id"); aid && aid->is_string()) continue;
      auto address = readAddress(element.get_object(), key);
      if (!address) return {400, envelope("error", "Bad request: " + address.error().within(key).message(), nullptr)};
      addresses.push_back(std::move(*address));
    }
  }
  for (const auto& member : call.body) {
    if (member.key() == "_id" || member.key() == "user_address") continue;
    (*customer)[member.key()] = member.value();
  }
  (*customer)["user_address"] = std::move(addresses);
  db_.put("customer", call.account, "", *id, *customer);
  return {200, envelope("success", "Customer updated successfully", std::move(*customer))};
}

BackofficeServer::Answer BackofficeServer::addCustomerAddress(Call& call) {
  // The customer is found by user_id when that is given and non-empty; otherwise, or when none
  // matches, by an exact match on phone_number, where the first match wins.
  auto userId = readOptText(call.body, "user_id");
  auto phone = readOptText(call.body, "phone_number");
  if (!userId || !phone) {
    const ReadError& error = !userId ? userId.error() : phone.error();
    return {400, envelope("error", "Bad request: " + error.message(), nullptr)};
  }
  // The address fields sit at the top level of the body; the new address always gets a fresh _id,
  // replacing any _id sent.
  auto address = readAddress(call.body, "");
  if (!address) return {400, envelope("error", "Bad request: " + address.error().message(), nullptr)};
  (*address)["_id"] = newObjectId();

  std::optional<object> customer;
  if (userId->has_value() && !(*userId)->empty()) customer = db_.get("customer", call.account, "", **userId);
  if (!customer && phone->has_value()) {
    for (object& known : db_.list("customer", call.account, "")) {
      if (const value* p = known.if_contains("user_phone_number"); p && p->is_string() && p->get_string() == **phone) {
        customer = std::move(known);
        break;
      }
    }
  }
  if (!customer) return {404, envelope("error", "Customer not found", nullptr)};
  // A customer whose user_address is missing or not an array gets a new array holding just this
  // address.
  value& list = (*customer)["user_address"];
  if (!list.is_array()) list = array{};
  list.get_array().push_back(std::move(*address));
  const std::string id(customer->at("_id").as_string());
  db_.put("customer", call.account, "", id, *customer);
  return {200, envelope("success", "Address added successfully", std::move(*customer))};
}

// Places an app order as a customer app would, with no token check. Account, branch, booking type
// and customer name are each taken from the body when given there as text, else from a header.
void BackofficeServer::placeAppOrder(const httplib::Request& req, httplib::Response& res) {
  auto body = parseBodyMap(req.body);
  if (!body) {
    sendJson(res, 400, envelope("error", "Bad request: " + body.error().message(), nullptr));
    return;
  }
  auto text = [&](const char* key, const char* header) {
    if (const value* v = body->if_contains(key); v && v->is_string()) return std::string(v->get_string());
    return headerValue(req, header);
  };
  std::string account = text("clientuserid", "clientuserid");
  std::string branch = text("branchid", "branchid");
  std::string booking = text("booking_type", "x-booking-type");
  if (booking.empty()) booking = "delivery";
  if (booking != "delivery" && booking != "pickup" && booking != "table") {
    sendJson(res, 400, envelope("error", "Unknown booking type \"" + booking + "\"", nullptr));
    return;
  }
  std::lock_guard lock(dbMutex_);
  // With no account named, the demo account is used when it exists, else the first account signed
  // up, else none, and the call fails with 404.
  if (account.empty()) {
    const auto ids = db_.accountIds();
    account = std::find(ids.begin(), ids.end(), kDemoAccountId) != ids.end() ? kDemoAccountId
              : ids.empty()                                                  ? ""
                                                                             : ids.front();
  }
  if (account.empty() || !db_.accountById(account)) {
    sendJson(res, 404, envelope("error", "Unknown client user \"" + account + "\"", nullptr));
    return;
  }
  // With no branch named, the first branch filed for the account is used.
  if (branch.empty()) {
    const auto branches = db_.list("branch", account, "");
    if (!branches.empty()) branch = std::string(branches.front().at("_id").as_string());
  }
  if (branch.empty() || !db_.get("branch", account, "", branch)) {
    sendJson(res, 404, envelope("error", "Unknown branch \"" + branch + "\" for this client user", nullptr));
    return;
  }
  // The new order counts one past the highest order_count_id in the branch, never below 1001: with
  // orders 1001 and 1004 present, the next is 1005.
  std::int64_t countId = 1000;
  for (const object& order : db_.list("app_order", account, branch)) {
    if (const value* c = order.if_contains("order_count_id"); c && c->is_number()) {
      countId = std::max(countId, c->to_number<std::int64_t>());
    }
  }
  object order = makeAppOrder(db_, account, branch, countId + 1, booking, text("customer_name", "x-customer-name"));
  db_.put("app_order", account, branch, std::string(order["_id"].as_string()), order);
  value out(envelope("success", "App order placed", std::move(order)));
  // Media paths are made absolute as in dispatchApi, but this answer is never throttled.
  absolutizeMedia(out, "http://" + (req.has_header("Host") ? req.get_header_value("Host") : options_.host));
  res.status = 200;
  res.set_content(toJsonText(out), "application/json");
}

// Mode none with endpoint "*" clears every entry, including those set for single endpoints; none
// with a name removes just that entry, leaving any "*" entry in force; any other mode sets the
// entry. Answers with the new control state.
void BackofficeServer::controlFail(const httplib::Request& req, httplib::Response& res) {
  auto body = parseBodyMap(req.body);
  if (!body) {
    sendJson(res, 400, envelope("error", "Bad request: " + body.error().message(), nullptr));
    return;
  }
  auto endpoint = readText(*body, "endpoint");
  auto modeText = readText(*body, "mode");
  if (!endpoint || !modeText) {
    const ReadError& error = !endpoint ? endpoint.error() : modeText.error();
    sendJson(res, 400, envelope("error", "Bad request: " + error.message(), nullptr));
    return;
  }
  const auto mode = parseFailMode(*modeText);
  if (!mode) {
    sendJson(
        res, 400,
        envelope("error", "Unknown mode \"" + *modeText + "\" (none, error, http500, drop, notjson, endless, bulky)",
                 nullptr));
    return;
  }
  {
    std::lock_guard lock(controlMutex_);
    if (*mode == FailMode::none && *endpoint == "*") {
      options_.failures.clear();
    } else if (*mode == FailMode::none) {
      options_.failures.erase(*endpoint);
    } else {
      options_.failures[*endpoint] = *mode;
    }
  }
  controlState(res);
}

// Accepts 0 to 600000 ms; the new delay applies to /api calls arriving after this and is set
// without controlMutex_, as dispatchApi reads it on its own with load().
void BackofficeServer::controlDelay(const httplib::Request& req, httplib::Response& res) {
  auto body = parseBodyMap(req.body);
  ReadResult<int64_t> delay = body ? readInt(*body, "delay_ms") : std::unexpected(body.error());
  if (!delay || *delay < 0 || *delay > 600'000) {
    sendJson(res, 400, envelope("error", "Bad request: expected a \"delay_ms\" from 0 to 600000", nullptr));
    return;
  }
  delayMs_ = static_cast<int>(*delay);
  controlState(res);
}

// Reports failures by endpoint and mode name, the delay and the throttle; failures and throttle
// are read under one hold of controlMutex_, so they come from the same moment.
void BackofficeServer::controlState(httplib::Response& res) {
  object failures;
  object throttle;
  {
    std::lock_guard lock(controlMutex_);
    for (const auto& [endpoint, mode] : options_.failures) failures[endpoint] = failModeName(mode);
    throttle = object{{"chunk_bytes", options_.throttle.chunkBytes}, {"interval_ms", options_.throttle.intervalMs}};
  }
  sendJson(
      res, 200,
      envelope(
          "success", "Control state",
          object{{"failures", std::move(failures)}, {"delay_ms", delayMs_.load()}, {"throttle", std::move(throttle)}}));
}

// Images are drawn on first request and cached by name under mediaMutex_; names other than
// logo.png, sample.png and cover/... get a plain-text 404 and are not cached.
void BackofficeServer::media(const std::string& name, httplib::Response& res) {
  std::lock_guard lock(mediaMutex_);
  auto it = mediaCache_.find(name);
  if (it == mediaCache_.end()) {
    std::string png;
    if (name == "logo.png") {
      png = logoPng();
    } else if (name == "sample.png") {
      png = samplePng();
    } else if (name.starts_with("cover/")) {
      png = coverPng(name);
    } else {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    // Covers are cheap to redraw; keep the cache from growing without bound on a large catalogue.
    if (mediaCache_.size() > 512) mediaCache_.clear();
    it = mediaCache_.emplace(name, std::move(png)).first;
  }
  res.status = 200;
  res.set_content(it->second, "image/png");
}

}  // namespace kelvora::backoffice
