// The floor plan: its storage under "TABLE_GROUP_LIST", the group and table operations, and the index of
// tables by order that tickets, bills and the floor read.
#include <gtest/gtest.h>

#include "services/service_env_fixture.h"
#include "services/table_service.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

// Collects a group's table names in their stored order, so the checks compare the order as well as
// the membership.
std::vector<std::string> names(const TableGroupModel& g) {
  std::vector<std::string> out;
  for (const auto& t : g.tables) out.push_back(t.name);
  return out;
}

// On a first start with nothing stored, onReady writes "[]" under TABLE_GROUP_LIST rather than
// leaving the key absent.
TEST(TableService, FirstStartStoresAnEmptyFloor) {
  test::ServiceEnvFixture f;
  TableService tables(f.env());
  tables.onReady();
  EXPECT_TRUE(tables.tableGroups.empty());
  EXPECT_EQ(f.store().read("TABLE_GROUP_LIST"), "[]");
}

TEST(TableService, ChangesAreStoredAndReadBackAfterARestart) {
  test::ServiceEnvFixture f;
  std::string orderSeated;
  {
    TableService tables(f.env());
    tables.onReady();
    const auto hall = tables.addTableGroup("Hall", {TableModel::create("1"), TableModel::create("2")});
    // A new group gets a generated id of 36 characters and no dbId.
    EXPECT_EQ(hall.id.size(), 36u);
    EXPECT_FALSE(hall.dbId);
    tables.addTable(TableModel::create("3"), hall.id);
    tables.addTable(TableModel::create("x"), "no-such-group");  // changes nothing
    // Index 1 is table "2", because addTableGroup keeps the tables in the order they were given;
    // copyWith then seats order-7 at it.
    auto two = tables.tableGroups[0].tables[1];
    orderSeated = "order-7";
    tables.updateTable(two.copyWith(orderSeated));
  }
  // After reopenStore a fresh service starts, so what follows is read from the stored floor, not
  // from the first service's memory.
  f.reopenStore();
  TableService tables(f.env());
  tables.onReady();
  ASSERT_EQ(tables.tableGroups.size(), 1u);
  EXPECT_EQ(names(tables.tableGroups[0]), (std::vector<std::string>{"1", "2", "3"}));
  const auto place = tables.tableByOrderId(orderSeated);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->group.name, "Hall");
  EXPECT_EQ(place->table.name, "2");
}

TEST(TableService, TheIndexByOrderFollowsEveryChange) {
  test::ServiceEnvFixture f;
  TableService tables(f.env());
  tables.onReady();
  // TableModel{id, name, orderId}, where an empty orderId marks a free table.
  const auto hall = tables.addTableGroup("Hall", {TableModel{"t1", "1", "o1"}, TableModel{"t2", "2", {}}});
  tables.addTableGroup("Terrace", {TableModel{"t3", "1", "o3"}});
  EXPECT_EQ(tables.tableByOrderId("o3")->group.name, "Terrace");
  EXPECT_FALSE(tables.tableByOrderId(""));  // no order id matches no table
  EXPECT_FALSE(tables.tableByOrderId("o2"));
  // The update is matched to t2 by id, and the index by order picks up o2 at once.
  tables.updateTable(TableModel{"t2", "2", "o2"});
  EXPECT_EQ(tables.tableByOrderId("o2")->table.id, "t2");
  tables.updateTable(TableModel{"t1", "1", {}});  // freed
  EXPECT_FALSE(tables.tableByOrderId("o1"));
  // Removing Terrace's only table leaves the group itself in place, with no tables.
  tables.removeTable("t3");
  EXPECT_FALSE(tables.tableByOrderId("o3"));
  EXPECT_TRUE(tables.tableGroups[1].tables.empty());
  // The first table in floor order wins when two name the same order.
  tables.addTable(TableModel{"t4", "9", "o2"}, hall.id);
  EXPECT_EQ(tables.tableByOrderId("o2")->table.id, "t2");
  // positionOfOrder gives the table's index within its group: Hall holds t1, t2, t4, so t2 is at
  // 1.
  EXPECT_EQ(tables.positionOfOrder("o2")->table, 1u);
}

TEST(TableService, RemovingATableKeepsTheOthersInOrder) {
  test::ServiceEnvFixture f;
  TableService tables(f.env());
  tables.onReady();
  tables.addTableGroup("Hall", {TableModel{"a", "1", {}}, TableModel{"b", "2", {}}, TableModel{"c", "3", {}}});
  // Hall becomes "1", "3", and the unknown id "zzz" on the next line leaves it unchanged.
  tables.removeTable("b");
  tables.removeTable("zzz");
  EXPECT_EQ(names(tables.tableGroups[0]), (std::vector<std::string>{"1", "3"}));
}

TEST(TableService, AStoredFloorInTheOldShapeIsReadAndAnUnreadableOneIsKeptAside) {
  test::ServiceEnvFixture f;
  // In the old shape the first group carries a dbId, and the second has no id and no dbId at all.
  f.store().write("TABLE_GROUP_LIST",
                  R"([{"dbId":"d1","id":"g1","name":"Hall","tables":[{"id":"t1","name":"1","orderId":"o1"}]},)"
                  R"({"name":"Patio","tables":[]}])");
  {
    TableService tables(f.env());
    tables.onReady();
    ASSERT_EQ(tables.tableGroups.size(), 2u);
    EXPECT_EQ(tables.tableGroups[0].dbId, "d1");
    EXPECT_EQ(tables.tableByOrderId("o1")->table.id, "t1");
    EXPECT_EQ(tables.tableGroups[1].id.size(), 36u);  // given an id until the next change stores it
  }
  // Without "name" the group cannot be read, so the service stays unloaded and empty, leaves the
  // stored text as it was, and records a problem whose reason mentions "name".
  const std::string broken = R"([{"id":"g1","tables":[]}])";
  f.store().write("TABLE_GROUP_LIST", broken);
  TableService tables(f.env());
  tables.onReady();
  EXPECT_FALSE(tables.loaded());
  EXPECT_TRUE(tables.tableGroups.empty());
  EXPECT_EQ(f.store().read("TABLE_GROUP_LIST"), broken);
  ASSERT_FALSE(f.store().problems().empty());
  EXPECT_NE(f.store().problems().back().reason.find("name"), std::string::npos);
}

TEST(TableService, ATableLinkedOnAFullDiskIsStoredOnceThereIsRoomAgain) {
  test::ServiceEnvFixture f;
  {
    TableService tables(f.env());
    tables.onReady();
    tables.addTableGroup("Hall", {TableModel{"t1", "1", {}}});
    ASSERT_TRUE(f.store().flush());
    // Capping max_page_count at the current page_count makes any write that needs a new page fail,
    // as a full disk would.
    f.store().configureWriter([](SqliteDb& db) {
      auto q = db.prepare("PRAGMA page_count");
      ASSERT_EQ(q.step(), SQLITE_ROW);
      ASSERT_TRUE(db.exec("PRAGMA max_page_count = " + std::to_string(q.int64(0))));
    });
    // A 300,000-character name needs new pages, so this write and the table link after it cannot
    // reach the file.
    tables.addTableGroup(std::string(300'000, 'g'), {});
    tables.updateTable(TableModel{"t1", "1", "order-1"});
    EXPECT_FALSE(f.store().flush());
    EXPECT_FALSE(f.store().health.get().saving);  // the terminal says so (the shell shows it)
    // The failed flush does not undo the link in memory.
    EXPECT_EQ(tables.tableByOrderId("order-1")->table.id, "t1");
    // Raising the cap lets the pending writes go through, and after the restart both groups and
    // the link are there.
    f.store().configureWriter([](SqliteDb& db) { ASSERT_TRUE(db.exec("PRAGMA max_page_count = 1073741823")); });
    EXPECT_TRUE(f.store().flush());
  }
  f.reopenStore();
  TableService tables(f.env());
  tables.onReady();
  ASSERT_EQ(tables.tableGroups.size(), 2u);
  EXPECT_EQ(tables.tableByOrderId("order-1")->group.name, "Hall");
}

}  // namespace
}  // namespace kelvora
