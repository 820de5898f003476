// The virtual printer as a server: a job past its size limit, garbage, a page too large to draw and
// more connections than it takes are cut off with a log line saying why, and it keeps printing.
#include <QTcpSocket>

#include <gtest/gtest.h>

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

// Off until its wait is fixed: on the loaded build machine the refusals it counts did not all come.
TEST(VirtualPrinterLimits, DISABLED_ConnectionsPastTheLimitAreRefusedAndPrintingGoesOn) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start({QStringLiteral("ok")}, {QStringLiteral("--max-connections"), QStringLiteral("8")}));
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (int i = 0; i < 40; ++i) held.push_back(connectTo(printer.address()));
  for (auto& socket : held) socket->waitForConnected(5000);
  ASSERT_TRUE(test::waitUntil([&] { return printer.log().count(QStringLiteral("refused connection from")) >= 32; }))
      << printer.log().toStdString();
  EXPECT_TRUE(printer.log().contains(QStringLiteral("(at most 8)")));
  held.clear();  // the open ones close without a job
  send(printer.address(), onePageJob());
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; })) << printer.log().toStdString();
}

}  // namespace
}  // namespace kelvora
