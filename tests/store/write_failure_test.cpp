// Writes that cannot reach the disk: a busy file, a full disk, a file that no longer mirrors memory.
// Nothing acknowledged may be lost, and no failure may pass for a completed write.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "common/test_store.h"
#include "common/wait.h"
#include "store/record_store.h"
#include "store/sqlite_db.h"
#include "store/stored_value.h"
#include "store_test_records.h"

namespace kelvora {
namespace {

using test::NamedRecord;
using test::rec;
using test::TempDir;

// Short waits, so that a busy file fails at once and retries come quickly.
constexpr RecordStoreOptions kQuickOptions{std::chrono::milliseconds(20), std::chrono::milliseconds(5),
                                           std::chrono::milliseconds(40)};

// The failure a write's completion future carries, or nothing when the write reached the disk.
std::optional<std::string> failureOf(QFuture<void> future) {
  try {
    future.waitForFinished();
    return std::nullopt;
  } catch (const StoreWriteError& e) {
    return std::string(e.what());
  }
}

struct WriteFailures : ::testing::Test, test::TestStore {
  WriteFailures() : TestStore(kQuickOptions) {}

  // A second connection, as another program holding the file's write lock.
  SqliteDb lockedByAnotherConnection() {
    auto db = SqliteDb::open(store->file().string());
    EXPECT_TRUE(db);
    EXPECT_TRUE(db->exec("BEGIN IMMEDIATE")) << db->lastError();
    return std::move(*db);
  }
  std::vector<NamedRecord> storedOrders() {
    ObservableList<NamedRecord> orders;
    StoredList<NamedRecord> key(*store, "ORDER_LIST", orders);
    EXPECT_TRUE(key.load());
    return orders.items();
  }
};

TEST_F(WriteFailures, ChangesMadeWhileTheFileIsBusyAreAllStoredOnceItIsFree) {
  ObservableList<NamedRecord> orders;
  {
    StoredList<NamedRecord> key(*store, "ORDER_LIST", orders);
    ASSERT_TRUE(key.load());
    ASSERT_TRUE(store->flush());

    SqliteDb other = lockedByAnotherConnection();
    orders.add(rec("A"));
    EXPECT_FALSE(store->flush());  // the batch cannot begin: nothing may count as saved
    const StoreHealth failing = store->health.get();
    EXPECT_FALSE(failing.saving);
    EXPECT_NE(failing.message.find(dir.path().string()), std::string::npos) << failing.message;
    EXPECT_NE(failing.message.find("locked"), std::string::npos) << failing.message;

    orders.replaceAt(0, NamedRecord{"A", "paid"});
    orders.add(rec("B"));
    EXPECT_FALSE(store->flush());

    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->health.get().saving);
    EXPECT_TRUE(store->health.get().message.empty());

    // The rewritten list keeps its element ids: later per-element writes still find their rows.
    orders.replaceAt(1, NamedRecord{"B", "paid"});
    EXPECT_TRUE(store->flush());
  }
  restart();
  EXPECT_EQ(storedOrders(), (std::vector<NamedRecord>{{"A", "paid"}, {"B", "paid"}}));
}

TEST_F(WriteFailures, TheFutureReportsTheFailureAndTheStoreRetriesByItself) {
  store->write("SHIFT", "null");
  ASSERT_TRUE(store->flush());
  std::vector<bool> told;
  auto sub = store->health.subscribe([&](const StoreHealth& h) { told.push_back(h.saving); });
  SqliteDb other = lockedByAnotherConnection();
  const auto failure = failureOf(store->write("SHIFT", R"({"id":"s1"})"));
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find("locked"), std::string::npos) << *failure;
  EXPECT_EQ(store->read("SHIFT"), R"({"id":"s1"})");  // memory keeps the change
  ASSERT_TRUE(test::waitUntil([&] { return !store->health.get().saving; }));

  ASSERT_TRUE(other.exec("COMMIT"));
  // No flush: the writer's own retry stores the change and reports that saving works again.
  ASSERT_TRUE(test::waitUntil([&] { return store->health.get().saving; }));
  ASSERT_FALSE(told.empty());
  EXPECT_FALSE(told.front());
  EXPECT_TRUE(told.back());
  store.reset();
  open();
  EXPECT_EQ(store->read("SHIFT"), R"({"id":"s1"})");
}

TEST_F(WriteFailures, AnOrderWrittenOnAFullDiskSurvivesOnceThereIsRoomAgain) {
  ObservableList<NamedRecord> orders;
  {
    StoredList<NamedRecord> key(*store, "ORDER_LIST", orders);
    ASSERT_TRUE(key.load());
    orders.add(rec("before"));
    ASSERT_TRUE(store->flush());
    // The file may not grow any more: a full disk for this connection.
    store->configureWriter([](SqliteDb& db) {
      auto q = db.prepare("PRAGMA page_count");
      ASSERT_EQ(q.step(), SQLITE_ROW);
      ASSERT_TRUE(db.exec("PRAGMA max_page_count = " + std::to_string(q.int64(0))));
    });
    orders.add(NamedRecord{"A", std::string(200'000, 'a')});
    EXPECT_FALSE(store->flush());
    EXPECT_NE(store->health.get().message.find("full"), std::string::npos) << store->health.get().message;
    orders.replaceAt(1, NamedRecord{"A", "paid " + std::string(200'000, 'a')});
    EXPECT_FALSE(store->flush());

    store->configureWriter([](SqliteDb& db) { ASSERT_TRUE(db.exec("PRAGMA max_page_count = 1073741823")); });
    EXPECT_TRUE(store->flush());
  }
  restart();
  const auto stored = storedOrders();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], rec("before"));
  EXPECT_EQ(stored[1].id, "A");
  EXPECT_TRUE(stored[1].name.starts_with("paid ")) << stored[1].name.substr(0, 20);
}

TEST_F(WriteFailures, AnElementUpdateThatChangesNoRowFailsAndTheListIsRewrittenWhole) {
  store->writeList("ORDER_LIST", {R"({"id":"A","name":"a"})", R"({"id":"B","name":"b"})"});
  ASSERT_TRUE(store->flush());
  {
    // The file lost A's row behind the store's back: memory and disk no longer agree.
    auto db = SqliteDb::open(store->file().string());
    ASSERT_TRUE(db->exec("DELETE FROM record_element WHERE key = 'ORDER_LIST' AND value LIKE '%\"A\"%'"));
  }
  const auto failure = failureOf(*store->replaceElement("ORDER_LIST", 0, R"({"id":"A","name":"paid"})"));
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find("ORDER_LIST"), std::string::npos) << *failure;
  EXPECT_TRUE(store->flush());  // the retry writes the key whole from memory
  restart();
  EXPECT_EQ(store->read("ORDER_LIST"), R"([{"id":"A","name":"paid"},{"id":"B","name":"b"}])");
}

TEST_F(WriteFailures, AnEraseThatFailsIsDoneAgainBeforeTheKeysWrittenAfterIt) {
  store->write("CLIENT", R"({"id":"c"})");
  store->writeList("ORDER_LIST", {"1", "2"});
  ASSERT_TRUE(store->flush());
  SqliteDb other = lockedByAnotherConnection();
  store->erase();
  EXPECT_FALSE(store->flush());
  store->write("SHIFT", "null");
  ASSERT_TRUE(other.exec("COMMIT"));
  EXPECT_TRUE(store->flush());
  restart();
  EXPECT_EQ(store->keys(), std::vector<std::string>{"SHIFT"});
}

TEST_F(WriteFailures, AValueKeptAsideWhileTheFileIsBusyStillReachesTheRecoveryTable) {
  store->write("CLIENT", "[1]");
  ASSERT_TRUE(store->flush());
  restart();
  SqliteDb other = lockedByAnotherConnection();
  Observable<std::shared_ptr<const NamedRecord>> client;
  StoredRecord<NamedRecord> key(*store, "CLIENT", client, WhenAbsent::WriteNull);
  EXPECT_FALSE(key.load());
  client.set(std::make_shared<const NamedRecord>(rec("new")));
  EXPECT_FALSE(store->flush());
  ASSERT_TRUE(other.exec("COMMIT"));
  EXPECT_TRUE(store->flush());
  auto db = SqliteDb::open(store->file().string());
  auto q = db->prepare("SELECT value FROM recovery WHERE key = 'CLIENT'");
  ASSERT_EQ(q.step(), SQLITE_ROW);
  EXPECT_EQ(q.text(0), "[1]");
  restart();
  EXPECT_EQ(store->read("CLIENT"), R"({"id":"new","name":"name new"})");
}

}  // namespace
}  // namespace kelvora
