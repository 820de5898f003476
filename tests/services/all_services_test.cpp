/*
 * Checks the service registry that the test terminal builds on a store in a temporary folder: its
 * size and order, what it does when a service is missing, and the keys its first ready steps
 * write. A second Terminal built on the same TempDir after the first is destroyed stands for a
 * restart. State is put into services with test::seed before the first run ends and read back
 * after the second run's ready steps, since store keys appear only once runReadySteps has run.
 * Erasing, clearing all data and the register's idle lock are driven through the services and the
 * test clock.
 */
#include "services/all_services.h"
#include "common/seed_for_test.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "common/harness.h"
#include "core/shift/shift_totals.h"
#include "services/admin_service.h"
#include "services/marketplace_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/register_service.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/theme_service.h"
#include "services/ticket_group_service.h"
#include "services/timer_service.h"

namespace kelvora {
namespace {

// A run of the terminal on the store in `folder`; a second run on the same folder is a restart.
struct Terminal : test::TestTerminal {
  explicit Terminal(test::TempDir& folder) : TestTerminal(test::TerminalOptions{.folder = folder.path()}) {}
};

TEST(AllServices, AreRegisteredOnceInTheirFixedOrder) {
  test::TempDir dir;
  Terminal t(dir);
  // There are 23 services, and the indices checked below pin the first, the eighth
  // (RegisterService), the twentieth (TimerService) and the last, so moving or inserting a service
  // ahead of these breaks this test.
  ASSERT_EQ(t.registry.size(), 23u);
  EXPECT_EQ(t.registry.inOrder().front().get(), &t.registry.get<ThemeService>());
  EXPECT_EQ(t.registry.inOrder()[7].get(), &t.registry.get<RegisterService>());
  EXPECT_EQ(t.registry.inOrder()[19].get(), &t.registry.get<TimerService>());
  EXPECT_EQ(t.registry.inOrder().back().get(), &t.registry.get<MarketplaceService>());
}

// A service asked for before it is registered stops the program, naming it, in every build.
TEST(AllServicesDeathTest, AServiceThatIsNotRegisteredStopsTheProgramNamingIt) {
  // The threadsafe style re-runs the test binary for the death statement instead of forking the
  // current process as it stands.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ServiceRegistry empty;
  // The regex needs "not registered" somewhere before the type's name in the message.
  EXPECT_DEATH(empty.get<TimerService>(), "not registered.*TimerService");
}

TEST(AllServices, FirstStartWritesTheKeyTableAndLeavesShiftAbsent) {
  test::TempDir dir;
  Terminal t(dir);
  EXPECT_TRUE(t.store->keys().empty());  // constructors only set initial values
  t.registry.runReadySteps();
  const std::pair<const char*, const char*> expected[] = {
      {"CLIENT", "null"},
      {"NEW_BRANCH", "null"},
      {"REGISTER", "null"},
      {"SERIAL_NO", R"({"orderCountId":0,"kotCountId":0})"},
      {"ORDER_LIST", "[]"},
      {"DELIVERY_LIST", "[]"},
      {"CATEGORY_LIST", "[]"},
      {"PRODUCT_LIST", "[]"},
      {"OTHER_CHARGE_LIST", "[]"},
      {"PRINTER_IP_LIST", "[]"},
      {"TABLE_GROUP_LIST", "[]"},
      {"TICKET_GROUP_LIST", "[]"},
      {"TICKET_AND_PRODUCT_MAP", "{}"},
      {"PROVIDER_NAMES", "[]"},
  };
  for (const auto& [key, value] : expected) {
    // TICKET_GROUP_LIST still counts in the size check below; only its value is left out of this
    // comparison.
    if (std::string_view(key) == "TICKET_GROUP_LIST") continue;  // holds the default group, below
    EXPECT_EQ(t.store->read(key), value) << key;
  }
  EXPECT_FALSE(t.store->contains("SHIFT"));
  // Equal sizes mean the first start writes exactly these fourteen keys and nothing else, so SHIFT
  // is not merely empty but absent.
  EXPECT_EQ(t.store->keys().size(), std::size(expected));

  // The default ticket group is stored at once, so that its id stays the same across restarts.
  const auto& groups = t.registry.get<TicketGroupService>().ticketGroups;
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].name, "Main Kitchen");
  EXPECT_TRUE(groups[0].isDefault);
  EXPECT_EQ(groups[0].color, TicketGroupModel::kIndigo);
  const auto stored = t.store->read("TICKET_GROUP_LIST");
  ASSERT_TRUE(stored);
  // The id is searched for as a JSON string field in the stored text, so the id held in memory
  // must be the one that was written.
  EXPECT_NE(stored->find("\"id\":\"" + groups[0].id + "\""), std::string::npos) << *stored;
}

TEST(AllServices, AfterEraseTheRunKeepsItsStateAndTheNextStartIsEmpty) {
  test::TempDir dir;
  {
    Terminal t(dir);
    t.registry.runReadySteps();
    auto& admin = t.registry.get<AdminService>();
    test::seed(admin.admin).set(std::make_shared<const AdminModel>(fixtures::makeAdmin("a1")));
    test::seed(t.registry.get<MarketplaceService>().providerNames).add("Swiggy");
    // erase clears only the store: the in-memory values checked next stay as they were for the
    // rest of this run.
    t.store->erase();
    EXPECT_NE(admin.admin.get(), nullptr);
    EXPECT_EQ(t.registry.get<MarketplaceService>().providerNames.size(), 1u);
  }
  // This terminal is built only after the first went out of scope, and it finds no keys, so its
  // ready steps start from defaults.
  Terminal again(dir);
  EXPECT_TRUE(again.store->keys().empty());
  again.registry.runReadySteps();
  EXPECT_EQ(again.registry.get<AdminService>().admin.get(), nullptr);
  EXPECT_TRUE(again.registry.get<MarketplaceService>().providerNames.empty());
}

// "Clear all data" erases everything but the orders: a paid order lives only in the store, and the
// shift report and the next upload still need it; the open one stays too, and the rest is gone at the next start.
TEST(AllServices, ClearingAllDataKeepsThePaidAndOpenOrders) {
  test::TempDir dir;
  std::string paidId;
  {
    Terminal t(dir);
    t.registry.runReadySteps();
    auto& orders = t.registry.get<OrderService>();
    paidId = orders
                 .addOrder(PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, t.clock.now())
                               .copyWith({.isPaid = true}))
                 .localId;
    orders.addOrder(PosOrderModel::createWithWholeTable("S2", OrderType::DINE_IN, t.clock.now()));
    test::seed(t.registry.get<MarketplaceService>().providerNames).add("Swiggy");
    auto erased = t.registry.get<SettingsService>().clearAllData();
    ASSERT_TRUE(t.store->flush());
    // Waiting here lets the erase finish, so the query that follows sees the store as clearing
    // left it.
    erased.waitForFinished();
    // A one-hour window back from the fixed clock holds the paid S1 order; S2 is not paid and is
    // not counted.
    const auto shift = orders.ordersPaidSince(t.clock.now() - std::chrono::hours(1));
    ASSERT_TRUE(shift) << shift.error().message();
    ASSERT_EQ(shift->size(), 1u) << "the shift still counts the paid order";
    EXPECT_EQ(shift->front().localId, paidId);
  }
  Terminal again(dir);
  // Only ORDER_LIST is left on disk, holding both orders. After the ready steps orderList lists
  // the open S2 alone, and the paid order is reached through populate.
  EXPECT_EQ(again.store->keys(), (std::vector<std::string>{"ORDER_LIST"}));
  again.registry.runReadySteps();
  auto& orders = again.registry.get<OrderService>();
  EXPECT_EQ(orders.storedOrderCount(), 2u);
  ASSERT_TRUE(orders.populate(paidId));
  EXPECT_TRUE(orders.populate(paidId)->isPaid);
  ASSERT_EQ(orders.orderList.size(), 1u);
  EXPECT_EQ(orders.orderList[0].countId, "S2");
  EXPECT_TRUE(again.registry.get<MarketplaceService>().providerNames.empty());
}

TEST(AllServices, ARestartContinuesWhereTheTerminalStopped) {
  test::TempDir dir;
  {
    Terminal t(dir);
    t.registry.runReadySteps();
    test::seed(t.registry.get<ShiftService>().shift)
        .set(std::make_shared<const ShiftModel>(startedShift("r9", "Counter 1", "Alice", 100, " ", t.clock.now())));
    t.registry.get<OrderService>().addOrder(
        PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, t.clock.now()));
    test::seed(t.registry.get<NewBranchService>().selectedBranch)
        .set(std::make_shared<const BranchModel>(fixtures::makeBranch("b1")));
    test::seed(t.registry.get<RegisterService>().currentRegister)
        .set(std::make_shared<const RegisterModel>(fixtures::makeRegister("r9")));
  }
  Terminal t(dir);
  t.registry.runReadySteps();
  EXPECT_EQ(t.store->writeCount(), 0u);  // loading never writes back
  EXPECT_EQ(t.registry.get<ShiftService>().shift.get()->registerid, "r9");
  ASSERT_EQ(t.registry.get<OrderService>().orderList.size(), 1u);
  EXPECT_EQ(t.registry.get<OrderService>().orderList[0].countId, "S1");
  EXPECT_EQ(t.registry.get<NewBranchService>().selectedBranch.get()->id, "b1");
  auto& reg = t.registry.get<RegisterService>();
  // Selected at once from the store (the start-up fetch then refreshes it from the back office).
  ASSERT_NE(reg.currentRegister.get(), nullptr);
  EXPECT_EQ(reg.currentRegister.get()->id, "r9");
  EXPECT_EQ(reg.storedRegisterId(), "r9");
}

TEST(RegisterServiceLock, LocksAfterFifteenWholeIdleMinutes) {
  test::TempDir dir;
  Terminal t(dir);
  auto& reg = t.registry.get<RegisterService>();
  // Starting unlocked means the only lock seen here comes from checkLock.
  test::seed(reg.locked).set(false);
  reg.activityEvent();
  // Fourteen minutes and 59 seconds is one second short of the fifteen whole minutes needed, so
  // the register stays unlocked.
  t.clock.advance(std::chrono::minutes(14) + std::chrono::seconds(59));
  reg.checkLock();
  EXPECT_FALSE(reg.locked.get());
  reg.activityEvent();  // activity moves the idle start forward
  t.clock.advance(std::chrono::minutes(14) + std::chrono::seconds(59));
  reg.checkLock();
  EXPECT_FALSE(reg.locked.get());
  // The extra second brings the idle time since the last activity to exactly 15:00, and this check
  // locks the register.
  t.clock.advance(std::chrono::seconds(1));
  reg.checkLock();
  EXPECT_TRUE(reg.locked.get());
}

}  // namespace
}  // namespace kelvora
