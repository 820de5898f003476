// The order store, its filters, bill numbers and the fire-all step, on a real record store.
#include "services/order_service.h"

#include <gtest/gtest.h>

#include <limits>

#include <QCoreApplication>

#include "common/harness.h"
#include "common/hidden_lists.h"
#include "core/models/model_reading.h"
#include "core/order/bill_number.h"
#include "core/order/kot_building.h"
#include "core/order_fixtures.h"
#include "services/generate_and_print_kot.h"
#include "services/other_charge_service.h"
#include "services/serial_number_service.h"
#include "services/service_env_fixture.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

using fixtures::line;

PosOrderModel newOrder(const std::string& countId, OrderType type, TimePoint now, bool paid = false) {
  return PosOrderModel::createWithWholeTable(countId, type, now).copyWith({.isPaid = paid});
}

// An order whose selected guest holds `pds` unfired.
PosOrderModel withUnfired(PosOrderModel order, std::vector<ProductQty> pds) {
  auto guests = order.guestList;
  guests.front() = guests.front().copyWith({.pds = std::move(pds)});
  return std::move(order).copyWith({.guestList = std::move(guests)});
}

std::vector<std::string> countIds(const std::vector<PosOrderModel>& orders) {
  std::vector<std::string> out;
  for (const auto& o : orders) out.push_back(o.countId);
  return out;
}

class OrderServiceTest : public ::testing::Test {
 protected:
  OrderServiceTest() {
    env_.clock().set(std::chrono::sys_days{std::chrono::December / 15 / 2026} + std::chrono::hours(12));
    start();
  }

  // Creates the services anew on the same store file and runs their ready steps, as a start does.
  void start(bool inBackground = false) {
    serials_.reset();
    orders_.reset();
    orders_ = std::make_unique<OrderService>(env_.env());
    serials_ = std::make_unique<SerialNumberService>(env_.env());
    orders_->setReadInBackground(inBackground);
    orders_->onReady();
    serials_->onReady();
  }
  void restart(bool inBackground = false) {
    serials_.reset();
    orders_.reset();
    env_.reopenStore();
    start(inBackground);
  }
  TimePoint now() { return env_.clock().now(); }
  // Every stored order, open and finished, in creation order.
  std::vector<PosOrderModel> stored() {
    auto read = orders_->readStoredOrders(0, orders_->storedOrderCount());
    EXPECT_TRUE(read) << read.error().message();
    return read ? *read : std::vector<PosOrderModel>{};
  }
  std::string storedOrders() { return env_.store().read("ORDER_LIST").value_or("<absent>"); }
  // Stores a paid S1 and an open S2, then starts again with the file unable to give the element texts (their
  // places it can); the connection that hid them, to give them back; none (and a failure) when it could not.
  std::optional<SqliteDb> startWithOpenTextsHidden() {
    storePaidAndOpenAndReopen();
    auto db = SqliteDb::open(env_.store().file().string());
    if (!db || !db->exec("ALTER TABLE record_element RENAME COLUMN value TO hidden_value")) {
      ADD_FAILURE() << (db ? db->lastError() : db.error());
      return std::nullopt;
    }
    start(true);
    EXPECT_TRUE(test::waitUntil([&] { return !orders_->readingStored.get(); }));
    return std::move(*db);
  }
  // Stores a paid S1 and an open S2 and opens the store again, the services not yet started.
  void storePaidAndOpenAndReopen() {
    orders_->addOrder(newOrder("S1", OrderType::TAKE_OUT, now(), true));
    orders_->addOrder(newOrder("S2", OrderType::TAKE_OUT, now()));
    EXPECT_TRUE(env_.store().flush());
    serials_.reset();
    orders_.reset();
    env_.reopenStore();
  }
  // Stores a paid S1 and an open S2, then starts again with the file unable to give its lists; null (and a
  // failure) when the lists could not be hidden.
  std::unique_ptr<test::HiddenLists> startWithListsHidden() {
    storePaidAndOpenAndReopen();
    auto hidden = std::make_unique<test::HiddenLists>(env_.store().file());
    if (!hidden->hidden()) {
      ADD_FAILURE() << hidden->error();
      return nullptr;
    }
    start(true);
    EXPECT_TRUE(test::waitUntil([&] { return !orders_->readingStored.get(); }));
    return hidden;
  }

  test::ServiceEnvFixture env_;
  std::unique_ptr<OrderService> orders_;
  std::unique_ptr<SerialNumberService> serials_;
};

TEST_F(OrderServiceTest, AddUpdateInPlaceAndRemoveAreStoredAndSurviveARestart) {
  auto a = orders_->addOrder(newOrder("S1", OrderType::TAKE_OUT, now()));
  auto b = orders_->addOrder(newOrder("S2", OrderType::DINE_IN, now()));
  auto c = orders_->addOrder(newOrder("S3", OrderType::DELIVERY, now()));
  ASSERT_EQ(orders_->orderList.size(), 3u);

  // An update keeps the order's place and notifies with its index only.
  std::vector<ListChange> changes;
  auto sub = orders_->orderList.subscribe([&](const ListChange& change) { changes.push_back(change); });
  orders_->updateOrder(c.copyWith({.modify = false}));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, ListChange::Kind::Replaced);
  EXPECT_EQ(changes[0].index, 2u);
  EXPECT_FALSE(orders_->orderList[2].modify);

  // Paid, the order leaves the open orders and keeps its place among the stored ones.
  const auto writes = env_.store().writeCount();
  orders_->updateOrder(b.copyWith({.isPaid = true}));
  EXPECT_EQ(env_.store().writeCount(), writes + 1);  // one write: that order's
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].kind, ListChange::Kind::Removed);
  EXPECT_EQ(changes[1].index, 1u);
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S1", "S3"}));
  EXPECT_EQ(countIds(stored()), (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_TRUE(stored()[1].isPaid);

  orders_->removeOrder(a.localId);
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S3"}));
  EXPECT_EQ(countIds(stored()), (std::vector<std::string>{"S2", "S3"}));
  sub.reset();

  restart();
  ASSERT_EQ(orders_->storedOrderCount(), 2u);
  EXPECT_EQ(stored()[0], orders_->populate(b.localId).value());
  EXPECT_TRUE(orders_->populate(b.localId)->isPaid);
  ASSERT_EQ(orders_->orderList.size(), 1u);
  EXPECT_EQ(orders_->orderList[0].localId, c.localId);
  EXPECT_FALSE(orders_->orderList[0].modify);
}

// After "clear all data" the places of the stored orders known here are gone with the store: a change
// of an open order must neither land on another order nor reach past the stored list.
TEST_F(OrderServiceTest, AfterAnEraseChangesLandOnTheRightOrder) {
  for (const bool withThird : {true, false}) {
    SCOPED_TRACE(withThird ? "paid, open, open" : "paid, open");
    env_.store().erase();
    start();
    orders_->addOrder(newOrder("S1", OrderType::TAKE_OUT, now(), true));
    auto b = orders_->addOrder(newOrder("S2", OrderType::DINE_IN, now()));
    if (withThird) orders_->addOrder(newOrder("S3", OrderType::DELIVERY, now()));
    env_.store().erase();

    // The open orders are kept and stored again; the paid one went with the store.
    const std::vector<std::string> open =
        withThird ? std::vector<std::string>{"S2", "S3"} : std::vector<std::string>{"S2"};
    EXPECT_EQ(orders_->finishedOrderCount(), 0u);
    orders_->updateOrder(b.copyWith({.modify = false}));
    EXPECT_EQ(countIds(orders_->orderList.items()), open);
    EXPECT_FALSE(orders_->orderList[0].modify);
    EXPECT_EQ(countIds(stored()), open);
    orders_->removeOrder(b.localId);
    EXPECT_EQ(orders_->orderList.size(), open.size() - 1);
    restart();
    EXPECT_EQ(orders_->storedOrderCount(), open.size() - 1);
  }
}

TEST_F(OrderServiceTest, UnknownOrdersChangeNothingAndWriteNothing) {
  auto a = orders_->addOrder(newOrder("S1", OrderType::TAKE_OUT, now()));
  const std::string before = storedOrders();
  const auto writes = env_.store().writeCount();

  EXPECT_FALSE(orders_->updateOrder(newOrder("S9", OrderType::TAKE_OUT, now())));  // a different local_id
  orders_->removeOrder("no-such-order");
  EXPECT_EQ(env_.store().writeCount(), writes);
  EXPECT_EQ(storedOrders(), before);
  EXPECT_FALSE(orders_->populate("no-such-order").has_value());
  EXPECT_EQ(orders_->orderList.size(), 1u);

  // A change the store refuses (a number its text cannot carry) is said to the caller, not taken as made.
  PosOrderModel unwritable = a;
  unwritable.deliveryCharge = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(orders_->updateOrder(unwritable));
  EXPECT_EQ(storedOrders(), before);
  EXPECT_EQ(orders_->orderList[0], a);
  EXPECT_TRUE(orders_->updateOrder(a.copyWith({.modify = false})));

  // Removing the last order stores an empty list, not an absent key.
  orders_->removeOrder(a.localId);
  EXPECT_EQ(storedOrders(), "[]");
}

TEST_F(OrderServiceTest, UpdateReplacesEveryEntryWithTheLocalIdAndPopulateFindsTheFirst) {
  auto a = newOrder("S1", OrderType::TAKE_OUT, now());
  orders_->addOrder(a);
  orders_->addOrder(newOrder("S2", OrderType::TAKE_OUT, now()));
  orders_->addOrder(a.copyWith({.modify = false}));  // a duplicate local_id
  EXPECT_TRUE(orders_->populate(a.localId)->modify);

  orders_->updateOrder(a.copyWith({.isPaid = true}));
  const auto all = stored();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].isPaid);
  EXPECT_FALSE(all[1].isPaid);
  EXPECT_TRUE(all[2].isPaid);
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S2"}));

  // Reopened, both come back to the open orders at their places.
  orders_->updateOrder(a.copyWith({.isPaid = false}));
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S1", "S2", "S1"}));
}

// Memory keeps every order's local_id in one buffer that is tidied as removals leave gaps in it: after
// far more removals than that takes, every order left is still found by its local_id, and no removed one.
TEST_F(OrderServiceTest, LookupsByLocalIdHoldThroughManyRemovals) {
  std::vector<PosOrderModel> kept, removed;
  for (int i = 0; i < 300; ++i) {
    auto order = orders_->addOrder(newOrder("S" + std::to_string(i), OrderType::TAKE_OUT, now(), i % 4 == 0));
    (i % 3 == 0 ? kept : removed).push_back(order);
  }
  // Scattered, so that the places of the orders after each one move.
  for (std::size_t k = 0; k < removed.size(); ++k) orders_->removeOrder(removed[(k * 37) % removed.size()].localId);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "before a restart" : "after a restart");
    ASSERT_EQ(orders_->storedOrderCount(), kept.size());
    for (const auto& order : kept) {
      const auto found = orders_->populate(order.localId);
      ASSERT_TRUE(found) << order.countId;
      EXPECT_EQ(found->countId, order.countId);
    }
    for (const auto& order : removed) EXPECT_FALSE(orders_->populate(order.localId)) << order.countId;
    restart();
  }
  orders_->updateOrder(kept.back().copyWith({.isPaid = true}));
  EXPECT_TRUE(orders_->populate(kept.back().localId)->isPaid);
  EXPECT_EQ(stored().back().countId, kept.back().countId);
}

TEST_F(OrderServiceTest, AnOrderRecordsWhenItBecamePaidAndKeepsThatTime) {
  const TimePoint opened = now();
  auto table = orders_->addOrder(newOrder("S1", OrderType::DINE_IN, opened));
  EXPECT_FALSE(orders_->orderList[0].paidAt);

  env_.clock().advance(std::chrono::hours(3));  // paid in the next shift
  const TimePoint settled = now();
  orders_->updateOrder(table.copyWith({.isPaid = true}));
  ASSERT_TRUE(stored()[0].paidAt);
  EXPECT_EQ(*stored()[0].paidAt, settled);

  // Written again later (a reprint, a note): the first paid time stays.
  env_.clock().advance(std::chrono::minutes(5));
  orders_->updateOrder(table.copyWith({.isPaid = true, .modify = false}));
  EXPECT_EQ(*stored()[0].paidAt, settled);
  EXPECT_FALSE(stored()[0].modify);

  // A paid order added as such is stamped too; an open one never carries a paid time.
  auto takeOut = orders_->addOrder(newOrder("S2", OrderType::TAKE_OUT, opened, true));
  EXPECT_EQ(takeOut.paidAt, now());
  orders_->updateOrder(takeOut.copyWith({.isPaid = false}));
  EXPECT_FALSE(stored()[1].paidAt);
  ASSERT_EQ(orders_->orderList.size(), 1u);
  EXPECT_FALSE(orders_->orderList[0].paidAt);

  restart();
  ASSERT_EQ(orders_->storedOrderCount(), 2u);
  EXPECT_EQ(stored()[0].paidAt, std::optional<TimePoint>(settled));
  EXPECT_NE(storedOrders().find("\"paid_at\":\""), std::string::npos);
}

TEST_F(OrderServiceTest, FiltersListOpenOrdersOfOneTypeInListOrder) {
  orders_->addOrder(newOrder("T1", OrderType::TAKE_OUT, now()));
  orders_->addOrder(newOrder("T2", OrderType::TAKE_OUT, now(), true));
  orders_->addOrder(newOrder("D1", OrderType::DELIVERY, now()));
  orders_->addOrder(newOrder("I1", OrderType::DINE_IN, now()));
  orders_->addOrder(newOrder("A1", OrderType::APP_ORDER, now()));
  orders_->addOrder(newOrder("T3", OrderType::TAKE_OUT, now()));
  orders_->addOrder(newOrder("A2", OrderType::APP_ORDER, now(), true));
  orders_->addOrder(newOrder("D2", OrderType::DELIVERY, now()));

  EXPECT_EQ(countIds(orders_->allTakeoutOrder()), (std::vector<std::string>{"T1", "T3"}));
  EXPECT_EQ(countIds(orders_->allDeliveryOrder()), (std::vector<std::string>{"D1", "D2"}));
  EXPECT_EQ(countIds(orders_->allAppOrder()), (std::vector<std::string>{"A1"}));

  // Paying a take-out order takes it off the open list but keeps it in the store.
  orders_->updateOrder(orders_->orderList[0].copyWith({.isPaid = true}));
  EXPECT_EQ(countIds(orders_->allTakeoutOrder()), (std::vector<std::string>{"T3"}));
  EXPECT_EQ(orders_->storedOrderCount(), 8u);
  EXPECT_EQ(orders_->finishedOrderCount(), 3u);
}

// Finished orders are not held: the history pages, a shift's orders and KOT numbering read them
// from the store, before and after a restart.
TEST_F(OrderServiceTest, HistoryPagesAndShiftsReadFinishedOrdersFromTheStore) {
  const TimePoint opened = now();
  std::vector<PosOrderModel> made;
  for (int i = 1; i <= 5; ++i) {
    auto kots = std::vector<KotModel>(static_cast<std::size_t>(i), KotModel::create("KOT", {}, {}, opened));
    made.push_back(
        orders_->addOrder(newOrder("S" + std::to_string(i), OrderType::TAKE_OUT, opened).copyWith({.kotList = kots})));
  }
  orders_->updateOrder(made[0].copyWith({.isPaid = true}));
  env_.clock().advance(std::chrono::hours(3));  // the next shift
  const TimePoint shiftStart = now();
  env_.clock().advance(std::chrono::minutes(10));
  orders_->updateOrder(made[2].copyWith({.isPaid = true}));
  orders_->updateOrder(made[4].copyWith({.isPaid = true}));

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S2", "S4"}));
    EXPECT_EQ(orders_->storedOrderCount(), 5u);
    EXPECT_EQ(orders_->finishedOrderCount(), 3u);
    EXPECT_EQ(countIds(*orders_->readFinishedOrders(1, 3)), (std::vector<std::string>{"S3", "S5"}));
    EXPECT_EQ(countIds(*orders_->readFinishedOrders(0, 99)), (std::vector<std::string>{"S1", "S3", "S5"}));
    EXPECT_EQ(countIds(*orders_->readStoredOrders(3, 99)), (std::vector<std::string>{"S4", "S5"}));
    EXPECT_EQ(countIds(*orders_->ordersPaidSince(shiftStart)), (std::vector<std::string>{"S3", "S5"}));
    EXPECT_EQ(orders_->populate(made[2].localId)->countId, "S3");
    EXPECT_EQ(orders_->storedKotCount(), 15);
    restart();
  }
  // Watching the revision, a history table learns that a finished order changed.
  const auto revision = orders_->storedOrdersRevision.get();
  orders_->updateOrder(orders_->populate(made[0].localId)->copyWith({.modify = false}));
  EXPECT_NE(orders_->storedOrdersRevision.get(), revision);
  EXPECT_FALSE(orders_->readFinishedOrders(0, 1)->front().modify);
}

// The stored orders load on a worker, so that the first page waits for none of them. What loads is
// what a load on the UI thread gives, whether the worker finishes first, the store is read first, or
// a change comes first (which waits for the load and lands after the stored orders).
TEST_F(OrderServiceTest, StoredOrdersLoadOnAWorkerAndAChangeBeforeWaitsForThem) {
  std::vector<PosOrderModel> made;
  for (int i = 1; i <= 4; ++i) {
    made.push_back(orders_->addOrder(
        newOrder("S" + std::to_string(i), i == 4 ? OrderType::DELIVERY : OrderType::TAKE_OUT, now(), i % 2 == 1)));
  }
  enum class First { Worker, StoreRead, Change };
  for (First first : {First::Worker, First::StoreRead, First::Change}) {
    SCOPED_TRACE(static_cast<int>(first));
    restart(true);
    EXPECT_TRUE(orders_->readingStored.get());
    EXPECT_EQ(orders_->orderList.size(), 0u);
    std::vector<std::string> open{"S2", "S4"};
    if (first == First::StoreRead) EXPECT_EQ(env_.store().elementCount("ORDER_LIST"), 4u);
    if (first == First::Change) {
      orders_->addOrder(newOrder("S5", OrderType::TAKE_OUT, now()));
      EXPECT_FALSE(orders_->readingStored.get());
      open.push_back("S5");
    }
    ASSERT_TRUE(test::waitUntil([&] { return !orders_->readingStored.get(); }));
    test::settle();  // the worker's late answer takes nothing in twice
    EXPECT_EQ(countIds(orders_->orderList.items()), open);
    EXPECT_EQ(orders_->storedOrderCount(), open.size() + 2);
    EXPECT_EQ(orders_->finishedOrderCount(), 2u);
    EXPECT_EQ(orders_->populate(made[2].localId)->countId, "S3");
    EXPECT_EQ(orders_->allDeliveryOrder().size(), 1u);
  }
  restart();
  EXPECT_EQ(countIds(stored()), (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5"}));
}

// The file cannot give the order list when the terminal starts (its table is gone for a while): the
// worker's read fails, so does the read on the UI thread after it; the problem is told, no order shows,
// and nothing of the stored list is overwritten: it is all there once the file gives it again.
TEST_F(OrderServiceTest, AnOrderListTheFileCannotGiveIsToldAndLeftAsItIs) {
  auto hiddenLists = startWithListsHidden();
  ASSERT_TRUE(hiddenLists);
  auto& hidden = *hiddenLists;
  EXPECT_EQ(orders_->orderList.size(), 0u);
  ASSERT_FALSE(env_.store().problems().empty());
  EXPECT_EQ(env_.store().problems()[0].key, "ORDER_LIST");
  // A rewrite of the whole list is refused while the file cannot give it.
  EXPECT_THROW(env_.store().writeList("ORDER_LIST", {}).waitForFinished(), StoreWriteError);

  ASSERT_TRUE(hidden.giveBack()) << hidden.error();
  restart();
  EXPECT_EQ(countIds(stored()), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S2"}));
}

// While the file cannot give the list, nothing is stored and every read of the stored orders fails (the
// upload too, rather than sending nothing as a success); once it can, the list is read before the next
// change is stored, so that no change lands on an order this run never saw.
TEST_F(OrderServiceTest, ChangesWaitForAListTheFileCouldNotGiveAtTheStart) {
  auto hiddenLists = startWithListsHidden();
  ASSERT_TRUE(hiddenLists);
  auto& hidden = *hiddenLists;

  const auto refused = orders_->addOrder(newOrder("S3", OrderType::TAKE_OUT, now()));
  EXPECT_TRUE(orders_->orderList.empty());
  EXPECT_FALSE(orders_->populate(refused.localId));
  const auto shift = orders_->ordersPaidSince(now() - std::chrono::hours(1));
  ASSERT_FALSE(shift);
  EXPECT_EQ(shift.error().key, "ORDER_LIST");
  auto upload = orders_->orderSyncOnline();
  ASSERT_TRUE(upload.isFinished());
  ASSERT_FALSE(upload.result());
  EXPECT_NE(upload.result().error().message.find("Nothing was sent"), std::string::npos);

  ASSERT_TRUE(hidden.giveBack()) << hidden.error();
  const auto taken = orders_->addOrder(newOrder("S4", OrderType::TAKE_OUT, now()));
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S2", "S4"}));
  orders_->updateOrder(taken.copyWith({.isPaid = true}));
  ASSERT_TRUE(env_.store().flush());
  restart();
  const auto all = stored();
  EXPECT_EQ(countIds(all), (std::vector<std::string>{"S1", "S2", "S4"}));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].isPaid) << "the paid order the run could not see is still there";
  EXPECT_TRUE(all[2].isPaid);
}

// Open orders whose texts the file cannot give at the start (their places it can) would be missing from
// their tables, and a new party would take one: the list counts as unread until they can be read.
TEST_F(OrderServiceTest, OpenOrdersTheFileCouldNotGiveAreWaitedFor) {
  auto db = startWithOpenTextsHidden();
  ASSERT_TRUE(db);
  orders_->addOrder(newOrder("S3", OrderType::DINE_IN, now()));
  EXPECT_TRUE(orders_->orderList.empty()) << "nothing is taken while the open orders cannot be read";
  EXPECT_FALSE(orders_->ordersPaidSince(now() - std::chrono::hours(1)));

  ASSERT_TRUE(db->exec("ALTER TABLE record_element RENAME COLUMN hidden_value TO value")) << db->lastError();
  orders_->addOrder(newOrder("S4", OrderType::DINE_IN, now()));
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S2", "S4"}));
  ASSERT_TRUE(env_.store().flush());
  restart();
  EXPECT_EQ(countIds(stored()), (std::vector<std::string>{"S1", "S2", "S4"}));
}

// Open orders whose texts stay unreadable (a damaged file) do not stop all order work for good: after a few
// tries the terminal goes on without them, as with any stored order that cannot be read.
TEST_F(OrderServiceTest, OpenOrdersTheFileNeverGivesAreGivenUpAfterAFewTries) {
  auto db = startWithOpenTextsHidden();
  ASSERT_TRUE(db);
  int refused = 0;
  while (orders_->orderList.empty() && refused < 10) {
    orders_->addOrder(newOrder("S" + std::to_string(3 + refused), OrderType::DINE_IN, now()));
    if (orders_->orderList.empty()) ++refused;
  }
  EXPECT_EQ(refused, 2) << "a few tries, each refused, before going on without them";
  ASSERT_EQ(orders_->orderList.size(), 1u);
  ASSERT_FALSE(env_.store().problems().empty());
  EXPECT_EQ(env_.store().problems()[0].key, "ORDER_LIST");
}

// One stored order that cannot be read is named and left as it is; the others load and the run's
// changes are stored without overwriting it.
TEST_F(OrderServiceTest, AnUnreadableStoredOrderIsNamedAndLeftAsItIs) {
  orders_->addOrder(newOrder("S1", OrderType::TAKE_OUT, now(), true));
  orders_->addOrder(newOrder("S2", OrderType::TAKE_OUT, now()));
  orders_->addOrder(newOrder("S3", OrderType::TAKE_OUT, now()));
  ASSERT_TRUE(env_.store().flush());
  {
    auto db = SqliteDb::open(env_.store().file().string());
    ASSERT_TRUE(db->exec(R"(UPDATE record_element SET value = '{"count_id":' WHERE value LIKE '%"S2"%')"));
    ASSERT_TRUE(db->exec(R"(UPDATE record_element SET value = '{"count_id":"S1"}' WHERE value LIKE '%"S1"%')"));
  }
  restart();
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S3"}));
  ASSERT_EQ(env_.store().problems().size(), 1u);
  EXPECT_EQ(env_.store().problems()[0].key, "ORDER_LIST[1]");
  // The paid one is read only when asked for, and its error names it too.
  const auto history = orders_->readFinishedOrders(0, 1);
  ASSERT_FALSE(history);
  EXPECT_NE(history.error().message().find("ORDER_LIST[0]"), std::string::npos) << history.error().message();

  orders_->addOrder(newOrder("S4", OrderType::TAKE_OUT, now()));
  ASSERT_TRUE(env_.store().flush());
  EXPECT_EQ(env_.store().elements("ORDER_LIST")->at(1), R"({"count_id":)");
  EXPECT_EQ(orders_->storedOrderCount(), 4u);
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S3", "S4"}));
}

// A list written by the earlier version (no summaries) loads, and gets its summaries once.
TEST_F(OrderServiceTest, OrdersStoredByTheEarlierVersionLoad) {
  const auto open = newOrder("S2", OrderType::TAKE_OUT, now());
  auto paid = newOrder("S1", OrderType::DINE_IN, now(), true);
  paid.paidAt = now();
  env_.store().writeList("ORDER_LIST", {toJsonText(paid.toMap()), toJsonText(open.toMap())});
  restart();
  EXPECT_EQ(countIds(orders_->orderList.items()), (std::vector<std::string>{"S2"}));
  EXPECT_EQ(*orders_->populate(paid.localId), paid);
  EXPECT_FALSE(env_.store().elementSummary("ORDER_LIST", 0).empty());
  restart();
  EXPECT_EQ(env_.store().writeCount(), 0u);
  EXPECT_EQ(*orders_->populate(paid.localId), paid);
}

TEST_F(OrderServiceTest, BillNumbersCountUpAreStoredAndAreNeverReused) {
  EXPECT_EQ(serials_->generateBillNo(), "S1");
  EXPECT_EQ(serials_->generateBillNo(), "S2");  // S1 abandoned: no order was made with it
  EXPECT_EQ(serials_->generateBillNo(), "S3");
  EXPECT_EQ(env_.store().read("SERIAL_NO"), R"({"orderCountId":3,"kotCountId":0})");

  restart();
  EXPECT_EQ(serials_->generateBillNo(), "S4");
  serials_->updateSerialNumber({.orderCountId = 999, .kotCountId = 7});
  EXPECT_EQ(serials_->generateBillNo(), "S1,000");
  EXPECT_EQ(*serials_->serialNumber.get(), (SerialNumberModel{1000, 7}));
}

// Counters that were lost (unreadable, of the wrong kind, missing) must not issue S1 again.
TEST(LostBillCounters, StartAboveTheStoredOrdersAndAreStored) {
  const std::vector<std::pair<const char*, const char*>> losses = {
      {"unreadable", R"(UPDATE record SET value = '{"orderCountId":' WHERE key = 'SERIAL_NO')"},
      {"wrong kind", R"(UPDATE record SET value = '[1204]' WHERE key = 'SERIAL_NO')"},
      {"missing", R"(DELETE FROM record WHERE key = 'SERIAL_NO')"},
  };
  for (const auto& [name, sql] : losses) {
    SCOPED_TRACE(name);
    test::ServiceEnvFixture env;
    const TimePoint now = std::chrono::sys_days{std::chrono::December / 15 / 2026} + std::chrono::hours(12);
    {
      OrderService orders(env.env());
      SerialNumberService serials(env.env());
      orders.onReady();
      serials.onReady();
      serials.updateSerialNumber({.orderCountId = 1204, .kotCountId = 17});
      auto fired = newOrder("S1,204", OrderType::DINE_IN, now)
                       .copyWith({.kotList = std::vector<KotModel>{KotModel::create("KOT 16", {}, {}, now),
                                                                   KotModel::create("KOT 17", {}, {}, now)}});
      orders.addOrder(fired);
      orders.addOrder(newOrder("S3", OrderType::TAKE_OUT, now));
      ASSERT_TRUE(env.store().flush());
      auto db = SqliteDb::open(env.store().file().string());
      ASSERT_TRUE(db->exec(sql)) << db->lastError();
    }
    env.reopenStore();
    {
      OrderService orders(env.env());
      SerialNumberService serials(env.env());
      orders.onReady();
      serials.onReady();
      EXPECT_EQ(*serials.serialNumber.get(), (SerialNumberModel{1204, 17}));
      EXPECT_EQ(env.store().read("SERIAL_NO"), R"({"orderCountId":1204,"kotCountId":17})");
      EXPECT_EQ(serials.generateBillNo(), "S1,205");
    }
    env.reopenStore();
    SerialNumberService serials(env.env());
    serials.onReady();
    EXPECT_EQ(serials.generateBillNo(), "S1,206");
  }
}

// Lost counters are found again over every stored order, however many there are (read a batch at a time).
TEST(LostBillCounters, AreFoundAboveEveryStoredOrderOfALongHistory) {
  test::ServiceEnvFixture env;
  std::vector<std::string> orders;
  for (int n = 1; n <= 700; ++n) {
    const int number = n == 513 ? 9000 : n;  // the highest in neither the first nor the last batch
    orders.push_back(R"({"count_id":")" + formatBillNo(number) + R"(","kot_list":[{"name":"KOT )" + std::to_string(n) +
                     R"("}]})");
  }
  orders.push_back("not an order");
  env.store().writeList("ORDER_LIST", orders).waitForFinished();
  SerialNumberService serials(env.env());
  serials.onReady();
  EXPECT_EQ(*serials.serialNumber.get(), (SerialNumberModel{9000, 700}));
  EXPECT_EQ(serials.generateBillNo(), "S9,001");
}

// Stored orders that cannot be read while lost counters are found again are told: a number on one of
// them may be given again.
TEST(LostBillCounters, OrdersThatCannotBeReadForThemAreTold) {
  test::ServiceEnvFixture env;
  env.store().writeList("ORDER_LIST", {R"({"count_id":"S40"})", R"({"count_id":"S41"})"}).waitForFinished();
  env.reopenStore();
  ASSERT_EQ(env.store().elementCount("ORDER_LIST"), 2u);
  auto db = SqliteDb::open(env.store().file().string());
  ASSERT_TRUE(db->exec("ALTER TABLE record_element RENAME TO hidden_element")) << db->lastError();
  SerialNumberService serials(env.env());
  serials.onReady();
  ASSERT_EQ(env.store().problems().size(), 1u);
  EXPECT_EQ(env.store().problems()[0].key, "SERIAL_NO");
  EXPECT_NE(env.store().problems()[0].reason.find("2 of them could not be read"), std::string::npos)
      << env.store().problems()[0].reason;
}

TEST_F(OrderServiceTest, OtherChargesAreAddedWithNewIdsAndStored) {
  OtherChargeService charges(env_.env());
  charges.onReady();
  auto packing = charges.addOtherCharge("Packing", 10.5);
  auto corkage = charges.addOtherCharge("Corkage", 50);
  EXPECT_NE(packing.id, corkage.id);
  EXPECT_EQ(packing.id.size(), 36u);
  ASSERT_EQ(charges.otherChargeList.size(), 2u);
  EXPECT_EQ(charges.otherChargeList[1], corkage);

  OtherChargeService again(env_.env());
  again.onReady();
  EXPECT_EQ(again.otherChargeList.items(), charges.otherChargeList.items());
}

// Fire all through the services: a confirmation that answers at once, a recording print hook.
class FireAllTest : public OrderServiceTest {
 protected:
  struct Printed {
    KotModel kot;
    PosOrderModel before;
  };

  FireAllTest() {
    orders_->setKotPrinter([this](const KotModel& kot, const PosOrderModel& before) -> OrderService::KotPrintResult {
      printed_.push_back({kot, before});
      return 1;
    });
  }

  FireAllConfirm answer(bool yes) {
    return [this, yes](const std::string& question, std::function<void(bool)> reply) {
      questions_.push_back(question);
      reply(yes);
    };
  }

  FireAllResult fire(const PosOrderModel& order, bool confirm = true) {
    auto future = generateAndPrintKot(*orders_, *serials_, order, answer(confirm));
    EXPECT_TRUE(test::waitFor(future));
    return future.isFinished() && future.resultCount() == 1 ? future.result() : FireAllResult{};
  }

  PosOrderModel stored(const PosOrderModel& order) { return orders_->populate(order.localId).value(); }

  std::vector<Printed> printed_;
  std::vector<std::string> questions_;
};

TEST_F(FireAllTest, MovesTheLinesIntoAStoredKotAndPrintsIt) {
  const auto pizza = line("p-pizza", "v-large", 2, 200);
  auto order = orders_->addOrder(withUnfired(newOrder("S1", OrderType::DINE_IN, now()), {pizza}));
  env_.clock().advance(std::chrono::minutes(5));

  const auto result = fire(order);
  ASSERT_EQ(result.outcome, FireAllResult::Outcome::fired);
  EXPECT_EQ(questions_, (std::vector<std::string>{"Do you went to fire all to kitchen?"}));
  EXPECT_FALSE(result.appOrderInProcess);

  const auto after = stored(order);
  ASSERT_EQ(after.kotList.size(), 1u);
  EXPECT_EQ(after.kotList[0].name, "KOT 1");
  EXPECT_EQ(after.kotList[0], *result.kot);
  EXPECT_TRUE(after.guestList[0].pds.empty());
  ASSERT_EQ(after.guestList[0].firedPds.size(), 1u);
  EXPECT_EQ(after.guestList[0].firedPds[0].quantity, 2);
  EXPECT_EQ(after.kotTime, toRecordTime(now()));
  EXPECT_FALSE(hasUnfiredLines(after));

  // The print gets the new KOT and the order as it was before firing.
  ASSERT_EQ(printed_.size(), 1u);
  EXPECT_EQ(printed_[0].kot, *result.kot);
  EXPECT_EQ(printed_[0].before, order);
  EXPECT_EQ(printed_[0].kot.guestList[0].pds, (std::vector<ProductQty>{pizza}));

  // Stored: a restart finds the fired order and the counters.
  restart();
  EXPECT_EQ(stored(order), after);
  EXPECT_EQ(serials_->serialNumber.get()->kotCountId, 1);
}

TEST_F(FireAllTest, CancellingChangesNothingAndPrintsNothing) {
  auto order = orders_->addOrder(withUnfired(newOrder("S1", OrderType::DINE_IN, now()), {line("p", "v", 1)}));
  const auto writes = env_.store().writeCount();
  EXPECT_EQ(fire(order, false).outcome, FireAllResult::Outcome::cancelled);
  EXPECT_EQ(stored(order), order);
  EXPECT_TRUE(printed_.empty());
  EXPECT_EQ(env_.store().writeCount(), writes);
}

TEST_F(FireAllTest, KotNumbersRunAcrossOrdersAndDoNotRepeatAfterARemoval) {
  auto a = orders_->addOrder(withUnfired(newOrder("S1", OrderType::DINE_IN, now()), {line("p1", "v", 1)}));
  auto b = orders_->addOrder(withUnfired(newOrder("S2", OrderType::TAKE_OUT, now()), {line("p2", "v", 1)}));
  EXPECT_EQ(fire(a).kot->name, "KOT 1");
  orders_->updateOrder(withUnfired(stored(a), {line("p3", "v", 1)}));
  EXPECT_EQ(fire(stored(a)).kot->name, "KOT 2");
  EXPECT_EQ(fire(b).kot->name, "KOT 3");

  // Order a held KOT 1 and KOT 2: counting alone would now issue KOT 2 again.
  orders_->removeOrder(a.localId);
  orders_->updateOrder(withUnfired(stored(b), {line("p4", "v", 1)}));
  EXPECT_EQ(fire(stored(b)).kot->name, "KOT 4");
  restart();
  orders_->updateOrder(withUnfired(stored(b), {line("p5", "v", 1)}));
  orders_->setKotPrinter({});  // no printer installed: still fired and stored, and it says so
  const auto unprinted = fire(stored(b));
  EXPECT_EQ(unprinted.kot->name, "KOT 5");
  EXPECT_TRUE(unprinted.notPrinted.has_value());
}

// A ticket that could not be built (nobody signed in) is no silent success: the result says why.
TEST_F(FireAllTest, AKotThatWasNotPrintedSaysWhy) {
  orders_->setKotPrinter([](const KotModel&, const PosOrderModel&) -> OrderService::KotPrintResult {
    return std::unexpected(std::string("no register or staff member is signed in"));
  });
  auto order = orders_->addOrder(withUnfired(newOrder("S1", OrderType::DINE_IN, now()), {line("p", "v", 1)}));
  const auto result = fire(order);
  EXPECT_EQ(result.outcome, FireAllResult::Outcome::fired);
  EXPECT_EQ(result.notPrinted, "no register or staff member is signed in");
  EXPECT_EQ(stored(order).kotList.size(), 1u) << "the KOT is kept";
  orders_->setKotPrinter([](const KotModel&, const PosOrderModel&) -> OrderService::KotPrintResult { return 2; });
  orders_->updateOrder(withUnfired(stored(order), {line("p2", "v", 1)}));
  EXPECT_FALSE(fire(stored(order)).notPrinted.has_value());
  // No ticket group has a printer: kept and on the KOT screen, and said, as no kitchen gets it on paper.
  orders_->setKotPrinter([](const KotModel&, const PosOrderModel&) -> OrderService::KotPrintResult { return 0; });
  orders_->updateOrder(withUnfired(stored(order), {line("p3", "v", 1)}));
  EXPECT_EQ(fire(stored(order)).notPrinted, "no ticket group has a printer");
  EXPECT_EQ(stored(order).kotList.size(), 3u);
}

TEST_F(FireAllTest, FiresTheStoredOrderAndNothingWhenItWasRemovedMeanwhile) {
  auto order = orders_->addOrder(withUnfired(newOrder("S1", OrderType::DINE_IN, now()), {line("p", "v", 1)}));
  std::function<void(bool)> pending;
  auto future = generateAndPrintKot(*orders_, *serials_, order,
                                    [&](const std::string&, std::function<void(bool)> reply) { pending = reply; });
  // While the question is open, another screen stores a change to the order: firing keeps it.
  orders_->updateOrder(stored(order).copyWith({.applyServiceTax = false}));
  pending(true);
  ASSERT_TRUE(test::waitFor(future));
  EXPECT_EQ(future.result().outcome, FireAllResult::Outcome::fired);
  EXPECT_FALSE(stored(order).applyServiceTax);
  EXPECT_EQ(stored(order).kotList.size(), 1u);

  auto second = generateAndPrintKot(*orders_, *serials_, stored(order),
                                    [&](const std::string&, std::function<void(bool)> reply) { pending = reply; });
  orders_->removeOrder(order.localId);
  pending(true);
  ASSERT_TRUE(test::waitFor(second));
  EXPECT_EQ(second.result().outcome, FireAllResult::Outcome::orderGone);
  EXPECT_EQ(printed_.size(), 1u);
  EXPECT_TRUE(orders_->orderList.empty());
}

// Two firings asked at once (the billing screen's and the course screen's): the second answer finds
// the lines gone and makes no empty KOT. A course fire sends its course alone and holds the later ones.
TEST_F(FireAllTest, AFiringWhoseLinesWentMeanwhileMakesNoEmptyKotAndACourseFireHoldsTheRest) {
  auto starter = line("p-soup", "v", 1);
  starter.course = CourseType::STARTER;
  auto order =
      orders_->addOrder(withUnfired(newOrder("S1", OrderType::DINE_IN, now()), {starter, line("p-steak", "v", 1)}));
  std::function<void(bool)> first;
  std::function<void(bool)> second;
  auto all = generateAndPrintKot(*orders_, *serials_, order,
                                 [&](const std::string&, std::function<void(bool)> reply) { first = reply; });
  auto again = generateAndPrintKot(*orders_, *serials_, order,
                                   [&](const std::string&, std::function<void(bool)> reply) { second = reply; });
  first(true);
  ASSERT_TRUE(test::waitFor(all));
  second(true);
  ASSERT_TRUE(test::waitFor(again));
  EXPECT_EQ(again.result().outcome, FireAllResult::Outcome::nothingToFire);
  EXPECT_EQ(stored(order).kotList.size(), 1u);
  EXPECT_EQ(printed_.size(), 1u);

  orders_->updateOrder(withUnfired(stored(order), {starter, line("p-cake", "v", 1)}));
  std::vector<std::string> asked;
  auto course = generateAndPrintCourseKot(*orders_, *serials_, stored(order), std::nullopt,
                                          [&](const std::string& question, std::function<void(bool)> reply) {
                                            asked.push_back(question);
                                            reply(true);
                                          });
  ASSERT_TRUE(test::waitFor(course));
  ASSERT_EQ(course.result().outcome, FireAllResult::Outcome::fired);
  EXPECT_EQ(asked, std::vector<std::string>{"Do you went to fire Starter to kitchen? Main Course waits until fired."});
  const auto after = stored(order);
  ASSERT_EQ(after.kotList.size(), 2u);
  ASSERT_EQ(after.kotList[1].guestList[0].pds.size(), 1u);
  EXPECT_EQ(after.kotList[1].guestList[0].pds[0].productId, "p-soup");
  EXPECT_EQ(after.guestList[0].pds.size(), 1u) << "the cake waits";
  EXPECT_EQ(after.heldCourses, (std::vector<CourseType>{CourseType::MAIN_COURSE, CourseType::DESERT}));
  ASSERT_EQ(printed_.size(), 2u);
  EXPECT_EQ(printed_[1].kot, after.kotList[1]);
}

TEST_F(FireAllTest, AnAppOrderIsReportedInProcessWithItsId) {
  auto app = fixtures::readOrder(fixtures::kAppOrder).copyWith({.isPaid = false});
  app = orders_->addOrder(withUnfired(app, {line("p", "v", 1)}));
  std::vector<std::string> reported;
  for (bool agreed : {true, false}) {
    orders_->setAppOrderInProcessReporter([&reported, agreed](const std::string& id) {
      reported.push_back(id);
      return QtFuture::makeReadyFuture(agreed);
    });
    orders_->updateOrder(withUnfired(stored(app), {line("p", "v", 1)}));
    const auto result = fire(stored(app));
    EXPECT_EQ(result.outcome, FireAllResult::Outcome::fired);
    EXPECT_EQ(result.appOrderInProcess, agreed);
  }
  EXPECT_EQ(reported, (std::vector<std::string>{"app-1", "app-1"}));
  EXPECT_EQ(stored(app).kotList.size(), 2u);
}

}  // namespace
}  // namespace kelvora
