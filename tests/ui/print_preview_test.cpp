#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTest>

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
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const auto port = server.serverPort();
  server.close();
  return "127.0.0.1:" + std::to_string(port);
}

struct PrintUi : ::testing::Test {
  ServiceRegistry registry;
  PrintQueue queue{registry};
  QWidget window;
  PrintDocument doc;
  PrintPreviewPresenter* presenter = nullptr;
  void SetUp() override {
    AppDialog::setTransitionDuration(0);
    window.resize(800, 600);
    window.show();
    presenter = installPrintUi(queue, &window);
    doc.add(PrintText{"Hello kitchen", PrintAlign::center, 20});
  }
  // The preview on show (a closed one may wait for its deferred deletion).
  PrintPreviewScreen* preview() {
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
  presenter->hold();
  EXPECT_EQ(preview(), nullptr);
  EXPECT_EQ(presenter->waiting(), 1u);
  queue.print(doc, {printer}, QStringLiteral("Bill"));  // asked for while held: waits too
  EXPECT_EQ(preview(), nullptr);
  presenter->resume();
  ASSERT_NE(preview(), nullptr);
  EXPECT_EQ(preview()->printer().id, printer.id);
  EXPECT_EQ(presenter->waiting(), 1u);
}

// A logo that arrives while its bill is previewed shows up in the preview at once.
TEST_F(PrintUi, APreviewRedrawsWhenItsImageArrives) {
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
      if (!socket->readAll().contains("\r\n\r\n")) return;
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(png.size()) + "\r\n\r\n" + png);
      socket->disconnectFromHost();
    });
  });
  PrintDocument bill;
  bill.add(PrintImage{"http://127.0.0.1:" + std::to_string(server.serverPort()) + "/logo.png", 210});
  bill.add(PrintText{"Kelvora Bistro"});
  queue.print(bill, {PrinterModel::create("10.0.0.1", PrinterPaperSize::mm80, PrinterConnectionType::network, {})},
              QStringLiteral("Bill S1"));
  ASSERT_NE(preview(), nullptr);
  auto* region = preview()->findChild<QLabel*>(QStringLiteral("captureRegion"));
  ASSERT_NE(region, nullptr);
  const int before = region->height();
  ASSERT_TRUE(waitUntil([&] { return region->height() > before; })) << "the logo never appeared";
  EXPECT_EQ(region->height() - before, 105);  // 210 wide, so 105 high
}

TEST_F(PrintUi, PreviewsFollowOneAnotherAndBackPrintsNothing) {
  const auto first = PrinterModel::create("10.0.0.1", PrinterPaperSize::mm58, PrinterConnectionType::network, {});
  const auto second =
      PrinterModel::create(refusedAddress(), PrinterPaperSize::mm80, PrinterConnectionType::network, {});
  queue.print(doc, {first, second}, QStringLiteral("KOT 1"));
  ASSERT_NE(preview(), nullptr);
  EXPECT_EQ(preview()->printer().id, first.id);
  EXPECT_TRUE(preview()->isVisible());
  EXPECT_EQ(preview()->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Print Preview"));
  preview()->goBack();
  ASSERT_TRUE(waitUntil([&] { return preview() && preview()->printer().id == second.id; }));
  EXPECT_EQ(queue.runningJobs(), 0) << "back sends nothing";
  QTest::mouseClick(preview()->printAction(), Qt::LeftButton);
  EXPECT_EQ(queue.runningJobs(), 1);
  ASSERT_TRUE(waitUntil([&] { return preview() == nullptr; }));
}

TEST_F(PrintUi, AFailedPrintNamesThePrinterAndCanBeTriedAgain) {
  const auto printer =
      PrinterModel::create(refusedAddress(), PrinterPaperSize::mm58, PrinterConnectionType::network, {});
  std::vector<int> failures;
  QObject::connect(&queue, &PrintQueue::jobFailed, [&](int id, auto&&...) { failures.push_back(id); });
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

}  // namespace
}  // namespace kelvora
