// A terminal started as the program starts it, on a generated store of many evenings: its stored orders
// load on their worker thread, and once a person has signed in the home page holds the open ones.
#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

#include "common/harness.h"
#include "core/json.h"
#include "core/models/order_type.h"
#include "e2e/staff_sign_in.h"
#include "net/api_manager.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "store/record_store.h"
#include "ui/common/app_dialog.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_section.h"
#include "ui/shell/app.h"

namespace kelvora {
namespace {

using test::waitUntil;

TEST(StoredOrdersWalk, TheOpenOrdersOfAGeneratedStoreReachTheHomePageFromTheirWorker) {
  AppDialog::setTransitionDuration(0);
  test::TempDir dir;
  {
    QProcess make;
    const QString bin = qEnvironmentVariable("KELVORA_BIN_DIR");
    make.start(QDir(bin.isEmpty() ? QStringLiteral("bin") : bin).filePath(QStringLiteral("kelvora-make-store")),
               {QString::fromStdString(dir.path().string()), QStringLiteral("--orders"), QStringLiteral("300"),
                QStringLiteral("--products"), QStringLiteral("200")});
    ASSERT_TRUE(make.waitForFinished(120000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
  }
  // The open orders the folder holds, by type.
  std::map<std::string, int> open;
  std::size_t openCount = 0;
  {
    auto dump = RecordStore::dumpFile(dir.path() / "records.db");
    ASSERT_TRUE(dump) << dump.error();
    auto parsed = parseJson(*dump);
    ASSERT_TRUE(parsed);
    for (const auto& o : parsed->as_object().at("ORDER_LIST").as_array()) {
      if (o.as_object().at("is_paid").as_bool()) continue;
      ++open[std::string(o.as_object().at("order_type").as_string())];
      ++openCount;
    }
  }
  ASSERT_GT(open["TAKE_OUT"] + open["DELIVERY"], 0);

  auto store = RecordStore::open(dir.path() / "records.db");
  ASSERT_TRUE(store) << store.error();
  SystemClock clock;
  ApiManager api("http://127.0.0.1:9/api");  // nothing answers: the terminal starts without its back office
  api.setLogSink([](const std::string&) {});
  App app(**store, clock, api, AppOptions{.windowed = true, .initialRoute = {}});
  auto& orders = app.registry().get<OrderService>();
  orders.setReadInBackground(true);
  app.registry().get<ProductService>().setReadInBackground(true);
  QSignalSpy ready(&app, &App::ready);
  app.start();
  ASSERT_TRUE(ready.count() == 1 || ready.wait(10'000));
  ASSERT_TRUE(waitUntil([&] { return !orders.readingStored.get(); }));
  EXPECT_EQ(orders.orderList.size(), openCount);
  EXPECT_EQ(orders.storedOrderCount(), 300u);

  // Alice signs in on the stored register, unlocks, and finds the open shift's home page.
  AuthGuard* guard = &app.gate();
  using Step = AuthGuard::Step;
  ASSERT_TRUE(waitUntil([&] { return guard->step() != Step::Restoring; }, 10'000));
  if (guard->step() == Step::StaffSignIn) {
    ASSERT_NO_FATAL_FAILURE(test::signInStaff(*guard, QStringLiteral("alice"), QStringLiteral("alice123")));
  }
  ASSERT_NO_FATAL_FAILURE(test::enterPasscode(*guard, QStringLiteral("1111")));
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::Page; }));
  auto* home = qobject_cast<OrderPlaceScreen*>(guard->page());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->section(OrderType::TAKE_OUT)->orderCount(), open["TAKE_OUT"]);
  EXPECT_EQ(home->section(OrderType::DELIVERY)->orderCount(), open["DELIVERY"]);
}

}  // namespace
}  // namespace kelvora
