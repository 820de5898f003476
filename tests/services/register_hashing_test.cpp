#include <QTimer>

#include <gtest/gtest.h>

#include "common/harness.h"

namespace kelvora {
namespace {

// Selecting among registers of 20 staff hashes 40 secrets at the product's cost; the UI thread keeps
// turning meanwhile (a 10 ms timer keeps firing), and each secret is hashed exactly once.
TEST(RegisterHashing, TwentyStaffAreHashedOffTheUiThread) {
  test::TestTerminal t(test::TerminalOptions{.scriptedApi = true});
  json::array staff;
  for (int i = 0; i < 20; ++i) {
    staff.push_back(fixtures::staffMap("user" + std::to_string(i), "password" + std::to_string(i),
                                       std::to_string(1000 + i), "s-" + std::to_string(i)));
  }
  const json::object answer{
      {"status", "success"}, {"message", "ok"}, {"response", json::array{fixtures::registerMap("r-1", staff)}}};
  t.script().answer(200, toJsonText(answer));
  setSecretHashCost(SecretHashCost::Standard);

  // Hashing on the UI thread would hold the loop for the whole batch: the timer would fire at most once
  // before the result. Off it, the timer keeps firing while the secrets are hashed.
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  auto future = t.get<RegisterService>().getALlRegister();
  ASSERT_TRUE(test::waitFor(future));
  setSecretHashCost(SecretHashCost::Minimum);
  EXPECT_GT(ticks, 10);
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
