/*
 * Drives PrintQueue end to end against a virtual printer process over real sockets. Each test
 * builds a PrintTerminal whose queue reports finished jobs into sent and failed, and the tests
 * poll those lists with waitUntil instead of blocking. Expected pages are rendered locally with
 * renderDocument and printedBitmap at ratio 1.2 for 58 mm and 1.6 for 80 mm, so the comparison
 * with what the printer decoded is pixel-exact. The last test writes raw ESC/POS bytes straight to
 * the virtual printer to check its own decoding.
 */
#include "printing/print_queue.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTimer>

#include "common/harness.h"
#include "core/order/kot_building.h"
#include "core/order/order_price_summary_model.h"
#include "core/print/bill_layout.h"
#include "print_terminal.h"
#include "printing/document_renderer.h"
#include "services/printer_service.h"
#include "services/ticket_group_service.h"

namespace kelvora {
namespace {

const TimePoint kNow = test::kPrintNow;

using Terminal = test::PrintTerminal;

// Paper defaults to 80 mm; the KOT test passes mm58 for the narrower group printer.
PrinterModel networkPrinter(const std::string& address, PrinterPaperSize size = PrinterPaperSize::mm80) {
  return PrinterModel::create(address, size, PrinterConnectionType::network, kNow);
}

// Six lines with varied prices, quantities and courses: i = 0 gives Dish 0 at 120, quantity 1,
// main course; i = 1 gives Dish 1 at 121, quantity 2, starter.
PosOrderModel orderWithLines() {
  auto order = PosOrderModel::createWithWholeTable("S5", OrderType::TAKE_OUT, kNow);
  std::vector<ProductQty> lines;
  for (int i = 0; i < 6; ++i) {
    lines.push_back(ProductQty::create("p-" + std::to_string(i), "v", "Dish " + std::to_string(i), "Regular", 120 + i,
                                       120 + i, 1 + i % 3, true, 6,
                                       i % 2 ? CourseType::STARTER : CourseType::MAIN_COURSE));
  }
  order.guestList[0].pds = lines;
  return order;
}

BillHeader header() {
  BillHeader h;
  h.branchName = "Morvane Central";
  h.branchAddress = "1 Harbour Road";
  h.staffName = "Mira";
  h.clientSubdomain = "central";
  return h;
}

TEST(PrintQueueIntegration, FiredOrderKotAndBillArriveAtTheVirtualPrinterPixelForPixel) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "virtual printer";
  Terminal t;
  // The default ticket group prints on a 58 mm printer, bills on an 80 mm one.
  auto group = t.registry.get<TicketGroupService>().getDefaultTicket();
  // Both printers share one address, the group's at 58 mm for the KOT and the service's at 80 mm
  // for the bill, so both pages land in the same virtual printer.
  t.registry.get<TicketGroupService>().updateTicketGroup(
      group.copyWith(networkPrinter(printer.address(), PrinterPaperSize::mm58)));
  t.registry.get<PrinterService>().addPrinter(networkPrinter(printer.address()));

  const PosOrderModel before = orderWithLines();
  const FiredOrder fired = fireAll(before, std::span<const PosOrderModel>(&before, 1), SerialNumberModel{}, kNow);
  KotTicketInfo info;
  info.registerName = "Front";
  info.registerCountId = "1";
  info.staffName = "Mira";
  ASSERT_TRUE(t.queue->printKot(before, fired.kot, info));
  // Waiting for sent plus failed to reach 1 ends on either outcome, and the next line shows the
  // reason if it failed.
  ASSERT_TRUE(test::waitUntil([&] { return t.sent.size() + t.failed.size() == 1; }));
  ASSERT_TRUE(t.failed.empty()) << t.failed.front().reason.toStdString();

  const PrintDocument bill = generateBill(fired.order, OrderPriceSummaryModel::fromOrder(fired.order, {}), header());
  t.queue->printBill(bill, QStringLiteral("Bill S5"));
  ASSERT_TRUE(test::waitUntil([&] { return t.sent.size() + t.failed.size() == 2; }));
  ASSERT_TRUE(t.failed.empty()) << t.failed.front().reason.toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 2; })) << printer.log().toStdString();

  // The KOT as the default group's printer got it, and the bill.
  const QImage kot =
      renderDocument(kotKot(fired.kot, before,
                            [&] {
                              // A copy of info whose groupOf maps every item to the default group;
                              // the info passed to printKot above stays unchanged.
                              auto i = info;
                              i.groupOf = [&](std::string_view) { return KotGroupRef{group.id, group.name}; };
                              return i;
                            }()),
                     1.2);
  const struct {
    QString file;
    QImage expected;
  } cases[] = {{printer.pages()[0], printedBitmap(kot)},
               {printer.pages()[1], printedBitmap(renderDocument(bill, 1.6))}};
  for (const auto& c : cases) {
    const QImage got = printer.page(c.file).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(got.size(), c.expected.size()) << c.file.toStdString();
    EXPECT_EQ(got, c.expected.convertToFormat(QImage::Format_ARGB32)) << c.file.toStdString();
  }
  EXPECT_EQ(printer.pages()[1].right(10), QStringLiteral("0002-1.png"));
  // The string "1 cuts" must appear twice in the log, once for each page.
  EXPECT_TRUE(test::waitUntil([&] { return printer.log().count(QStringLiteral("1 cuts")) == 2; }));
}

TEST(PrintQueueIntegration, RefusingStallingAndDroppingPrintersAreReportedWithoutBlocking) {
  test::PrinterProcess printer;
  // Three listeners in refuse, stall and drop modes, at addresses 0, 1 and 2 in that order, with
  // --drop-after 2000 passed to the printer process.
  ASSERT_TRUE(printer.start({QStringLiteral("refuse"), QStringLiteral("stall"), QStringLiteral("drop")},
                            {QStringLiteral("--drop-after"), QStringLiteral("2000")}));
  Terminal t;
  // Limits of 5000 ms and 1500 ms; the stall failing after 1.5 s, as noted below, is what the
  // second value bounds.
  t.queue->setConnectionLimits({std::chrono::milliseconds(5000), std::chrono::milliseconds(1500)});
  // Empty span and default serial number: fireAll only supplies a fired order for the bill here.
  const auto order = fireAll(orderWithLines(), {}, SerialNumberModel{}, kNow).order;
  const PrintDocument bill = generateBill(order, OrderPriceSummaryModel::fromOrder(order, {}), header());

  // The UI thread keeps turning: a timer ticks every 20 ms throughout.
  int ticks = 0;
  std::vector<int> ticksAtFailure;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  // Records the tick count at each failure. With 20 ms ticks, a gap of at least 6 between the
  // first and last failure means the loop kept running for at least about 120 ms.
  QObject::connect(t.queue, &PrintQueue::jobFailed, [&] { ticksAtFailure.push_back(ticks); });
  ticker.start(20);

  const PrinterModel printers[] = {networkPrinter(printer.address(0)), networkPrinter(printer.address(1)),
                                   networkPrinter(printer.address(2))};
  for (const auto& p : printers) t.queue->printNow(bill, p, QStringLiteral("Bill S5"));
  ASSERT_TRUE(test::waitUntil([&] { return t.failed.size() == 3; }))
      << t.failed.size() << " failures; log: " << printer.log().toStdString();
  ticker.stop();
  EXPECT_TRUE(t.sent.empty());
  // The refusal fails at once, the stall only after 1.5 s. Had anything waited for a printer on the UI
  // thread, the timer could have fired at most once in between.
  ASSERT_EQ(ticksAtFailure.size(), 3u);
  EXPECT_GT(ticksAtFailure.back() - ticksAtFailure.front(), 5);
  for (std::size_t i = 0; i < 3; ++i) {
    // Failures may arrive in any order, so each printer is matched by its label, the address plus
    // " (network)".
    const auto it = std::ranges::find_if(t.failed, [&](const auto& f) {
      return f.printer == QString::fromStdString(printers[i].address) + " (network)";
    });
    ASSERT_NE(it, t.failed.end()) << printers[i].address;
    EXPECT_EQ(it->title, QStringLiteral("Bill S5"));
    EXPECT_FALSE(it->reason.isEmpty());
  }
  // No job is still running once all three have failed.
  EXPECT_EQ(t.queue->runningJobs(), 0);

  // Once the refusing printer takes jobs again, trying again prints the same bytes.
  printer.setMode(0, QStringLiteral("ok"));
  const QString switched = QStringLiteral("mode %1 ok").arg(QString::fromStdString(printer.address(0)));
  // The test waits for the printer's log to confirm the mode switch before retrying.
  ASSERT_TRUE(test::waitUntil([&] { return printer.log().contains(switched); }));
  const auto refused = std::ranges::find_if(
      t.failed, [&](const auto& f) { return f.printer.startsWith(QString::fromStdString(printers[0].address)); });
  // retry takes the failed job's id; that same id must then show up in sent.
  ASSERT_TRUE(t.queue->retry(refused->job));
  // Stops on either outcome: a success or a fourth failure.
  ASSERT_TRUE(test::waitUntil([&] { return !t.sent.empty() || t.failed.size() > 3; }));
  EXPECT_EQ(t.sent, std::vector<int>{refused->job});
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; }));
  EXPECT_EQ(printer.page(printer.pages()[0]).convertToFormat(QImage::Format_ARGB32),
            printedBitmap(renderDocument(bill, 1.6)));
}

TEST(PrintQueueIntegration, UnreachableAddressesFailAtOnceAndNameThePrinter) {
  Terminal t;
  // An unparsable network address with port 99999, a USB device name that begins with a dash, and
  // a missing device path; each must end in failed, never in sent.
  const PrinterModel printers[] = {
      networkPrinter("not an address:99999"),
      PrinterModel::create("-d evil", PrinterPaperSize::mm58, PrinterConnectionType::usb, kNow),
      PrinterModel::create("/nonexistent/usb/lp0", PrinterPaperSize::mm58, PrinterConnectionType::usb, kNow),
  };
  PrintDocument doc;
  doc.add(PrintText{"x"});
  for (const auto& p : printers) t.queue->printNow(doc, p, QStringLiteral("KOT 1"));
  ASSERT_TRUE(test::waitUntil([&] { return t.failed.size() == 3; }));
  // The label keeps the address text as given, including the out-of-range port.
  EXPECT_EQ(t.failed[0].printer, QStringLiteral("not an address:99999 (network)"));
  EXPECT_TRUE(t.sent.empty());
}

TEST(PrintQueueIntegration, NetworkAddressesMayCarryAPort) {
  // Without a port, 9100 is used. A bracketed IPv6 host can carry a port, while bare fe80::1 is a
  // host alone. Port 0, a non-numeric port and an empty string all give no result.
  const struct {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {{"192.168.1.50", true, "192.168.1.50", 9100},
               {"printer.local:9101", true, "printer.local", 9101},
               {"[::1]:9200", true, "::1", 9200},
               {"fe80::1", true, "fe80::1", 9100},
               {"host:0", false, "", 0},
               {"host:abc", false, "", 0},
               {"", false, "", 0}};
  for (const auto& c : cases) {
    const auto parsed = parseNetworkAddress(QString::fromLatin1(c.text));
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(parsed->host, QString::fromLatin1(c.host));
    EXPECT_EQ(parsed->port, c.port);
  }
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

// Raster images sent as GS v 0 (as other point-of-sale software prints) come out as pages too.
TEST(VirtualPrinter, DecodesGsV0RasterImagesOnePagePerCut) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  QByteArray job("\x1b\x40", 2);  // initialise
  // 16 x 3 dots: a diagonal, then an 8-dot ESC * band of one column.
  job += QByteArray("\x1d\x76\x30\x00\x02\x00\x03\x00", 8);
  // Two bytes per row, high bit leftmost: 0x80 sets dot (0,0), 0x40 sets (1,1), and 0x01 in the
  // last byte sets (15,2).
  job += QByteArray("\x80\x00\x40\x00\x00\x01", 6);
  // ESC * in mode 0 with one column of 0xFF gives eight dots stacked in column 0, below the three
  // raster rows.
  job += QByteArray("\x1b\x2a\x00\x01\x00\xff", 6);
  job += QByteArray("\x0a\x1d\x56\x41\x03", 5);  // partial cut with feed
  const auto parsed = parseNetworkAddress(QString::fromStdString(printer.address()));
  ASSERT_TRUE(parsed);
  QTcpSocket socket;
  socket.connectToHost(parsed->host, parsed->port);
  ASSERT_TRUE(socket.waitForConnected(5000));
  socket.write(job);
  ASSERT_TRUE(socket.waitForBytesWritten(5000));
  socket.disconnectFromHost();
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; })) << printer.log().toStdString();
  const QImage page = printer.page(printer.pages()[0]);
  // 16 dots wide from the raster; 11 high as 3 raster rows plus the 8-dot band.
  ASSERT_EQ(page.size(), QSize(16, 11));
  const std::vector<QPoint> black = {{0, 0}, {1, 1}, {15, 2}};
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Column 0 is black in rows 3 to 10 from the band, plus the three diagonal raster dots.
      const bool dot = (y >= 3 && x == 0) || std::ranges::find(black, QPoint(x, y)) != black.end();
      EXPECT_EQ(page.pixel(x, y), dot ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
    }
  }
  EXPECT_TRUE(test::waitUntil([&] { return printer.log().contains(QStringLiteral("1 bands, 1 rasters, 1 cuts")); }))
      << printer.log().toStdString();
}

}  // namespace
}  // namespace kelvora
