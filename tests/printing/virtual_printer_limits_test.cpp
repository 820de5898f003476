// The virtual printer as a server: a job past its size limit, garbage, a page too large to draw and
// more connections than it takes are cut off with a log line saying why, and it keeps printing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "common/harness.h"

namespace kelvora {
namespace {

QByteArray onePageJob() {
  QByteArray job("\x1b\x40", 2);
  job += QByteArray("\x1d\x76\x30\x00\x01\x00\x01\x00\x80", 9);  // one 8 x 1 raster row
  job += QByteArray("\x0a\x1d\x56\x41\x03", 5);                  // cut
  return job;
}

std::unique_ptr<QTcpSocket> connectTo(const std::string& address) {
  const QString text = QString::fromStdString(address);
  auto socket = std::make_unique<QTcpSocket>();
  socket->connectToHost(text.section(':', 0, 0), static_cast<quint16>(text.section(':', 1).toUInt()));
  return socket;
}

// Sends the bytes and closes, as the terminal does.
void send(const std::string& address, const QByteArray& bytes) {
  auto socket = connectTo(address);
  ASSERT_TRUE(socket->waitForConnected(5000));
  socket->write(bytes);
  test::waitUntil([&] { return socket->bytesToWrite() == 0 || socket->state() != QAbstractSocket::ConnectedState; });
  socket->disconnectFromHost();
  if (socket->state() != QAbstractSocket::UnconnectedState) socket->waitForDisconnected(5000);
}

TEST(VirtualPrinterLimits, BadJobsAreLoggedWithTheReasonAndTheNextJobPrints) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start({QStringLiteral("ok")}, {QStringLiteral("--max-job-bytes"), QStringLiteral("100000")}));
  const struct {
    const char* name;
    QByteArray job;
    const char* logged;
  } cases[] = {
      {"a job past the size limit", QByteArray(150'000, 'x'), "refused: more than 100000 bytes"},
      {"a command cut off", QByteArray("\x1d\x76\x30\x00\xff\xff\xff\xff", 8), "ends inside a command"},
  };
  int jobs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    send(printer.address(), c.job);
    ASSERT_TRUE(test::waitUntil([&] { return printer.log().contains(QString::fromLatin1(c.logged)); }))
        << printer.log().toStdString();
    send(printer.address(), onePageJob());
    ++jobs;
    ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == static_cast<qsizetype>(jobs); }))
        << printer.log().toStdString();
  }
}

TEST(VirtualPrinterLimits, APageTooLargeToDrawIsRefusedInsteadOfAllocated) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  QByteArray wideBand("\x1b\x2a\x21\xff\xff", 5);
  wideBand += QByteArray(3 * 0xffff, '\xff');
  send(printer.address(), wideBand);
  ASSERT_TRUE(test::waitUntil([&] { return printer.log().contains(QStringLiteral("page too large")); }))
      << printer.log().toStdString();
  send(printer.address(), onePageJob());
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; })) << printer.log().toStdString();
}

// A plain connection that sends nothing, open until destroyed. Connecting blocks until the kernel has
// set it up, which on loopback does not wait for the printer to accept it.
class HeldConnection {
 public:
  explicit HeldConnection(const std::string& address) {
    const QString text = QString::fromStdString(address);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<quint16>(text.section(':', 1).toUInt()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return;
    sockaddr_in own{};
    socklen_t size = sizeof own;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&own), &size) == 0) port_ = ntohs(own.sin_port);
  }
  ~HeldConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldConnection(const HeldConnection&) = delete;
  HeldConnection& operator=(const HeldConnection&) = delete;

  // The connection's own port, which the printer's log names it by (0 when it did not connect).
  quint16 port() const { return port_; }

 private:
  int fd_ = -1;
  quint16 port_ = 0;
};

TEST(VirtualPrinterLimits, ConnectionsPastTheLimitAreRefusedAndPrintingGoesOn) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start({QStringLiteral("ok")}, {QStringLiteral("--max-connections"), QStringLiteral("8")}));
  // One at a time, each answered in the printer's log before the next: a burst would overflow the kernel's
  // queue of connections not yet accepted, and what it drops there never reaches the printer at all.
  std::vector<std::unique_ptr<HeldConnection>> held;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    held.push_back(std::make_unique<HeldConnection>(printer.address()));
    const quint16 port = held.back()->port();
    ASSERT_NE(port, 0) << std::strerror(errno);
    const QString accepted = QStringLiteral("\nconnection from 127.0.0.1:%1 on ").arg(port);
    const QString refused =
        QStringLiteral("\nrefused connection from 127.0.0.1:%1: 8 connections open (at most 8)\n").arg(port);
    ASSERT_TRUE(test::waitUntil([&] {
      const QString log = QLatin1Char('\n') + printer.log();
      return log.contains(accepted) || log.contains(refused);
    })) << printer.log().toStdString();
    const QString log = QLatin1Char('\n') + printer.log();
    EXPECT_TRUE(log.contains(i < 8 ? accepted : refused)) << log.toStdString();
  }
  // The eight open ones close and a job comes right after, all while the printer is not looking: it must
  // see the places freed before it counts the newcomer against the limit.
  printer.freeze();
  held.clear();
  send(printer.address(), onePageJob());
  printer.thaw();
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; })) << printer.log().toStdString();
  EXPECT_EQ(printer.log().count(QStringLiteral("refused connection from")), 4) << printer.log().toStdString();
}

}  // namespace
}  // namespace kelvora
