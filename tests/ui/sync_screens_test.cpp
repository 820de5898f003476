// The download demonstration and the sync button against the real stand-in back office.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "common/harness.h"
#include "services/category_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/tax_service.h"
#include "ui/common/custom_button.h"
#include "ui/common/toast.h"
#include "ui/screens/sync/download_screen.h"
#include "ui/screens/sync/sync_button.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
namespace {

// The screens only read from the stand-in: one serves the whole suite.
class SyncScreensTest : public test::SharedBackofficeTest {
 protected:
  void SetUp() override {
    test::SharedBackofficeTest::SetUp();
    terminal_ =
        std::make_unique<test::TestTerminal>(test::TerminalOptions{.apiUrl = server().apiUrl(), .services = false});
    terminal_->api->setSession({"demo-client", "branch-central", ""});
    store_ = terminal_->store.get();
  }
  // The terminal is released before the base class TearDown runs, which reverses the order SetUp
  // used.
  void TearDown() override {
    terminal_.reset();
    test::SharedBackofficeTest::TearDown();
  }

  ServiceEnv env() { return terminal_->env(); }

  // What the stand-in serves as the sample picture, fetched directly.
  QByteArray samplePicture() {
    // A separate QNetworkAccessManager fetches the expected bytes without going through
    // DownloadScreen, so the screen's output is checked against an outside copy. On failure the
    // EXPECT records it, and the caller then sees an empty array.
    QNetworkAccessManager manager;
    QNetworkReply* reply =
        manager.get(QNetworkRequest(DownloadScreen::samplePictureUrl(QString::fromStdString(server().apiUrl()))));
    QSignalSpy done(reply, &QNetworkReply::finished);
    EXPECT_TRUE(test::waitUntil([&] { return done.count() == 1; }));
    // deleteLater only schedules the deletion, so the reply is still alive for readAll on the next
    // line.
    reply->deleteLater();
    return reply->readAll();
  }

  // This fixture owns the terminal; the ServiceRegistry and Navigator in each test are local to
  // that test.
  std::unique_ptr<test::TestTerminal> terminal_;
  RecordStore* store_ = nullptr;
  // A temporary folder used as each screen's target folder, where sample.jpg is looked for.
  test::TempDir downloads_;
};

TEST(DownloadScreenUrl, TheSamplePictureSitsNextToTheApi) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8765/api", "http://127.0.0.1:8765/media/sample.png"},
      {"https://bo.example/api/", "https://bo.example/media/sample.png"},
      {"https://bo.example/pos/api", "https://bo.example/pos/media/sample.png"},
  };
  for (const auto& [api, picture] : cases) {
    EXPECT_EQ(DownloadScreen::samplePictureUrl(QString::fromLatin1(api)).toString(), QString::fromLatin1(picture));
  }
}

// The screen loads the picture when shown and emits pictureLoaded. A click on Download ends with
// downloadEnded(true), a file named sample.jpg and a log that opens with the path and closes with
// a progress line.
TEST_F(SyncScreensTest, ShowsThePictureAndDownloadsItWithProgressLines) {
  ServiceRegistry registry;
  registry.add<OrderService>(env());
  Navigator navigator(registry, getPages());
  QStringList log;
  DownloadScreen screen(navigator,
                        {.pictureUrl = DownloadScreen::samplePictureUrl(QString::fromStdString(server().apiUrl())),
                         .targetFolder = QString::fromStdString(downloads_.path().string()),
                         .log = [&log](const QString& line) { log.push_back(line); }});
  screen.resize(800, 600);
  screen.show();
  // The spy is attached after show(). This relies on the picture arriving asynchronously, once
  // waitUntil runs the event loop.
  QSignalSpy loaded(&screen, &DownloadScreen::pictureLoaded);
  ASSERT_TRUE(test::waitUntil([&] { return loaded.count() >= 1; }));
  EXPECT_TRUE(screen.pictureShown());
  EXPECT_EQ(screen.downloadButton()->label(), QStringLiteral("Download"));
  EXPECT_TRUE(screen.downloadButton()->isHighlighted());

  QSignalSpy ended(&screen, &DownloadScreen::downloadEnded);
  QTest::mouseClick(screen.downloadButton(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return ended.count() >= 1; }));
  // The first argument of the first downloadEnded emission is the success flag.
  EXPECT_TRUE(ended.at(0).at(0).toBool());

  const QString target = QString::fromStdString(downloads_.file("sample.jpg"));
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.front(), QStringLiteral("PATH : ") + target);
  const QByteArray expected = samplePicture();
  ASSERT_FALSE(expected.isEmpty());
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), expected);
  // The last progress line reports every byte of the picture.
  ASSERT_GE(log.size(), 2);
  const QString total = QString::number(expected.size());
  // For a 1234-byte picture, the last line must read "count: 1234 | total : 1234".
  EXPECT_EQ(log.back(), QStringLiteral("count: ") + total + QStringLiteral(" | total : ") + total);
}

// A download that fails, dropped by the server or never answered (failed after the idle limit, so the
// button is busy until then, not for ever), leaves no file, is busy meanwhile and says why.
TEST_F(SyncScreensTest, AFailedDownloadLeavesNoFileIsBusyMeanwhileAndSaysWhy) {
  ServiceRegistry registry;
  registry.add<OrderService>(env());
  Navigator navigator(registry, getPages());
  ASSERT_TRUE(server().setFailure("*", "drop"));
  QTcpServer silent;  // takes the request and answers nothing
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  // The dropped case uses a 30 s idle limit so that its failure comes from the drop, not the
  // timer. The silent case uses 300 ms, which the toast shows as "0.3 s".
  const struct {
    const char* name;
    QUrl url;
    std::chrono::milliseconds idle;
    QString told;
  } cases[] = {
      {"dropped", QUrl(QString::fromStdString(server().origin() + "/media/no-such.png")),
       std::chrono::milliseconds(30'000), QStringLiteral("The picture cannot be downloaded (")},
      {"never answered", QUrl(QStringLiteral("http://127.0.0.1:%1/media/sample.png").arg(silent.serverPort())),
       std::chrono::milliseconds(300), QStringLiteral("The picture cannot be downloaded (no answer for 0.3 s)")},
  };
  // Each case gets a fresh screen and log, and SCOPED_TRACE names the case in any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList log;
    DownloadScreen screen(navigator, {.pictureUrl = c.url,
                                      .targetFolder = QString::fromStdString(downloads_.path().string()),
                                      .log = [&log](const QString& line) { log.push_back(line); },
                                      .idleTimeout = c.idle});
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QSignalSpy ended(&screen, &DownloadScreen::downloadEnded);
    // download() is called directly, and the button must report busy as soon as it returns, before
    // any answer arrives.
    screen.download();
    EXPECT_TRUE(screen.downloadButton()->isBusy());
    ASSERT_TRUE(test::waitUntil([&] { return ended.count() >= 1; }));
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_FALSE(screen.downloadButton()->isBusy());
    ASSERT_NE(Toast::current(&screen), nullptr);
    EXPECT_TRUE(Toast::current(&screen)->text().startsWith(c.told)) << Toast::current(&screen)->text().toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(downloads_.file("sample.jpg"))));
    EXPECT_FALSE(screen.pictureShown());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.front().startsWith(QStringLiteral("PATH : ")));
    // Index 0 is the PATH line, so checking starts at 1. Every later line must be a progress line,
    // with no other text mixed in.
    for (qsizetype i = 1; i < log.size(); ++i) EXPECT_TRUE(log[i].startsWith(QStringLiteral("count: "))) << i;
  }
}

// The route builds the screen from its own defaults: a target path ending in sample.jpg and a
// picture URL from the REST client's base URL.
TEST_F(SyncScreensTest, TheDownloadRouteBuildsTheScreen) {
  ServiceRegistry registry;
  registry.add<OrderService>(env());
  Navigator navigator(registry, getPages());
  ASSERT_TRUE(navigator.push(QStringLiteral("/download")));
  auto* screen = qobject_cast<DownloadScreen*>(navigator.currentWidget());
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->targetPath().endsWith(QStringLiteral("/sample.jpg")));
  QSignalSpy loaded(screen, &DownloadScreen::pictureLoaded);
  EXPECT_TRUE(
      test::waitUntil([&] { return loaded.count() >= 1; }));  // from the stand-in behind the REST client's base URL
}

// One click on the sync button must fill all three catalogue lists. The wait ends only when
// products, categories and service taxes are all non-empty.
TEST_F(SyncScreensTest, TheSyncButtonDownloadsTheCatalogue) {
  ServiceRegistry registry;
  auto& products = registry.add<ProductService>(env());
  auto& categories = registry.add<CategoryService>(env());
  auto& taxes = registry.add<TaxService>(env());
  SyncButton button(registry);
  EXPECT_EQ(button.toolTip(), QStringLiteral("Sync"));
  button.resize(button.sizeHint());
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] {
    return !products.productList.empty() && !categories.categoryList.empty() && !taxes.serviceTaxList.empty();
  }));
}

}  // namespace
}  // namespace kelvora
