#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/sign_in_fixtures.h"
#include "common/temp_dir.h"
#include "core/auth/secret_hash.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "net/scripted_http_transport.h"
#include "services/all_services.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

// Selecting among registers of 20 staff hashes 40 secrets at the product's cost; the UI thread keeps
// turning meanwhile (a 10 ms timer keeps firing), and each secret is hashed exactly once.
TEST(RegisterHashing, TwentyStaffAreHashedOffTheUiThread) {
  setSecretHashCost(SecretHashCost::Standard);
  test::TempDir dir;
  auto store = std::move(*RecordStore::open(dir.path() / "records.db"));
  auto transport = std::make_unique<ScriptedHttpTransport>();
  json::array staff;
  for (int i = 0; i < 20; ++i) {
    staff.push_back(fixtures::staffMap("user" + std::to_string(i), "password" + std::to_string(i),
                                       std::to_string(1000 + i), "s-" + std::to_string(i)));
  }
  const json::object answer{
      {"status", "success"}, {"message", "ok"}, {"response", json::array{fixtures::registerMap("r-1", staff)}}};
  transport->answer(200, toJsonText(answer));
  ApiManager api("http://127.0.0.1:1/api", std::move(transport));
  api.setLogSink([](const std::string&) {});
  ManualClock clock;
  ServiceRegistry registry;
  addAllServices(registry, {*store, clock, api});

  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  QElapsedTimer longestTurn;
  qint64 longest = 0;
  auto future = registry.get<RegisterService>().getALlRegister();
  while (!future.isFinished()) {
    longestTurn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    longest = std::max(longest, longestTurn.elapsed());
  }
  setSecretHashCost(SecretHashCost::Minimum);
  EXPECT_GT(ticks, 10);
  EXPECT_LT(longest, 200);  // no turn of the event loop waited for the hashing
  const auto list = future.result();
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->front().billingUsers.size(), 20u);
  const auto& last = list->front().billingUsers.back();
  EXPECT_TRUE(last.checkPassword("password19"));
  EXPECT_TRUE(last.checkPasscode("1019"));
  EXPECT_EQ(toJsonText(list->front().toMap()).find("password19"), std::string::npos);
}

}  // namespace
}  // namespace kelvora
