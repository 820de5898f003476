// How long a call may go quiet and how large an answer may grow, against the real stand-in back office.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>
#include <limits>

#include "common/backoffice.h"
#include "net/api_manager.h"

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

// An answer within the limit arrives whole however well it packs: only its unpacked size is limited.
TEST_F(ApiTransferLimitsTest, AnAnswerThatPacksToAlmostNothingArrivesWholeWithinTheLimit) {
  constexpr std::size_t kBulkyBodyBytes = std::size_t{12} << 20;  // the stand-in's "bulky" answer
  ASSERT_TRUE(server().setFailure("get_all_item", "bulky"));
  ApiResult result = call("get_all_item");
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(result->bodyText().size(), kBulkyBodyBytes);
  EXPECT_TRUE(*result->isSuccess());
  // The same answer over a smaller limit is refused as too large, not cut short.
  api_->setMaxAnswerBytes(kBulkyBodyBytes / 2);
  result = call("get_all_item");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, ApiError::Kind::tooLarge);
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

// A loopback back office on a slow line: it takes the request body in pieces of `pieceBytes` every
// `tickMs`, stops taking anything after `stopAfterBytes`, and answers once the whole body is in.
class SlowReader {
 public:
  SlowReader(qint64 pieceBytes, int tickMs, qint64 stopAfterBytes) : piece_(pieceBytes), stopAfter_(stopAfterBytes) {
    EXPECT_TRUE(listener_.listen(QHostAddress::LocalHost, 0));
    // A small receive window (inherited by accepted connections) keeps little of the body in flight,
    // so the sender sees its progress follow the reading.
    const int window = 32 * 1024;
    setsockopt(static_cast<int>(listener_.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] {
      socket_ = listener_.nextPendingConnection();
      socket_->setReadBufferSize(piece_);
    });
    QObject::connect(&tick_, &QTimer::timeout, &listener_, [this] { take(); });
    tick_.start(tickMs);
  }

  std::string apiUrl() const { return "http://127.0.0.1:" + std::to_string(listener_.serverPort()) + "/api"; }
  int ticksWithData() const { return ticksWithData_; }

 private:
  void take() {
    if (!socket_ || taken_ >= stopAfter_) return;
    const QByteArray data = socket_->read(piece_);
    if (data.isEmpty()) return;
    ++ticksWithData_;
    taken_ += data.size();
    if (bodyStart_ < 0) {
      head_ += data;
      const qsizetype end = head_.indexOf("\r\n\r\n");
      if (end < 0) return;
      bodyStart_ = end + 4;
      const QByteArray lower = head_.left(end).toLower();
      const qsizetype at = lower.indexOf("content-length:");
      length_ = at < 0 ? 0 : lower.mid(at + 15, lower.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    }
    if (taken_ - bodyStart_ >= length_) {
      socket_->write(
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\n"
          "Connection: close\r\n\r\n{\"status\":\"ok\"}");
      socket_->disconnectFromHost();
      socket_ = nullptr;
    }
  }

  QTcpServer listener_;
  QTimer tick_;
  QTcpSocket* socket_ = nullptr;
  qint64 piece_;
  qint64 stopAfter_;
  qint64 taken_ = 0;
  QByteArray head_;
  qint64 bodyStart_ = -1;
  qint64 length_ = 0;
  int ticksWithData_ = 0;
};

TEST(ApiUploadIdleTimeOut, AnUploadThatKeepsMovingRunsToItsEndAndOneThatStallsEnds) {
  // The terminal sees an upload move as the connection takes its pieces; what the system's socket
  // buffers already hold (a few MB on the loopback) drains unseen, well within the idle time-out.
  constexpr qint64 kPiece = 256 * 1024;
  constexpr int kTickMs = 10, kIdleMs = 1200;
  const json::object orders{{"orderPosArray", json::array{std::string(64 * 1024 * 1024, 'o')}}};
  struct Case {
    const char* name;
    qint64 stopAfterBytes;
    bool succeeds;
  } cases[] = {
      {"a slow line", std::numeric_limits<qint64>::max(), true},
      {"a line that stops", 16 * 1024 * 1024, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SlowReader backOffice(kPiece, kTickMs, c.stopAfterBytes);
    ApiManager api(backOffice.apiUrl());
    api.setIdleTimeout(std::chrono::milliseconds(kIdleMs));
    auto future = api.request("add_many_order_pos", RequestType::post, {.data = orders});
    ASSERT_TRUE(test::waitFor(future));
    const ApiResult& result = future.result();
    if (c.succeeds) {
      ASSERT_TRUE(result.has_value()) << result.error().message;
      EXPECT_TRUE(*result->isSuccess());
      // Taking the body took longer than two idle time-outs in all.
      EXPECT_GT(backOffice.ticksWithData() * kTickMs, 2 * kIdleMs);
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().kind, ApiError::Kind::timeout);
    }
  }
}

}  // namespace
}  // namespace kelvora
