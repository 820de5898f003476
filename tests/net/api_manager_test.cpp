// ApiManager against a scripted transport: what it sends, in which order, and what it yields.
#include <gtest/gtest.h>

#include <QThread>

#include "common/api_client.h"

namespace kelvora {
namespace {

struct ScriptedManager : test::ScriptedApi {
  // The base URL ends with a slash, yet the request URL checked below joins the endpoint without a
  // doubled slash.
  ScriptedManager() : ScriptedApi("https://backoffice.example/api/") {}
};

TEST(ApiManagerTest, HeadersAreTheFixedFiveThenTheIdentityReadAfreshForEachRequest) {
  ScriptedManager m;
  const HttpHeaders before{{"Content-type", "application/json"},
                           {"Accept", "application/json"},
                           {"Access-Control-Allow-Origin", "*"},
                           {"clientuserid", ""},
                           {"branchid", ""}};
  EXPECT_EQ(m.api.headers(), before);

  ApiSession session;
  // The provider is called again for each request. session is captured by reference, so changing
  // it between calls affects only the second request.
  m.api.setSessionProvider([&session] { return session; });
  // Scripted answers are consumed in the order they are queued.
  m.transport->answer(200, R"({"status":"ok"})");
  m.transport->answer(200, R"({"status":"ok"})");
  m.call("get_branch_by_user_client_id", RequestType::get);
  session = {"client-1", "branch-9", "tok"};
  m.call("get_all_item", RequestType::get);

  ASSERT_EQ(m.transport->requests().size(), 2u);
  EXPECT_EQ(m.transport->requests()[0].headers, before);
  HttpHeaders after = before;
  // Positions 3 and 4 are clientuserid and branchid. Authorization is appended only once the
  // session has a token.
  after[3].second = "client-1";
  after[4].second = "branch-9";
  after.emplace_back("Authorization", "Bearer tok");
  EXPECT_EQ(m.transport->requests()[1].headers, after);
  EXPECT_EQ(m.transport->requests()[1].url, "https://backoffice.example/api/get_all_item");
}

TEST(ApiManagerTest, OnlyBodyCarryingMethodsSendTheJsonText) {
  const RequestType methods[] = {RequestType::get,     RequestType::post,  RequestType::put,
                                 RequestType::delete_, RequestType::patch, RequestType::head};
  ScriptedManager m;
  for (RequestType method : methods) {
    m.transport->answer(200, R"({"status":"ok"})");
    m.call("endpoint", method, {.data = json::object{{"a", 1}, {"b", "x"}}, .showLog = true});
    const HttpRequest& sent = m.transport->requests().back();
    EXPECT_EQ(sent.method, method);
    // requestTypeHasBody decides whether the JSON text is sent; GET and HEAD send none.
    if (requestTypeHasBody(method)) {
      ASSERT_TRUE(sent.body.has_value()) << requestTypeName(method);
      EXPECT_EQ(*sent.body, R"({"a":1,"b":"x"})");
    } else {
      EXPECT_FALSE(sent.body.has_value()) << requestTypeName(method);
    }
    // The object is encoded for the log whatever the method.
    EXPECT_NE(m.log[m.log.size() - 2].find(R"(BODY: {"a":1,"b":"x"})"), std::string::npos);
  }
}

TEST(ApiManagerTest, YieldsTheAnswerWhateverItsStatusAndTheErrorWhenThereIsNone) {
  ScriptedManager m;
  // Four queued outcomes, consumed by calls a to d in turn.
  m.transport->answer(503, R"({"status":"success","message":"busy but fine"})");
  m.transport->fail(ApiError{ApiError::Kind::connection, "refused"});
  m.transport->answer(200, "<html/>");
  m.transport->answer(200, "<html/>");

  ApiResult answered = m.call("a", RequestType::get);
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(answered->statusCode(), 503);
  EXPECT_TRUE(*answered->isSuccess());

  ApiResult refused = m.call("b", RequestType::get);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "refused");

  // A body that is not JSON is the caller's business, unless the call is logged: then it is an error.
  ApiResult quiet = m.call("c", RequestType::get);
  ASSERT_TRUE(quiet.has_value());
  EXPECT_FALSE(quiet->isSuccess().has_value());
  ApiResult logged = m.call("d", RequestType::get, {.showLog = true});
  ASSERT_FALSE(logged.has_value());
  EXPECT_EQ(logged.error().kind, ApiError::Kind::notJson);
  // Earlier calls were not logged, and the failed logged call produces no response block.
  EXPECT_EQ(m.log.size(), 1u);  // the request block only
  EXPECT_TRUE(m.transport->requests().front().idleTimeout == ApiManager::kDefaultIdleTimeout);
  // These are the per-request defaults: kDefaultIdleTimeout, and an answer cap of 256 MiB, which
  // is 268435456 bytes.
  EXPECT_EQ(m.transport->requests().front().maxAnswerBytes, 256LL * 1024 * 1024);
}

TEST(ApiManagerTest, ContinuationRunsOnTheCallersThread) {
  ScriptedManager m;
  m.transport->answer(200, R"({"status":"ok"})");
  QObject context;
  QThread* ranOn = nullptr;
  bool ran = false;
  // then() with a context runs the continuation on that context's thread, which is the test
  // thread.
  auto done = m.api.request("x", RequestType::get).then(&context, [&](ApiResult result) {
    ranOn = QThread::currentThread();
    ran = result.has_value();
  });
  ASSERT_TRUE(test::waitFor(done));
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(ApiManagerTest, DestroyingTheManagerCancelsPendingCallsWithoutRunningTheirContinuations) {
  auto* transport = new ScriptedHttpTransport();
  transport->answer(200, R"({"status":"ok"})");
  // The manager takes ownership of the transport through the unique_ptr, so transport is not
  // deleted here.
  auto api = std::make_unique<ApiManager>("http://127.0.0.1:9/api", std::unique_ptr<HttpTransport>(transport));
  QObject context;
  bool ran = false;
  QFuture<ApiResult> pending = api->request("x", RequestType::get);
  auto continuation = pending.then(&context, [&ran](ApiResult) { ran = true; });
  // Destroying the manager cancels the call that is still pending.
  api.reset();
  // A cancelled call cancels its continuation, which then counts as finished.
  ASSERT_TRUE(test::waitFor(continuation));
  EXPECT_TRUE(pending.isCanceled());
  EXPECT_FALSE(ran);
}

TEST(ApiManagerTest, BaseUrlComesFromTheCommandLineThenTheEnvironmentThenTheDefault) {
  ::unsetenv("KELVORA_API_URL");
  EXPECT_EQ(resolveApiBaseUrl(), kDefaultApiBaseUrl);
  // An empty argument counts as absent and falls through to the default.
  EXPECT_EQ(resolveApiBaseUrl(std::string()), kDefaultApiBaseUrl);
  ::setenv("KELVORA_API_URL", "https://env.example/api", 1);
  EXPECT_EQ(resolveApiBaseUrl(), "https://env.example/api");
  // An explicit argument wins over the environment.
  EXPECT_EQ(resolveApiBaseUrl(std::string("https://cli.example/api")), "https://cli.example/api");
  ::unsetenv("KELVORA_API_URL");
}

}  // namespace
}  // namespace kelvora
