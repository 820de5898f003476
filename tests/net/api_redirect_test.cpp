// Redirects of back-office calls: the request carries the sign-in token and the account's identity, so
// it follows a redirect to its own host only.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "common/wait.h"
#include "net/api_manager.h"

namespace kelvora {
namespace {

// A loopback server that answers every request with `answer(head)` and keeps the heads it received.
class LoopbackServer {
 public:
  // Each connection collects its request head in its own shared buffer and is answered once the
  // blank line arrives. Bodies are not awaited, which suits the GET calls made here. heads_ keeps
  // the heads in arrival order.
  explicit LoopbackServer(std::function<QByteArray(const QByteArray& head)> answer) : answer_(std::move(answer)) {
    EXPECT_TRUE(listener_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] {
      while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
          *head += socket->readAll();
          if (!head->contains("\r\n\r\n")) return;
          heads_.push_back(*head);
          socket->write(answer_(*head));
          socket->disconnectFromHost();
        });
      }
    });
  }
  quint16 port() const { return listener_.serverPort(); }
  const std::vector<QByteArray>& heads() const { return heads_; }

 private:
  std::function<QByteArray(const QByteArray&)> answer_;
  QTcpServer listener_;
  std::vector<QByteArray> heads_;
};

// A 302 answer with an empty body that points at location.
QByteArray redirectTo(const std::string& location) {
  return QByteArray::fromStdString("HTTP/1.1 302 Found\r\nLocation: " + location +
                                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

const QByteArray kOk =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\nConnection: close\r\n\r\n"
    "{\"status\":\"ok\"}";

TEST(ApiRedirects, AreFollowedOnTheSameHostOnlySoTheTokenStaysWithTheBackOffice) {
  LoopbackServer elsewhere([](const QByteArray&) { return kOk; });
  // "localhost" is another host name than the "127.0.0.1" the calls go to, though the same machine here.
  const std::string away = "http://localhost:" + std::to_string(elsewhere.port()) + "/api/get_all_item";
  // "moved" redirects with a relative path on the same host, "away" redirects to the absolute URL
  // on the other host name, and any other request gets kOk.
  LoopbackServer backOffice([away](const QByteArray& head) {
    if (head.startsWith("GET /api/moved ")) return redirectTo("/api/get_all_item");
    if (head.startsWith("GET /api/away ")) return redirectTo(away);
    return kOk;
  });
  ApiManager api("http://127.0.0.1:" + std::to_string(backOffice.port()) + "/api");
  api.setSession({"demo-client", "branch-central", "secret-token"});

  auto moved = api.request("moved", RequestType::get);
  ASSERT_TRUE(test::waitFor(moved));
  ASSERT_TRUE(moved.result().has_value()) << moved.result().error().message;
  EXPECT_TRUE(*moved.result()->isSuccess());
  // The relative Location resolves against the same host, so the back office sees the original
  // request and the redirected one.
  ASSERT_EQ(backOffice.heads().size(), 2u);
  EXPECT_TRUE(backOffice.heads()[1].startsWith("GET /api/get_all_item "));

  auto away_ = api.request("away", RequestType::get);
  ASSERT_TRUE(test::waitFor(away_));
  // A redirect to another host ends the call with an error.
  ASSERT_FALSE(away_.result().has_value());
  EXPECT_NE(away_.result().error().message.find("redirects the request to another server"), std::string::npos)
      << away_.result().error().message;
  // That other host is never contacted, so the session headers are never sent there.
  EXPECT_TRUE(elsewhere.heads().empty()) << "the token went to " << elsewhere.heads().front().toStdString();
}

}  // namespace
}  // namespace kelvora
