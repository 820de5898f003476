// The stand-in back office as a server: malformed requests, bodies past its limit, unknown routes and
// many connections at once each get an answer that says what went wrong, and it keeps serving.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <memory>
#include <vector>

#include "common/backoffice.h"

namespace kelvora {
namespace {

// These tests speak raw HTTP bytes to the test server's port, so they can send requests a normal
// client would not form.
class StandInServerLimitsTest : public test::BackofficeTest {
 protected:
  // Sends raw bytes on a new connection and reads the whole answer (the server closes the connection).
  QByteArray exchange(const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(server().port()));
    // Each exchange uses a fresh connection and allows five seconds to connect.
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray answer;
    // The loop reads in 50 ms waits until the server closes the connection. The final readAll
    // picks up bytes that arrived together with the close.
    test::waitUntil([&] {
      socket.waitForReadyRead(50);
      answer += socket.readAll();
      return socket.state() != QAbstractSocket::ConnectedState;
    });
    answer += socket.readAll();
    return answer;
  }

  // The status code and the JSON envelope of an HTTP answer.
  static std::pair<int, json::object> decode(const QByteArray& answer) {
    // The status is the three characters after "HTTP/1.1 ", or 0 when the answer does not start
    // that way.
    const int status = answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
    const auto split = answer.indexOf("\r\n\r\n");
    auto body = parseJson(split < 0 ? std::string() : answer.mid(split + 4).toStdString());
    // A missing, unparsable or non-map body gives an empty object, so the callers'
    // contains("message") check fails instead of throwing.
    return {status, body && body->is_object() ? body->get_object() : json::object{}};
  }

  // After each bad request, this checks that the server still answers its state route with
  // success, so one bad connection has not stopped it.
  void expectStillServing() {
    auto state = server().get("/control/state");
    ASSERT_TRUE(state.has_value()) << "the stand-in stopped answering";
    EXPECT_EQ(state->at("status"), "success");
  }
};

// Each case expects its own HTTP status: 400 for a non-HTTP line, 414 for a 20,000-character path,
// 404 for an unknown route, and 400 for invalid JSON or 100,000 levels of nesting. Every case must
// still get the error envelope with a message.
TEST_F(StandInServerLimitsTest, MalformedRequestsGetAnErrorEnvelope) {
  const struct {
    const char* name;
    QByteArray request;
    int status;
    const char* message;
  } cases[] = {
      {"a request line that is not HTTP", "GARBAGE\r\n\r\n", 400, "Bad request"},
      {"an address longer than the server reads",
       "GET /api/" + QByteArray(20'000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 414,
       "too long"},
      {"an unknown route", "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 404, "Not found"},
      {"a body that is not JSON",
       "POST /api/add_user HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nConnection: close\r\n\r\n{{{{{", 400,
       "not valid JSON"},
      {"a body nested 100,000 deep",
       "POST /control/fail HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 200000\r\nConnection: close\r\n\r\n" +
           QByteArray(100'000, '[') + QByteArray(100'000, ']'),
       400, "nested deeper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [status, body] = decode(exchange(c.request));
    EXPECT_EQ(status, c.status);
    ASSERT_TRUE(body.contains("message")) << "no error envelope";
    EXPECT_EQ(body.at("status"), "error");
    EXPECT_NE(std::string(body.at("message").as_string()).find(c.message), std::string::npos) << body.at("message");
    expectStillServing();
  }
}

TEST_F(StandInServerLimitsTest, ABodyPastTheLimitIsRefusedWith413) {
  // 64 << 20 is 67,108,864 bytes, so the body below is 67,108,865 bytes, one byte over.
  constexpr qsizetype kLimit = qsizetype{64} << 20;  // the stand-in's largest request body
  const QByteArray body(kLimit + 1, 'x');
  const QByteArray request =
      "POST /api/add_many_order_pos HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) +
      "\r\nConnection: close\r\n\r\n" + body;
  const auto [status, answer] = decode(exchange(request));
  EXPECT_EQ(status, 413);
  ASSERT_TRUE(answer.contains("message"));
  EXPECT_NE(std::string(answer.at("message").as_string()).find("too large"), std::string::npos);
  expectStillServing();
}

// All 200 sockets start connecting before any request is written, so the connections are open at
// the same time. The test then waits until every one has been closed by the server.
TEST_F(StandInServerLimitsTest, TwoHundredConnectionsAtOnceAreAllAnswered) {
  constexpr int kConnections = 200;
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  for (int i = 0; i < kConnections; ++i) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(server().port()));
    sockets.push_back(std::move(socket));
  }
  for (auto& socket : sockets) {
    ASSERT_TRUE(socket->waitForConnected(10'000));
    socket->write("GET /control/state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  }
  std::vector<QByteArray> answers(kConnections);
  ASSERT_TRUE(test::waitUntil([&] {
    int done = 0;
    for (int i = 0; i < kConnections; ++i) {
      answers[i] += sockets[i]->readAll();
      // Reading again once the socket has left the connected state collects the last bytes that
      // came with the close.
      if (sockets[i]->state() != QAbstractSocket::ConnectedState) {
        answers[i] += sockets[i]->readAll();
        ++done;
      }
    }
    return done == kConnections;
  }));
  for (const auto& answer : answers) EXPECT_EQ(decode(answer).first, 200) << answer.left(200).toStdString();
  expectStillServing();
}

}  // namespace
}  // namespace kelvora
