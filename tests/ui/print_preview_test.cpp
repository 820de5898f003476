/*
 * Checks the print preview and failure flow that sits between PrintQueue and a real, shown window.
 * installPrintUi hooks a presenter to the queue, so each queue.print shows one PrintPreviewScreen
 * per printer, one after another. Holding the presenter takes previews off screen and counts them
 * as waiting, and resuming brings them back. printNow sends a job with no preview, to printers
 * that refuse, stall or drop it. A failed job raises a dialog that names the printer, and its "Try
 * again" button resends the job under the same id.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include "common/printer.h"
#include "common/wait.h"
#include "printing/print_queue.h"
#include "services/service_registry.h"
#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/screens/printing/print_preview_presenter.h"
#include "ui/screens/printing/print_preview_screen.h"

namespace kelvora {
namespace {

using test::waitUntil;

// A loopback port on which nothing listens: connections to it are refused at once.
std::string refusedAddress() {
  // Port 0 makes the OS pick a free port; closing the server right away leaves that port with no
  // listener, so a connect to it is refused unless another process takes the port first.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const auto port = server.serverPort();
  server.close();
  return "127.0.0.1:" + std::to_string(port);
}

// registry must stay declared before queue, because queue is built from it and members are built
// in declaration order.
struct PrintUi : ::testing::Test {
  ServiceRegistry registry;
  PrintQueue queue{registry};
  QWidget window;
  PrintDocument doc;
  PrintPreviewPresenter* presenter = nullptr;
  void SetUp() override {
    // With zero-length transitions, dialogs open and close at once, so the waitUntil checks do not
    // have to outlast an animation.
    AppDialog::setTransitionDuration(0);
    window.resize(800, 600);
    window.show();
    // From here on, each queue.print on this queue shows its preview inside window.
    presenter = installPrintUi(queue, &window);
    doc.add(PrintText{"Hello kitchen", PrintAlign::center, 20});
  }
  // The preview on show (a closed one may wait for its deferred deletion).
  PrintPreviewScreen* preview() {
    // A closed preview stays a child until its deferred deletion runs, so only a visible one
    // counts.
    for (auto* screen : window.findChildren<PrintPreviewScreen*>()) {
      if (screen->isVisible()) return screen;
    }
    return nullptr;
  }
};

// While the terminal is locked no preview shows, yet none is lost: it comes back with the pages.
TEST_F(PrintUi, AHeldPreviewWaitsAndComesBack) {
  const auto printer = PrinterModel::create("10.0.0.1", PrinterPaperSize::mm80, PrinterConnectionType::network, {});
  queue.print(doc, {printer}, QStringLiteral("Shift report"));
  ASSERT_NE(preview(), nullptr);
  // hold takes the shown preview off screen and keeps it in the waiting count, which goes from 0
  // to 1.
  presenter->hold();
  EXPECT_EQ(preview(), nullptr);
  EXPECT_EQ(presenter->waiting(), 1u);
  queue.print(doc, {printer}, QStringLiteral("Bill"));  // asked for while held: waits too
  EXPECT_EQ(preview(), nullptr);
  // After resume one of the two requests is on show again and the other still waits, so waiting()
  // stays 1.
  presenter->resume();
  ASSERT_NE(preview(), nullptr);
  EXPECT_EQ(preview()->printer().id, printer.id);
  EXPECT_EQ(presenter->waiting(), 1u);
}

// A logo that arrives while its bill is previewed shows up in the preview at once.
TEST_F(PrintUi, APreviewRedrawsWhenItsImageArrives) {
  // Encodes a 100×50 black PNG into memory, to be served as the bill's logo.
  QImage logo(100, 50, QImage::Format_ARGB32);
  logo.fill(Qt::black);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(logo.save(&buffer, "PNG"));
  // A one-file web server on the loopback.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, png] {
      // Until the blank line that ends the request headers has arrived, the handler returns and
      // waits for the next readyRead.
      if (!socket->readAll().contains("\r\n\r\n")) return;
      // Content-Length marks where the body ends; "Connection: close" and the disconnect end the
      // exchange after one reply.
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(png.size()) + "\r\n\r\n" + png);
      socket->disconnectFromHost();
    });
  });
  PrintDocument bill;
  // The image is asked for at a width of 210, and it is fetched from the loopback server while the
  // preview is already showing.
  bill.add(PrintImage{"http://127.0.0.1:" + std::to_string(server.serverPort()) + "/logo.png", 210});
  bill.add(PrintText{"Kelvora Bistro"});
  queue.print(bill, {PrinterModel::create("10.0.0.1", PrinterPaperSize::mm80, PrinterConnectionType::network, {})},
              QStringLiteral("Bill S1"));
  ASSERT_NE(preview(), nullptr);
  auto* region = preview()->findChild<QLabel*>(QStringLiteral("captureRegion"));
  ASSERT_NE(region, nullptr);
  // The preview first draws without the logo, so this height is the text alone.
  const int before = region->height();
  ASSERT_TRUE(waitUntil([&] { return region->height() > before; })) << "the logo never appeared";
  // Scaling 100×50 to a width of 210 keeps its 2:1 ratio: 50 × 210 / 100 = 105 more pixels of
  // height.
  EXPECT_EQ(region->height() - before, 105);  // 210 wide, so 105 high
}

TEST_F(PrintUi, PreviewsFollowOneAnotherAndBackPrintsNothing) {
  const auto first = PrinterModel::create("10.0.0.1", PrinterPaperSize::mm58, PrinterConnectionType::network, {});
  const auto second =
      PrinterModel::create(refusedAddress(), PrinterPaperSize::mm80, PrinterConnectionType::network, {});
  // One request to two printers gives two previews in turn, starting with the first printer in the
  // list.
  queue.print(doc, {first, second}, QStringLiteral("KOT 1"));
  ASSERT_NE(preview(), nullptr);
  EXPECT_EQ(preview()->printer().id, first.id);
  EXPECT_TRUE(preview()->isVisible());
  EXPECT_EQ(preview()->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Print Preview"));
  // goBack closes the first preview without sending anything, and the second printer's preview
  // then appears.
  preview()->goBack();
  ASSERT_TRUE(waitUntil([&] { return preview() && preview()->printer().id == second.id; }));
  EXPECT_EQ(queue.runningJobs(), 0) << "back sends nothing";
  // Clicking print on the second preview starts exactly one job, even though its address will
  // refuse the connection.
  QTest::mouseClick(preview()->printAction(), Qt::LeftButton);
  EXPECT_EQ(queue.runningJobs(), 1);
  ASSERT_TRUE(waitUntil([&] { return preview() == nullptr; }));
}

TEST_F(PrintUi, AFailedPrintNamesThePrinterAndCanBeTriedAgain) {
  const auto printer =
      PrinterModel::create(refusedAddress(), PrinterPaperSize::mm58, PrinterConnectionType::network, {});
  std::vector<int> failures;
  // The trailing auto&&... takes any further arguments of jobFailed, so only the job id is kept.
  QObject::connect(&queue, &PrintQueue::jobFailed, [&](int id, auto&&...) { failures.push_back(id); });
  // printNow goes straight to the printer with no preview; the refused connection brings up the
  // failure dialog.
  queue.printNow(doc, printer, QStringLiteral("KOT 7"));
  ASSERT_TRUE(waitUntil([&] { return AppDialog::topmost(&window) != nullptr; }));
  auto* message = AppDialog::topmost(&window)->findChild<QLabel*>(QStringLiteral("printFailureMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->text().contains(QString::fromStdString(printer.address)));
  EXPECT_TRUE(message->text().startsWith(QStringLiteral("KOT 7 was not printed")));
  auto* retry = AppDialog::topmost(&window)->findChild<CustomButton*>(QStringLiteral("tryAgain"));
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  // Trying again sends the same job once more; it fails again and is reported again.
  ASSERT_TRUE(waitUntil([&] { return failures.size() == 2; }));
  EXPECT_EQ(failures[0], failures[1]);
}

// The virtual printer refusing, stalling or dropping the job: the dialog names the printer, the UI keeps
// turning while the job waits, and "Try again" prints the job once the printer takes jobs again.
TEST_F(PrintUi, EachPrinterFaultNamesThePrinterAndTryAgainPrintsOnceItRecovers) {
  queue.setConnectionLimits({std::chrono::milliseconds(5000), std::chrono::milliseconds(1500)});
  PrintDocument big;
  for (int i = 0; i < 12; ++i) big.add(PrintText{"Line " + std::to_string(i) + " of the ticket", PrintAlign::left, 24});
  // Each mode gets a fresh virtual printer process; SCOPED_TRACE tags every failure with the mode
  // it ran in.
  for (const char* mode : {"refuse", "stall", "drop"}) {
    SCOPED_TRACE(mode);
    test::PrinterProcess printer;
    ASSERT_TRUE(printer.start({QString::fromLatin1(mode)}, {QStringLiteral("--drop-after"), QStringLiteral("2000")}));
    const auto model =
        PrinterModel::create(printer.address(), PrinterPaperSize::mm80, PrinterConnectionType::network, {});
    // The 20 ms ticker only counts while the event loop keeps running, so a high count shows the
    // UI was not blocked while the job waited.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    std::vector<int> failures, sent;
    // The connections are kept so they can be cut at the end of the pass, because their lambdas
    // write into this pass's local vectors.
    auto failed = QObject::connect(&queue, &PrintQueue::jobFailed, [&](int id, auto&&...) { failures.push_back(id); });
    auto done = QObject::connect(&queue, &PrintQueue::jobSent, [&](int id) { sent.push_back(id); });
    queue.printNow(big, model, QStringLiteral("KOT 3"));
    ASSERT_TRUE(waitUntil([&] { return AppDialog::topmost(&window) != nullptr; })) << printer.log().toStdString();
    ticker.stop();
    if (std::string(mode) == "stall") {
      // More than 5 ticks means the event loop turned for over 100 ms while the stalled printer
      // held the job.
      EXPECT_GT(ticks, 5) << "the UI waited for the printer";
    }
    auto* dialog = AppDialog::topmost(&window);
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("printFailureMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("KOT 3 was not printed"))) << message->text().toStdString();
    EXPECT_TRUE(message->text().contains(QString::fromStdString(printer.address()))) << message->text().toStdString();
    ASSERT_EQ(failures.size(), 1u);
    // In every mode no page reaches the printer before the retry.
    EXPECT_TRUE(printer.pages().isEmpty());

    // Endpoint 0 is switched to "ok", and the test waits for the log to confirm the switch, so the
    // retry cannot meet the old fault.
    printer.setMode(0, QStringLiteral("ok"));
    const QString switched = QStringLiteral("mode %1 ok").arg(QString::fromStdString(printer.address()));
    ASSERT_TRUE(waitUntil([&] { return printer.log().contains(switched); }));
    auto* retry = dialog->findChild<CustomButton*>(QStringLiteral("tryAgain"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 1; })) << printer.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; }));
    // The page comes from the first job's id and no new failure follows, so the retry resent the
    // same job once.
    EXPECT_EQ(sent.front(), failures.front()) << "the same job, printed once";
    EXPECT_EQ(failures.size(), 1u);
    QObject::disconnect(failed);
    QObject::disconnect(done);
    // Waiting for the dialog to close stops the next mode's topmost check from finding this pass's
    // dialog.
    ASSERT_TRUE(waitUntil([&] { return AppDialog::topmost(&window) == nullptr; }));
  }
}

}  // namespace
}  // namespace kelvora
