// How long a call may go quiet and how large an answer may grow, against the real stand-in back office.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/api_manager.h"
#include "net/backoffice_fixture.h"

namespace kelvora {
namespace {

class ApiTransferLimitsTest : public test::BackofficeTest {
 protected:
  void SetUp() override {
    test::BackofficeTest::SetUp();
    api_ = std::make_unique<ApiManager>(server().apiUrl());
    // The demo account's Central branch: the stand-in takes calls without a token on these headers.
    api_->setSession({"demo-client", "branch-central", ""});
  }

  ApiResult call(std::string_view endpoint, RequestType method = RequestType::get, ApiRequestOptions options = {}) {
    auto future = api_->request(endpoint, method, std::move(options));
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
  }

  std::unique_ptr<ApiManager> api_;
};

TEST_F(ApiTransferLimitsTest, AnAnswerThatKeepsMovingRunsPastTheIdleTimeOut) {
  constexpr int kChunk = 2048, kIntervalMs = 50, kIdleMs = 400;
  ASSERT_TRUE(server().setThrottle(kChunk, kIntervalMs));
  api_->setIdleTimeout(std::chrono::milliseconds(kIdleMs));
  ApiResult result = call("get_all_item");
  ASSERT_TRUE(result.has_value()) << result.error().message;
  auto products = result->data();
  ASSERT_TRUE(products && products->is_array());
  EXPECT_GT(products->as_array().size(), 10u);
  // The answer came in enough slow pieces to take several idle time-outs in all.
  const auto pieces = static_cast<int>(result->bodyText().size() / kChunk);
  EXPECT_GT(pieces * kIntervalMs, 3 * kIdleMs);
}

TEST_F(ApiTransferLimitsTest, AnAnswerThatStopsMidwayEndsAtTheIdleTimeOut) {
  // The first piece arrives, then nothing for far longer than the idle time-out.
  ASSERT_TRUE(server().setThrottle(1024, 10'000));
  api_->setIdleTimeout(std::chrono::milliseconds(300));
  ApiResult result = call("get_all_item");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, ApiError::Kind::timeout);
  EXPECT_NE(result.error().message.find("No data"), std::string::npos) << result.error().message;
}

TEST_F(ApiTransferLimitsTest, AnswersBeyondTheSizeLimitFailAsTooLarge) {
  struct Case {
    const char* name;
    const char* failMode;     // how the stand-in answers get_all_item
    std::int64_t limitBytes;  // the terminal's limit
  } cases[] = {
      {"endless body", "endless", 4 * 1024 * 1024},
      {"known length over the limit", "none", 1000},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(server().setFailure("get_all_item", c.failMode));
    api_->setMaxAnswerBytes(c.limitBytes);
    ApiResult result = call("get_all_item");
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().kind, ApiError::Kind::tooLarge) << c.name;
    EXPECT_NE(result.error().message.find("Answer too large"), std::string::npos) << result.error().message;
  }
  // Within the limit the same call reads as usual.
  ASSERT_TRUE(server().setFailure("get_all_item", "none"));
  api_->setMaxAnswerBytes(ApiManager::kDefaultMaxAnswerBytes);
  ApiResult result = call("get_all_item");
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_TRUE(*result->isSuccess());
}

TEST_F(ApiTransferLimitsTest, ARequestHoldingANumberJsonCannotCarryIsNotSent) {
  ASSERT_TRUE(server().clearRequests());
  const double inf = std::numeric_limits<double>::infinity();
  ApiResult result = call("add_many_order_pos", RequestType::post,
                          {.data = json::object{{"orderPosArray", json::array{json::object{{"total", inf}}}}}});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, ApiError::Kind::badRequest);
  EXPECT_NE(result.error().message.find("data.orderPosArray[0].total"), std::string::npos) << result.error().message;
  EXPECT_TRUE(server().requests().empty());
}

}  // namespace
}  // namespace kelvora
