// The download demonstration and the sync button against the real stand-in back office.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "common/temp_dir.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "net/backoffice_fixture.h"
#include "services/category_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/service_registry.h"
#include "services/tax_service.h"
#include "store/record_store.h"
#include "ui/common/custom_button.h"
#include "ui/common/toast.h"
#include "ui/screens/sync/download_screen.h"
#include "ui/screens/sync/sync_button.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
namespace {

class SyncScreensTest : public test::BackofficeTest {
 protected:
  void SetUp() override {
    test::BackofficeTest::SetUp();
    auto opened = RecordStore::open(dir_.path() / "records.db");
    ASSERT_TRUE(opened) << opened.error();
    store_ = std::move(*opened);
    api_ = std::make_unique<ApiManager>(server().apiUrl());
    api_->setSession({"demo-client", "branch-central", ""});
  }
  void TearDown() override {
    if (store_) store_->flush();
    test::BackofficeTest::TearDown();
  }

  ServiceEnv env() { return {*store_, clock_, *api_}; }

  // What the stand-in serves as the sample picture, fetched directly.
  QByteArray samplePicture() {
    QNetworkAccessManager manager;
    QNetworkReply* reply =
        manager.get(QNetworkRequest(DownloadScreen::samplePictureUrl(QString::fromStdString(server().apiUrl()))));
    QSignalSpy done(reply, &QNetworkReply::finished);
    EXPECT_TRUE(done.wait(30'000));
    reply->deleteLater();
    return reply->readAll();
  }

  test::TempDir dir_;
  test::TempDir downloads_;
  ManualClock clock_;
  std::unique_ptr<RecordStore> store_;
  std::unique_ptr<ApiManager> api_;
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

TEST_F(SyncScreensTest, ShowsThePictureAndDownloadsItWithProgressLines) {
  ServiceRegistry registry;
  registry.add<OrderService>(env());
  Navigator navigator(registry, *store_, getPages());
  QStringList log;
  DownloadScreen screen(navigator,
                        {.pictureUrl = DownloadScreen::samplePictureUrl(QString::fromStdString(server().apiUrl())),
                         .targetFolder = QString::fromStdString(downloads_.path().string()),
                         .log = [&log](const QString& line) { log.push_back(line); }});
  screen.resize(800, 600);
  screen.show();
  QSignalSpy loaded(&screen, &DownloadScreen::pictureLoaded);
  ASSERT_TRUE(loaded.wait(30'000));
  EXPECT_TRUE(screen.pictureShown());
  EXPECT_EQ(screen.downloadButton()->label(), QStringLiteral("Download"));
  EXPECT_TRUE(screen.downloadButton()->isHighlighted());

  QSignalSpy ended(&screen, &DownloadScreen::downloadEnded);
  QTest::mouseClick(screen.downloadButton(), Qt::LeftButton);
  ASSERT_TRUE(ended.wait(30'000));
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
  EXPECT_EQ(log.back(), QStringLiteral("count: ") + total + QStringLiteral(" | total : ") + total);
}

TEST_F(SyncScreensTest, AFailedDownloadLeavesNoFileIsBusyMeanwhileAndSaysWhy) {
  ServiceRegistry registry;
  registry.add<OrderService>(env());
  Navigator navigator(registry, *store_, getPages());
  ASSERT_TRUE(server().setFailure("*", "drop"));
  QStringList log;
  DownloadScreen screen(navigator,
                        {.pictureUrl = QUrl(QString::fromStdString(server().origin() + "/media/no-such.png")),
                         .targetFolder = QString::fromStdString(downloads_.path().string()),
                         .log = [&log](const QString& line) { log.push_back(line); }});
  screen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  QSignalSpy ended(&screen, &DownloadScreen::downloadEnded);
  screen.download();
  EXPECT_TRUE(screen.downloadButton()->isBusy());
  ASSERT_TRUE(ended.wait(30'000));
  EXPECT_FALSE(ended.at(0).at(0).toBool());
  EXPECT_FALSE(screen.downloadButton()->isBusy());
  ASSERT_NE(Toast::current(&screen), nullptr);
  EXPECT_TRUE(Toast::current(&screen)->text().startsWith(QStringLiteral("The picture cannot be downloaded")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(downloads_.file("sample.jpg"))));
  EXPECT_FALSE(screen.pictureShown());
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.front().startsWith(QStringLiteral("PATH : ")));
  for (qsizetype i = 1; i < log.size(); ++i) EXPECT_TRUE(log[i].startsWith(QStringLiteral("count: "))) << i;
}

TEST_F(SyncScreensTest, TheDownloadRouteBuildsTheScreen) {
  ServiceRegistry registry;
  registry.add<OrderService>(env());
  Navigator navigator(registry, *store_, getPages());
  ASSERT_TRUE(navigator.push(QStringLiteral("/download")));
  auto* screen = qobject_cast<DownloadScreen*>(navigator.currentWidget());
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->targetPath().endsWith(QStringLiteral("/sample.jpg")));
  QSignalSpy loaded(screen, &DownloadScreen::pictureLoaded);
  EXPECT_TRUE(loaded.wait(30'000));  // from the stand-in behind the REST client's base URL
}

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
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !products.productList.empty() && !categories.categoryList.empty() && !taxes.serviceTaxList.empty();
      },
      30'000));
}

}  // namespace
}  // namespace kelvora
