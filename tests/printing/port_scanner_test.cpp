// Printer discovery: the subnet scan finds the virtual printer on loopback, runs no more attempts at
// once than allowed, and stops at once when cancelled.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "printing/port_scanner.h"

namespace kelvora {
namespace {

quint16 portOf(const std::string& address) {
  return static_cast<quint16>(QString::fromStdString(address).section(':', -1).toUInt());
}

// 127.0.0.1 to 127.0.0.<n>: only the first has the printer's listener, the others refuse at once.
QStringList loopbackHosts(int n) {
  QStringList hosts;
  for (int i = 1; i <= n; ++i) hosts << QStringLiteral("127.0.0.%1").arg(i);
  return hosts;
}

TEST(PortScanner, FindsThePrinterWithinItsConcurrencyBound) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  PortScanner scanner;
  scanner.setLimits({.concurrency = 4, .timeout = std::chrono::milliseconds(5000)});
  test::SignalCounter finished(&scanner, &PortScanner::finished);
  bool cancelled = true;
  QObject::connect(&scanner, &PortScanner::finished, [&](bool c) { cancelled = c; });
  ASSERT_TRUE(scanner.start(loopbackHosts(20), portOf(printer.address())));
  EXPECT_FALSE(scanner.start(loopbackHosts(3), 9100));  // one scan at a time
  EXPECT_EQ(scanner.inFlight(), 4);
  ASSERT_TRUE(finished.waitFor(1));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(scanner.done(), 20);
  EXPECT_EQ(scanner.maxInFlight(), 4);
  EXPECT_EQ(scanner.found(), QStringList{QString::fromStdString(printer.address())});
  // Nothing was sent: the printer made no page of the probe.
  test::settle();
  EXPECT_TRUE(printer.pages().isEmpty());
}

TEST(PortScanner, CancelStopsEveryAttemptAtOnce) {
  PortScanner scanner;
  scanner.setLimits({.concurrency = 8, .timeout = std::chrono::milliseconds(5000)});
  test::SignalCounter finished(&scanner, &PortScanner::finished);
  test::SignalCounter progress(&scanner, &PortScanner::progress);
  ASSERT_TRUE(scanner.start(PortScanner::subnetHosts(QStringLiteral("127.0.0")), 9));
  EXPECT_EQ(scanner.inFlight(), 8);
  scanner.cancel();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(scanner.running());
  EXPECT_EQ(scanner.inFlight(), 0);
  const int progressAtCancel = progress.count();
  test::settle();
  EXPECT_EQ(progress.count(), progressAtCancel);  // no attempt reports after the cancel
  EXPECT_EQ(finished.count(), 1);
}

TEST(PortScanner, SubnetHostsAreTheUsableAddressesOfAValidPrefix) {
  const auto hosts = PortScanner::subnetHosts(QStringLiteral(" 192.168.1 "));
  ASSERT_EQ(hosts.size(), 254);
  EXPECT_EQ(hosts.front(), "192.168.1.1");
  EXPECT_EQ(hosts.back(), "192.168.1.254");
  for (const char* bad : {"", "192.168", "192.168.1.0", "192.168.256", "a.b.c", "192..1", "1.2.3333"}) {
    EXPECT_TRUE(PortScanner::subnetHosts(QString::fromLatin1(bad)).isEmpty()) << bad;
  }
}

}  // namespace
}  // namespace kelvora
