// The virtual printer keeps the jobs of earlier runs: numbering goes on after a restart.
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "common/harness.h"

namespace kelvora {
namespace {

// Connects to the host:port in address, writes one single-page job and disconnects without waiting
// for the close. An ASSERT failure here returns only from this helper, so the test goes on and
// fails later on the page count.
void sendOnePageJob(const std::string& address) {
  const QString text = QString::fromStdString(address);
  QTcpSocket socket;
  socket.connectToHost(text.section(':', 0, 0), static_cast<quint16>(text.section(':', 1).toUInt()));
  ASSERT_TRUE(socket.waitForConnected(5000));
  QByteArray job("\x1b\x40", 2);
  job += QByteArray("\x1d\x76\x30\x00\x01\x00\x01\x00\x80", 9);  // one 8 x 1 raster row
  job += QByteArray("\x0a\x1d\x56\x41\x03", 5);                  // cut
  socket.write(job);
  ASSERT_TRUE(socket.waitForBytesWritten(5000));
  socket.disconnectFromHost();
}

TEST(VirtualPrinter, ARestartContinuesTheJobNumbersInsteadOfOverwritingEarlierJobs) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  sendOnePageJob(printer.address());
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; })) << printer.log().toStdString();
  // Pages are named by zero-padded job number and page number, so the first job of the first run
  // yields job-0001-1.png.
  const QImage first = printer.page(QStringLiteral("job-0001-1.png"));
  ASSERT_FALSE(first.isNull()) << printer.pages().join(' ').toStdString();

  // Stopping and starting the same PrinterProcess is the restart under test.
  printer.stop();
  ASSERT_TRUE(printer.start());
  sendOnePageJob(printer.address());
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 2; })) << printer.log().toStdString();
  // After the restart the new job must become 0002 rather than 0001 again, and the first file's
  // image must come back unchanged, not overwritten.
  EXPECT_EQ(printer.pages(), (QStringList{QStringLiteral("job-0001-1.png"), QStringLiteral("job-0002-1.png")}));
  EXPECT_EQ(printer.page(QStringLiteral("job-0001-1.png")), first);
  EXPECT_TRUE(test::waitUntil([&] { return printer.log().contains(QStringLiteral("job 2 from")); }))
      << printer.log().toStdString();
}

}  // namespace
}  // namespace kelvora
