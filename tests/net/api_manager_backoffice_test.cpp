// The real ApiManager against the real stand-in back office on a free loopback port.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <regex>
#include <sstream>

#include "common/backoffice.h"
#include "net/api_manager.h"

namespace kelvora {
namespace {

constexpr const char* kEmail = "owner@kelvora-demo.test";
constexpr const char* kPhone = "5550100100";
constexpr const char* kPassword = "Bistro#2024";

// Only reads what the stand-in holds: one serves the whole suite.
class ApiManagerBackofficeTest : public test::SharedBackofficeTest {
 protected:
  // Base setup runs first because server() must be ready before apiUrl() is read. Each test then
  // gets a fresh ApiManager and a sink that appends every emitted log block to log_, so log_
  // indexes start at zero in each test.
  void SetUp() override {
    test::SharedBackofficeTest::SetUp();
    api_ = std::make_unique<ApiManager>(server().apiUrl());
    api_->setLogSink([this](const std::string& text) { log_.push_back(text); });
  }

  // Sends one request and waits for its future. A failed wait is only a non-fatal expectation, and
  // result() is read anyway. The ApiResult is returned as is, so each caller checks has_value()
  // itself.
  ApiResult call(std::string_view endpoint, RequestType method, ApiRequestOptions options = {}) {
    auto future = api_->request(endpoint, method, std::move(options));
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
  }

  // Signs the demo account in by phone and selects the central branch.
  void signIn(const std::string& branch = "branch-central") {
    ApiResult answer = call("client_user_login_phone_password", RequestType::post,
                            {.data = json::object{{"phone", kPhone}, {"password", kPassword}}});
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    ASSERT_TRUE(*answer->isSuccess()) << *answer->message();
    // The token comes from the top-level "token" field and the account id from response._id. Both
    // go into setSession with the chosen branch, so later requests carry clientuserid, branchid
    // and the bearer header.
    auto body = answer->body();
    const std::string token(body->at("token").as_string());
    const std::string account(body->at("response").at("_id").as_string());
    api_->setSession({account, branch, token});
  }

  std::unique_ptr<ApiManager> api_;
  // Log blocks in emission order: each logged call adds its request block, then its response
  // block.
  std::vector<std::string> log_;
};

// Splits on '\n' and keeps empty pieces, so blank lines can be counted exactly. For example,
// "a\n\nb" gives {"a","","b"}, "a\n" gives {"a",""}, and "" gives {""}.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// The raw request as it leaves the terminal, caught by a one-shot loopback listener.
std::string captureRawRequest(ApiManager& api, RequestType method, json::object data) {
  // Port 0 lets the system pick a free loopback port, which serverPort() reads back below.
  QTcpServer listener;
  EXPECT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  std::string raw;
  // The handlers run while waitFor spins the event loop. raw is captured by reference, which is
  // valid because waitFor returns before this function does.
  QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&]() {
    QTcpSocket* socket = listener.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&raw, socket]() {
      raw += socket->readAll().toStdString();
      // A request can arrive over several reads, so bytes accumulate until the header terminator
      // appears. Content-Length, matched case-insensitively and taken as 0 when absent, then says
      // how many body bytes must follow. For example, a terminator at 120 with Content-Length 7
      // waits until raw holds 120+4+7 = 131 bytes.
      const std::size_t end = raw.find("\r\n\r\n");
      if (end == std::string::npos) return;
      const std::regex lengthHeader(R"(Content-Length: (\d+))", std::regex::icase);
      std::smatch match;
      const std::string head = raw.substr(0, end);
      const std::size_t length = std::regex_search(head, match, lengthHeader) ? std::stoul(match[1]) : 0;
      if (raw.size() < end + 4 + length) return;
      // A fixed 15-byte JSON answer lets the call finish with a value, and the socket closes after
      // writing it.
      socket->write(
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\n"
          "Connection: close\r\n\r\n{\"status\":\"ok\"}");
      socket->disconnectFromHost();
    });
  });
  // The base URL points at the listener for this one call and is restored afterwards, so api_
  // keeps reaching the shared server in later steps.
  const std::string previous = api.baseUrl();
  api.setBaseUrl("http://127.0.0.1:" + std::to_string(listener.serverPort()) + "/api");
  auto future = api.request("get_all_item", method, {.data = std::move(data)});
  EXPECT_TRUE(test::waitFor(future));
  EXPECT_TRUE(future.result().has_value());
  api.setBaseUrl(previous);
  return raw;
}

TEST_F(ApiManagerBackofficeTest, HeadersGoOutInOrderEmptyBeforeSignInAndFilledAfter) {
  // Before sign-in, the identity headers go out with empty values in a fixed order after the three
  // constant headers, and there is no Authorization header.
  const std::string before = captureRawRequest(*api_, RequestType::post, json::object{{"x", 1}});
  EXPECT_NE(before.find("POST /api/get_all_item HTTP/1.1\r\n"), std::string::npos) << before;
  EXPECT_NE(before.find("Content-type: application/json\r\nAccept: application/json\r\n"
                        "Access-Control-Allow-Origin: *\r\nclientuserid: \r\nbranchid: \r\n"),
            std::string::npos)
      << before;
  EXPECT_EQ(before.find("Authorization"), std::string::npos);
  // A POST body is compact JSON placed directly after the blank line that ends the headers.
  EXPECT_TRUE(before.ends_with("\r\n\r\n{\"x\":1}")) << before;

  signIn();
  const std::string token = api_->session().token;
  // After signIn, the same headers are filled from the session and Authorization follows branchid
  // directly. The data passed here is still not sent with a GET.
  const std::string after = captureRawRequest(*api_, RequestType::get, json::object{{"x", 1}});
  EXPECT_NE(after.find("GET /api/get_all_item HTTP/1.1\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("Access-Control-Allow-Origin: *\r\nclientuserid: demo-client\r\nbranchid: branch-central\r\n"
                       "Authorization: Bearer " +
                       token + "\r\n"),
            std::string::npos)
      << after;
  EXPECT_TRUE(after.ends_with("\r\n\r\n")) << after;  // a GET carries no body
}

TEST_F(ApiManagerBackofficeTest, EveryMethodReachesTheServerWithItsVerbAndBody) {
  // The control base exposes an echo endpoint that returns the verb and raw body text it received.
  api_->setBaseUrl(server().origin() + "/control");
  struct Case {
    RequestType method;
    const char* verb;
    const char* body;
  };
  // GET sends an empty body even when data is given; the other four send the compact JSON.
  const Case cases[] = {{RequestType::get, "GET", ""},
                        {RequestType::post, "POST", R"({"n":1})"},
                        {RequestType::put, "PUT", R"({"n":1})"},
                        {RequestType::delete_, "DELETE", R"({"n":1})"},
                        {RequestType::patch, "PATCH", R"({"n":1})"}};
  for (const Case& c : cases) {
    ApiResult echo = call("echo", c.method, {.data = json::object{{"n", 1}}});
    ASSERT_TRUE(echo.has_value()) << c.verb << ": " << echo.error().message;
    const json::value data = *echo->data();
    EXPECT_EQ(data.at("method").as_string(), c.verb);
    EXPECT_EQ(data.at("body").as_string(), c.body) << c.verb;
  }
  // HEAD gets the status and headers only; its empty body is not JSON.
  ApiResult head = call("echo", RequestType::head);
  ASSERT_TRUE(head.has_value()) << head.error().message;
  // The result still has a value: an unparseable body is not an error when the call is not logged,
  // so isSuccess() is an empty optional.
  EXPECT_EQ(head->statusCode(), 200);
  EXPECT_TRUE(head->bodyText().empty());
  EXPECT_FALSE(head->isSuccess().has_value());
}

TEST_F(ApiManagerBackofficeTest, SignInByEmailAndPhoneAndRefusalsCarryTheBackOfficeMessage) {
  struct Case {
    const char* endpoint;
    const char* key;
    const char* login;
    const char* password;
    bool success;
  };
  // Two accepted logins, then a wrong password and an unknown phone. Refusals are still answers
  // carrying a value, not errors.
  const Case cases[] = {
      {"client_user_login_email_password", "email", kEmail, kPassword, true},
      {"client_user_login_phone_password", "phone", kPhone, kPassword, true},
      {"client_user_login_email_password", "email", kEmail, "wrong", false},
      {"client_user_login_phone_password", "phone", "5550000000", kPassword, false},
  };
  for (const Case& c : cases) {
    ApiResult answer =
        call(c.endpoint, RequestType::post, {.data = json::object{{c.key, c.login}, {"password", c.password}}});
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(*answer->isSuccess(), c.success) << c.endpoint << " " << c.login;
    if (c.success) {
      // data() is the response object of the body, while the token sits at the body's top level.
      EXPECT_EQ(answer->data()->at("_id").as_string(), "demo-client");
      EXPECT_FALSE(answer->body()->at("token").as_string().empty());
    } else {
      EXPECT_NE(answer->message()->find("Invalid"), std::string::npos) << *answer->message();
    }
  }
}

TEST_F(ApiManagerBackofficeTest, LogMasksThePasswordAndTokenWhileTheRealOnesTravel) {
  // showLog makes the call emit a request block and a response block, which is exactly two
  // entries.
  ApiResult answer = call("client_user_login_phone_password", RequestType::post,
                          {.data = json::object{{"phone", kPhone}, {"password", kPassword}}, .showLog = true});
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer->isSuccess());  // the real password reached the back office
  const std::string token(answer->body()->at("token").as_string());
  ASSERT_EQ(log_.size(), 2u);
  // The password field is logged as eight asterisks while the success above shows the real value
  // was sent. The token in the response body is masked the same way.
  EXPECT_NE(log_[0].find(R"(BODY: {"phone":"5550100100","password":"********"})"), std::string::npos) << log_[0];
  EXPECT_EQ(log_[0].find(kPassword), std::string::npos);
  EXPECT_NE(log_[1].find("token: ********"), std::string::npos) << log_[1];
  EXPECT_EQ(log_[1].find(token), std::string::npos);

  // Once signed in, the bearer header is masked as well.
  api_->setSession({"demo-client", "branch-central", token});
  // This call adds entries 2 and 3, so log_[2] is its request block, where the bearer header is
  // masked.
  call("get_cleint_user_ilc", RequestType::get, {.showLog = true});
  ASSERT_EQ(log_.size(), 4u);
  EXPECT_NE(log_[2].find("Authorization: ********"), std::string::npos) << log_[2];
  EXPECT_EQ(log_[2].find(token), std::string::npos);
}

TEST_F(ApiManagerBackofficeTest, RequestAndResponseBlocksFollowTheLayoutLineByLine) {
  signIn();
  ApiResult answer = call("get_all_service_tax", RequestType::get, {.showLog = true});
  ASSERT_TRUE(answer.has_value());
  ASSERT_EQ(log_.size(), 2u);
  const std::string url = server().apiUrl() + "/get_all_service_tax";
  // Every layout line carries a six-space indent.
  const std::string six(6, ' ');
  const std::regex dateTime(
      R"(      DATE TIME: (January|February|March|April|May|June|July|August|September|October|November|December) \d{1,2}, \d{4} \d{1,2}:\d{2}:\d{2} (AM|PM))");
  // regex_match needs the whole line to match. The "1" that opens the third group pins a version-1
  // UUID shape in lowercase hex.
  const std::regex id(R"(      ID: [0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12})");

  const auto request = lines(log_[0]);
  // The request block has 13 lines, opening and closing with indent-only lines around REQUEST
  // markers.
  ASSERT_EQ(request.size(), 13u) << log_[0];
  EXPECT_EQ(request[0], six);
  EXPECT_EQ(request[1], six + "---------- REQUEST ----------");
  EXPECT_EQ(request[2], six);
  EXPECT_TRUE(std::regex_match(request[3], id)) << request[3];
  EXPECT_TRUE(std::regex_match(request[4], dateTime)) << request[4];
  EXPECT_EQ(request[5], six + "METHOD: get");
  // The end-point line of the request block ends with six extra spaces; the response line below
  // does not.
  EXPECT_EQ(request[6], six + "END POINT: " + url + six);
  EXPECT_EQ(request[7], six +
                            "HEADERS: {Content-type: application/json, Accept: application/json, "
                            "Access-Control-Allow-Origin: *, clientuserid: demo-client, branchid: branch-central, "
                            "Authorization: ********}");
  // A GET without data is logged as an empty object.
  EXPECT_EQ(request[8], six + "BODY: {}");
  EXPECT_EQ(request[9], six);
  EXPECT_EQ(request[10], six + "---------- REQUEST ----------");
  EXPECT_EQ(request[11], six);
  EXPECT_EQ(request[12], six);

  const auto response = lines(log_[1]);
  // The response block has 15 lines; its first line is eight spaces rather than six.
  ASSERT_EQ(response.size(), 15u) << log_[1];
  EXPECT_EQ(response[0], std::string(8, ' '));
  EXPECT_EQ(response[1], six + "---------- RESPONSE ----------");
  EXPECT_EQ(response[2], six);
  // Both blocks carry the same identifier, which pairs a response with its request.
  EXPECT_EQ(response[3].substr(6), request[3].substr(6));  // the same identifier
  EXPECT_TRUE(std::regex_match(response[4], dateTime)) << response[4];
  // The duration line ends with three spaces, and the status-code line below ends with seven.
  EXPECT_TRUE(std::regex_match(response[5], std::regex(R"(      DURATION: \d+ Milliseconds   )"))) << response[5];
  EXPECT_EQ(response[6], six + "METHOD: get");
  EXPECT_EQ(response[7], six + "END POINT: " + url);
  EXPECT_EQ(response[8], six + "STATUS CODE: 200       ");
  EXPECT_TRUE(response[9].starts_with(six + "HEADERS: {")) << response[9];
  // Response headers are logged as received, with lower-case names.
  EXPECT_NE(response[9].find("content-type: application/json"), std::string::npos) << response[9];
  // The body is rendered without JSON quotes.
  EXPECT_TRUE(response[10].starts_with(six + "BODY: {status: success, message: Fetched successfully, response: "
                                             "[{_id: branch-central-stax-1, service_tax_name: Service Charge,"))
      << response[10];
  // A completely empty line, without indent, comes before the closing marker.
  EXPECT_EQ(response[11], "");
  EXPECT_EQ(response[12], six + "---------- RESPONSE ----------");
  EXPECT_EQ(response[13], six);
  EXPECT_EQ(response[14], six);
}

TEST_F(ApiManagerBackofficeTest, SuccessFollowsTheBodyWhateverTheHttpStatus) {
  signIn();
  struct Case {
    const char* mode;
    int http;
    bool success;
  };
  // "http500" answers 500 with a success body and "error" answers 200 with a failing body, so
  // isSuccess() follows the body, not the status.
  const Case cases[] = {{"none", 200, true}, {"http500", 500, true}, {"error", 200, false}};
  for (const Case& c : cases) {
    // Each setFailure replaces the mode of the previous case for this endpoint.
    ASSERT_TRUE(server().setFailure("get_all_service_tax", c.mode));
    ApiResult answer = call("get_all_service_tax", RequestType::get);
    ASSERT_TRUE(answer.has_value()) << c.mode << ": " << answer.error().message;
    EXPECT_EQ(answer->statusCode(), c.http) << c.mode;
    EXPECT_EQ(*answer->isSuccess(), c.success) << c.mode;
  }
  // An "ok" answer without a message.
  api_->setBaseUrl(server().origin() + "/control");
  ApiResult echo = call("echo", RequestType::get);
  ASSERT_TRUE(echo.has_value());
  EXPECT_TRUE(*echo->isSuccess());
  // A missing message comes back as the text "null", not as an empty optional.
  EXPECT_EQ(*echo->message(), "null");
}

TEST_F(ApiManagerBackofficeTest, NonJsonBodyFailsItsMembersOrTheLoggedCall) {
  signIn();
  // The failure mode stays on for both calls below.
  ASSERT_TRUE(server().setFailure("get_all_item", "notjson"));
  ApiResult quiet = call("get_all_item", RequestType::get);
  ASSERT_TRUE(quiet.has_value());
  EXPECT_EQ(quiet->statusCode(), 200);
  // Without logging, the answer keeps its status, while body, isSuccess and message are all empty
  // optionals.
  EXPECT_FALSE(quiet->body().has_value());
  EXPECT_FALSE(quiet->isSuccess().has_value());
  EXPECT_FALSE(quiet->message().has_value());

  // The same answer becomes a notJson error once the call is logged.
  ApiResult logged = call("get_all_item", RequestType::get, {.showLog = true});
  ASSERT_FALSE(logged.has_value());
  EXPECT_EQ(logged.error().kind, ApiError::Kind::notJson);
}

TEST_F(ApiManagerBackofficeTest, CallsThatReachNoBackOfficeEndWithAClearError) {
  struct Case {
    std::string baseUrl;
    std::vector<ApiError::Kind> kinds;
  };
  // Port 1 is refused. The reserved .invalid name never resolves, and that may be reported as
  // either kind. The last three are rejected as invalid URLs: unparseable, a non-http scheme, and
  // no host.
  const Case cases[] = {
      {"http://127.0.0.1:1/api", {ApiError::Kind::connection}},
      {"http://kelvora-no-such-host.invalid/api", {ApiError::Kind::hostNotFound, ApiError::Kind::connection}},
      {"not a url", {ApiError::Kind::invalidUrl}},
      {"ftp://127.0.0.1/api", {ApiError::Kind::invalidUrl}},
      {"http:///api", {ApiError::Kind::invalidUrl}},
  };
  for (const Case& c : cases) {
    api_->setBaseUrl(c.baseUrl);
    // Logging is on, so the logged path must also end with an error.
    ApiResult result = call("get_all_item", RequestType::get, {.showLog = true});
    ASSERT_FALSE(result.has_value()) << c.baseUrl;
    EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), result.error().kind), c.kinds.end())
        << c.baseUrl << ": " << result.error().message;
    // Every error kind carries a readable message.
    EXPECT_FALSE(result.error().message.empty());
  }
}

TEST_F(ApiManagerBackofficeTest, DroppedConnectionIsAnErrorNotAnEmptyAnswer) {
  signIn();
  // "drop" closes the connection without an answer, which must surface as a connection error
  // rather than an empty success.
  ASSERT_TRUE(server().setFailure("get_all_orders", "drop"));
  ApiResult result = call("get_all_orders", RequestType::get);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, ApiError::Kind::connection);
}

TEST_F(ApiManagerBackofficeTest, SlowAnswerEndsAtTheTimeOut) {
  signIn();
  // The stand-in answers after 5 s; only the 300 ms idle time-out can end the call before that.
  ASSERT_TRUE(server().setDelay(5'000));
  api_->setTimeout(std::chrono::milliseconds(300));
  ApiResult result = call("get_all_service_tax", RequestType::get);
  ASSERT_FALSE(result.has_value());
  // Expiry is reported as timeout, not as a connection error.
  EXPECT_EQ(result.error().kind, ApiError::Kind::timeout);
}

TEST_F(ApiManagerBackofficeTest, AnswersAreScopedToTheSignedInAccountAndBranch) {
  signIn();
  const ApiSession good = api_->session();
  struct Case {
    const char* name;
    ApiSession session;
    const char* endpoint;
    const char* message;
  };
  // Each refusal is an answer with isSuccess false, whose message names the cause. A token only
  // counts with the account it was issued for, so a valid token under another account is refused
  // as invalid.
  const Case cases[] = {
      {"no account", {"", "", ""}, "get_branch_by_user_client_id", "Sign in first"},
      {"unknown account", {"nobody", "branch-central", good.token}, "get_all_item", "Unknown client user \"nobody\""},
      {"forged token", {"demo-client", "branch-central", "abc"}, "get_all_item", "Invalid sign-in token"},
      {"token of the account, other account named",
       {"other-client", "branch-other", good.token},
       "get_all_item",
       "Invalid sign-in token"},
      {"no branch", {"demo-client", "", good.token}, "get_all_item", "Select a branch first"},
      {"branch of another account",
       {"demo-client", "branch-other", good.token},
       "get_all_item",
       "Unknown branch \"branch-other\""},
  };
  for (const Case& c : cases) {
    api_->setSession(c.session);
    ApiResult answer = call(c.endpoint, RequestType::get);
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_FALSE(*answer->isSuccess()) << c.name;
    EXPECT_NE(answer->message()->find(c.message), std::string::npos) << c.name << ": " << *answer->message();
  }

  // After a restart the terminal has no token (it is kept in memory only): the account header is enough.
  api_->setSession({"demo-client", "branch-central", ""});
  ApiResult withoutToken = call("get_all_item", RequestType::get);
  ASSERT_TRUE(withoutToken.has_value());
  EXPECT_TRUE(*withoutToken->isSuccess());

  // The two branches of one account see their own catalogue; only the account's branches are listed.
  api_->setSession(good);
  ApiResult branches = call("get_branch_by_user_client_id", RequestType::get);
  const json::value branchList = *branches->data();
  // The account has exactly two branches, and each listed branch belongs to it.
  ASSERT_EQ(branchList.as_array().size(), 2u);
  for (const json::value& branch : branchList.as_array()) {
    EXPECT_EQ(branch.at("clientuserid").as_string(), "demo-client");
  }
  for (const char* branch : {"branch-central", "branch-harbour"}) {
    api_->setSession({good.clientUserId, branch, good.token});
    ApiResult items = call("get_all_item", RequestType::get);
    ASSERT_TRUE(*items->isSuccess());
    const json::value itemList = *items->data();
    for (const json::value& item : itemList.as_array()) {
      // Item ids are prefixed with their branch, so each branch's catalogue contains only its own
      // items.
      EXPECT_TRUE(item.at("_id").as_string().starts_with(branch)) << item.at("_id").as_string();
    }
  }
}

}  // namespace
}  // namespace kelvora
