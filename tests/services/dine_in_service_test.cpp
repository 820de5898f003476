// Moving a party, joining two tables and handing guests and lines over, on a real record store: what
// the order list and the floor plan hold afterwards, what is refused, and what a full disk or a power
// cut in the middle of an action leaves behind.
#include "services/dine_in_service.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include "common/fault_vfs.h"
#include "common/harness.h"
#include "common/temp_dir.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"
#include "services/table_service.h"
#include "store/record_store.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

const TimePoint kNow = fromLocal({2026, 12, 15, 19, 30, 0});

ProductQty line(const std::string& name, double price, int64_t qty) {
  return ProductQty::create("p-" + name, "v-" + name, name, "", price, price, qty, true, 0, CourseType::MAIN_COURSE);
}

// A floor "Hall" of four tables; table 1 holds order S1 (a fired soup, Guest 1 with a fired pizza),
// table 2 order S2 (a fired burger as KOT 2, an unfired cola); tables 3 and 4 are free.
struct Floor {
  explicit Floor(test::TestTerminal& t) : t(t) {
    t.registry.runReadySteps();
    auto& orders = t.get<OrderService>();
    auto& serials = t.get<SerialNumberService>();
    a = PosOrderModel::createWithWholeTable(serials.generateBillNo(), OrderType::DINE_IN, kNow);
    a.guestList[0].firedPds = {line("Soup", 80, 1)};
    auto g1 = GuestModel::create("Guest 1", kNow);
    g1.firedPds = {line("Pizza", 200, 2)};
    a.guestList.push_back(g1);
    auto kot1 = KotModel::create("KOT 1", {}, a.guestList, kNow);
    kot1.guestList[0].pds = a.guestList[0].firedPds;
    kot1.guestList[1].pds = g1.firedPds;
    a.kotList = {kot1};
    a.kotTime = kNow;
    b = PosOrderModel::createWithWholeTable(serials.generateBillNo(), OrderType::DINE_IN, kNow);
    b.guestList[0].firedPds = {line("Burger", 150, 1)};
    auto kot2 = KotModel::create("KOT 2", {}, b.guestList, kNow + std::chrono::minutes(1));
    kot2.guestList[0].pds = b.guestList[0].firedPds;
    b.kotList = {kot2};
    b.kotTime = kot2.createdAt;
    b.guestList[0].pds = {line("Cola", 30, 1)};
    orders.addOrder(a);
    orders.addOrder(b);
    t.get<TableService>().addTableGroup("Hall", {TableModel{"t1", "1", a.localId}, TableModel{"t2", "2", b.localId},
                                                 TableModel{"t3", "3", {}}, TableModel{"t4", "4", {}}});
  }

  std::optional<std::string> tableOf(const std::string& orderId) {
    auto place = t.get<TableService>().tableByOrderId(orderId);
    if (!place) return std::nullopt;
    return place->table.name;
  }
  std::optional<std::string> linkOf(const std::string& tableId) {
    for (const auto& g : t.get<TableService>().tableGroups)
      for (const auto& table : g.tables)
        if (table.id == tableId) return table.orderId;
    return std::nullopt;
  }
  std::vector<std::string> openBills() {
    std::vector<std::string> out;
    for (const auto& o : t.get<OrderService>().orderList) out.push_back(o.countId);
    return out;
  }

  test::TestTerminal& t;
  PosOrderModel a, b;
};

std::vector<std::string> kotNames(const PosOrderModel& o) {
  std::vector<std::string> out;
  for (const auto& k : o.kotList) out.push_back(k.name);
  return out;
}

TEST(DineInActions, MovingAPartyMovesTheLinkAndFreesTheOldTable) {
  test::TestTerminal t;
  Floor f(t);
  auto& dineIn = t.get<DineInService>();
  const auto done = dineIn.moveOrder(f.a.localId, "t3");
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(done->message, "The order moved to Hall 3");
  EXPECT_EQ(f.tableOf(f.a.localId), "3");
  EXPECT_EQ(f.linkOf("t1"), std::nullopt);
  EXPECT_EQ(t.get<OrderService>().populate(f.a.localId), f.a);  // the order itself is as it was

  struct Refusal {
    const char* what;
    std::string order, table, text;
  };
  auto takeOut = t.get<OrderService>().addOrder(PosOrderModel::createWithWholeTable("S9", OrderType::TAKE_OUT, kNow));
  for (const auto& r : {Refusal{"taken table", f.a.localId, "t2", "Table 2 is not free"},
                        Refusal{"same table", f.a.localId, "t3", "The order is already at this table"},
                        Refusal{"take-out", takeOut.localId, "t4", "Only a dine-in order can move to another table"},
                        Refusal{"gone table", f.a.localId, "t9", "That table is no longer on the floor"},
                        Refusal{"gone order", "nobody", "t4", "This order is no longer open"}}) {
    const auto refused = dineIn.moveOrder(r.order, r.table);
    ASSERT_FALSE(refused) << r.what;
    EXPECT_EQ(refused.error(), r.text) << r.what;
  }
  EXPECT_EQ(f.tableOf(f.a.localId), "3");
  EXPECT_EQ(f.linkOf("t4"), std::nullopt);
}

TEST(DineInActions, CombiningRemovesTheOtherOrderFreesItsTableAndKeepsEveryNumber) {
  test::TestTerminal t;
  Floor f(t);
  const auto done = t.get<DineInService>().combineOrders(f.a.localId, f.b.localId);
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(done->message, "Hall 2 joined this table");
  EXPECT_EQ(f.openBills(), (std::vector<std::string>{"S1"}));
  EXPECT_FALSE(t.get<OrderService>().populate(f.b.localId));
  EXPECT_EQ(f.linkOf("t2"), std::nullopt);
  EXPECT_EQ(f.tableOf(f.a.localId), "1");
  const auto joined = t.get<OrderService>().populate(f.a.localId);
  ASSERT_TRUE(joined);
  EXPECT_EQ(kotNames(*joined), (std::vector<std::string>{"KOT 1", "KOT 2"}));
  ASSERT_EQ(joined->guestList.size(), 3u);
  EXPECT_EQ(joined->guestList[2].name, "Hall 2");
  EXPECT_EQ(joined->guestList[2].pds.size(), 1u);  // the cola is still to be fired
  // The next KOT and bill numbers follow on: nothing was issued again.
  EXPECT_EQ(t.get<OrderService>().storedKotCount(), 2);
  EXPECT_EQ(t.get<SerialNumberService>().generateBillNo(), "S3");

  // Stored: the file no longer names the other order anywhere, and holds its guest on this one.
  ASSERT_TRUE(t.store->flush());
  const auto file = RecordStore::dumpFile(t.store->file());
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->find(f.b.localId), std::string::npos);
  EXPECT_NE(file->find("Hall 2"), std::string::npos);
}

TEST(DineInActions, CombiningIsRefusedForPaidLockedAndTheSameOrder) {
  test::TestTerminal t;
  Floor f(t);
  auto& orders = t.get<OrderService>();
  auto& dineIn = t.get<DineInService>();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string into, from, text;
  };
  const Case cases[] = {
      {"same order", [] {}, f.a.localId, f.a.localId, "Choose another table to combine with"},
      {"other locked", [&] { orders.updateOrder(f.b.copyWith({.modify = false})); }, f.a.localId, f.b.localId,
       "Please unlock modify order and try again"},
      {"this paid", [&] { orders.updateOrder(f.a.copyWith({.isPaid = true})); }, f.a.localId, f.b.localId,
       "A paid order cannot be changed"},
  };
  for (const auto& c : cases) {
    orders.updateOrder(f.a);
    orders.updateOrder(f.b);
    c.arrange();
    const auto refused = dineIn.combineOrders(c.into, c.from);
    ASSERT_FALSE(refused) << c.what;
    EXPECT_EQ(refused.error(), c.text) << c.what;
    EXPECT_TRUE(orders.populate(f.b.localId)) << c.what;
    EXPECT_EQ(f.tableOf(f.b.localId), "2") << c.what;
  }
}

TEST(DineInActions, AGuestSplitOffToAFreeTableStartsANewOrderThere) {
  test::TestTerminal t;
  Floor f(t);
  const std::string guest = f.a.guestList[1].localId;
  const auto done = t.get<DineInService>().transferToTable(f.a.localId, "t4", TransferChoice{{guest}, {}});
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(done->message, "Transferred to Hall 4");
  EXPECT_EQ(f.openBills(), (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_EQ(f.linkOf("t4"), done->orderId);
  const auto there = t.get<OrderService>().populate(done->orderId);
  ASSERT_TRUE(there);
  ASSERT_EQ(there->guestList.size(), 2u);
  EXPECT_EQ(there->guestList[1].localId, guest);
  EXPECT_EQ(kotNames(*there), (std::vector<std::string>{"KOT 1"}));  // the pizza keeps its ticket
  const auto left = t.get<OrderService>().populate(f.a.localId);
  ASSERT_EQ(left->guestList.size(), 1u);
  EXPECT_EQ(kotNames(*left), (std::vector<std::string>{"KOT 1"}));

  // A refusal issues no bill number and changes nothing.
  const auto refused = t.get<DineInService>().transferToTable(f.a.localId, "t3", TransferChoice{});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Choose the guests or lines to transfer");
  EXPECT_EQ(t.get<SerialNumberService>().generateBillNo(), "S4");
  const auto taken = t.get<DineInService>().transferToTable(f.a.localId, "t2", TransferChoice{{}, {}});
  EXPECT_EQ(taken.error(), "Table 2 is not free");
}

TEST(DineInActions, LinesHandedToAnotherOrderLeaveThisOne) {
  test::TestTerminal t;
  Floor f(t);
  const auto& pizza = f.a.guestList[1].firedPds[0];
  const auto done = t.get<DineInService>().transferToOrder(f.a.localId, f.b.localId,
                                                           TransferChoice{{}, {{f.a.guestList[1].localId, pizza.id}}});
  ASSERT_TRUE(done) << done.error();
  const auto into = t.get<OrderService>().populate(f.b.localId);
  EXPECT_EQ(kotNames(*into), (std::vector<std::string>{"KOT 1", "KOT 2"}));
  EXPECT_EQ(into->guestList[0].firedPds.size(), 2u);
  EXPECT_TRUE(t.get<OrderService>().populate(f.a.localId)->guestList[1].firedPds.empty());

  auto& orders = t.get<OrderService>();
  orders.updateOrder(orders.populate(f.b.localId)->copyWith({.modify = false}));
  const auto locked = t.get<DineInService>().transferToOrder(f.a.localId, f.b.localId,
                                                             TransferChoice{{}, {{f.a.guestList[0].localId, "x"}}});
  EXPECT_EQ(locked.error(), "Please unlock modify order and try again");
}

// A full disk: the action is kept in memory and says it is not saved; the file keeps the state before it
// until there is room, and then the state after it, never a mix.
TEST(DineInActions, ACombineOnAFullDiskIsToldAndStoredWholeOnceThereIsRoom) {
  QLoggingCategory::setFilterRules(QStringLiteral("kelvora.store.warning=false"));
  test::TempDir dir;
  const auto file = dir.path() / "records.db";
  std::string intoId, fromId;
  {
    // The store's own retry waits, so that the file can be read while the disk is still full.
    RecordStoreOptions slowRetry;
    slowRetry.firstRetry = std::chrono::hours(1);
    test::TestTerminal t(test::TerminalOptions{.folder = dir.path(), .storeOptions = slowRetry});
    Floor f(t);
    intoId = f.a.localId;
    fromId = f.b.localId;
    // Large enough that the combined order needs new pages before the other one's are freed.
    auto big = f.b;
    big.guestList[0].kotNotes.notes = std::string(20'000, 'n');
    t.get<OrderService>().updateOrder(big);
    ASSERT_TRUE(t.store->flush());
    ASSERT_EQ(t.store->file(), file);
    // A disk as full as the file is now, and then one with room.
    auto full = [](SqliteDb& db) {
      auto q = db.prepare("PRAGMA page_count");
      ASSERT_EQ(q.step(), SQLITE_ROW);
      ASSERT_TRUE(db.exec("PRAGMA max_page_count = " + std::to_string(q.int64(0))));
    };
    auto room = [](SqliteDb& db) { ASSERT_TRUE(db.exec("PRAGMA max_page_count = 1073741823")); };
    t.store->configureWriter(full);
    const auto done = t.get<DineInService>().combineOrders(intoId, fromId);
    ASSERT_TRUE(done) << done.error();
    EXPECT_TRUE(test::waitUntil([&] { return !t.store->health.get().saving; }));  // the shell shows it
    EXPECT_FALSE(t.get<OrderService>().populate(fromId));                         // memory holds the change
    // The file still holds the two tables as they were.
    const auto before = RecordStore::dumpFile(file);
    ASSERT_TRUE(before) << before.error();
    EXPECT_NE(before->find(fromId), std::string::npos);
    EXPECT_EQ(before->find("Hall 2"), std::string::npos);
    // Room again: the whole change is stored.
    t.store->configureWriter(room);
    EXPECT_TRUE(t.store->flush());
    const auto after = RecordStore::dumpFile(file);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(after->find(fromId), std::string::npos);
    EXPECT_NE(after->find("Hall 2"), std::string::npos);
  }
  test::TestTerminal t(test::TerminalOptions{.folder = dir.path()});
  t.registry.runReadySteps();
  EXPECT_FALSE(t.get<OrderService>().populate(fromId));
  EXPECT_FALSE(t.get<TableService>().tableByOrderId(fromId));
  EXPECT_EQ(t.get<OrderService>().populate(intoId)->guestList.size(), 3u);
}

// The power goes at every moment of a combine and of a transfer to a free table: the terminal finds the
// action either not begun or whole (its writes reach the disk together), never a guest lost or on two
// orders, never a table linked to an order that is not stored.
TEST(DineInActions, APowerCutDuringAnActionLosesNoGuest) {
  QLoggingCategory::setFilterRules(QStringLiteral("kelvora.store.warning=false"));
  test::FaultVfs vfs;
  int before = 0, after = 0;
  for (const bool transfer : {false, true}) {
    for (long cutAt = 1; cutAt <= 40; cutAt += 3) {
      SCOPED_TRACE((transfer ? "transfer, cut at " : "combine, cut at ") + std::to_string(cutAt));
      test::TempDir dir;
      std::string aId, bId, guestId;
      std::vector<std::string> bGuests;
      vfs.powerOn();
      {
        test::TestTerminal t(test::TerminalOptions{.folder = dir.path()});
        Floor f(t);
        aId = f.a.localId;
        bId = f.b.localId;
        guestId = f.a.guestList[1].localId;
        for (const auto& g : f.b.guestList) bGuests.push_back(g.localId);
        ASSERT_TRUE(t.store->flush());
        vfs.cutAfter(cutAt);
        const bool acted =
            transfer ? t.get<DineInService>().transferToTable(aId, "t3", TransferChoice{{guestId}, {}}).has_value()
                     : t.get<DineInService>().combineOrders(aId, bId).has_value();
        ASSERT_TRUE(acted);
        t.store->flush();
        vfs.cut();
      }
      vfs.powerOn();
      test::TestTerminal t(test::TerminalOptions{.folder = dir.path()});
      t.registry.runReadySteps();
      auto& orders = t.get<OrderService>();
      auto& tables = t.get<TableService>();
      auto holds = [](const std::optional<PosOrderModel>& o, const std::string& guest) {
        return o && std::ranges::any_of(o->guestList, [&](const GuestModel& g) { return g.localId == guest; });
      };
      const auto a = orders.populate(aId);
      ASSERT_TRUE(a);
      EXPECT_EQ(tables.tableByOrderId(aId)->table.id, "t1");
      if (!transfer) {
        const auto b = orders.populate(bId);
        // B's whole table joined A as a named guest, or B is still there at its table.
        for (const auto& g : bGuests) EXPECT_NE(holds(a, g), holds(b, g)) << g;
        EXPECT_EQ(a->guestList.size(), b ? 2u : 3u);
        EXPECT_EQ(tables.tableGroups[0].tables[1].orderId, b ? std::optional<std::string>(bId) : std::nullopt);
        (b ? before : after)++;
      } else {
        const auto link = tables.tableGroups[0].tables[2].orderId;
        const auto there = link ? orders.populate(*link) : std::nullopt;
        EXPECT_NE(holds(a, guestId), holds(there, guestId));
        EXPECT_EQ(link.has_value(), there.has_value());  // no link to an order that is not stored
        (holds(a, guestId) ? before : after)++;
      }
    }
  }
  // The cuts fell both before and after the action's writes reached the disk.
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
}

}  // namespace
}  // namespace kelvora
