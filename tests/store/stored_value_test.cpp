/*
 * Tests the bindings that keep observable values in memory and keys of a RecordStore in step.
 * StoredRecord holds one record or null, StoredList holds an ordered list, and StoredTextMap holds
 * a map of texts. Each test builds a binding and calls load, which fills the observable from the
 * store; when the key is absent, load may write an initial value. After that, changes made to the
 * observable are written through the store. The fixture's store and restart let a test check what
 * a freshly opened store reads. A parameterized suite feeds unreadable stored texts and checks
 * that load fails, memory stays empty, a problem is recorded and the original text lands in the
 * recovery table.
 */
#include "store/stored_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/hidden_lists.h"
#include "common/test_store.h"
#include "store/sqlite_db.h"
#include "store_test_records.h"

namespace kelvora {
namespace {

using test::NamedRecord;
using test::rec;
using test::TempDir;
using Ptr = std::shared_ptr<const NamedRecord>;

// The fixture adds TestStore to gtest's Test, which gives each test the store member and the
// restart call used throughout.
struct Fixture : ::testing::Test, test::TestStore {};

using StoredValues = Fixture;

TEST_F(StoredValues, FirstStartWritesTheInitialValuesOfEachKind) {
  Observable<Ptr> client, shift;
  // counters starts holding a record, which WriteInitial stores when SERIAL_NO is absent.
  Observable<Ptr> counters{std::make_shared<const NamedRecord>(NamedRecord{"0", "zero"})};
  ObservableList<NamedRecord> orders;
  ObservableList<std::string> providers;
  ObservableMap<std::string, std::string> ticketMap;
  // The three WhenAbsent modes behave differently for an absent key. WriteNull stores "null",
  // WriteNothing leaves the key absent, and WriteInitial stores the observable's current value.
  StoredRecord<NamedRecord> clientKey(*store, "CLIENT", client, WhenAbsent::WriteNull);
  StoredRecord<NamedRecord> shiftKey(*store, "SHIFT", shift, WhenAbsent::WriteNothing);
  StoredRecord<NamedRecord> serialKey(*store, "SERIAL_NO", counters, WhenAbsent::WriteInitial);
  // Absent lists and maps are written as "[]" and "{}" on first load.
  StoredList<NamedRecord> orderKey(*store, "ORDER_LIST", orders);
  StoredList<std::string> providerKey(*store, "PROVIDER_NAMES", providers);
  StoredTextMap mapKey(*store, "TICKET_AND_PRODUCT_MAP", ticketMap);
  // All six loads run before any result is checked, so one failure does not skip the others.
  for (bool ok :
       {clientKey.load(), shiftKey.load(), serialKey.load(), orderKey.load(), providerKey.load(), mapKey.load()})
    EXPECT_TRUE(ok);

  EXPECT_EQ(store->read("CLIENT"), "null");
  EXPECT_FALSE(store->contains("SHIFT"));
  EXPECT_EQ(store->read("SERIAL_NO"), R"({"id":"0","name":"zero"})");
  EXPECT_EQ(store->read("ORDER_LIST"), "[]");
  EXPECT_EQ(store->read("PROVIDER_NAMES"), "[]");
  EXPECT_EQ(store->read("TICKET_AND_PRODUCT_MAP"), "{}");
  EXPECT_EQ(client.get(), nullptr);

  // The subscription of a key that had no value is made too: a shift started later is stored.
  shift.set(std::make_shared<const NamedRecord>(rec("s1")));
  EXPECT_EQ(store->read("SHIFT"), R"({"id":"s1","name":"name s1"})");
  // Setting null stores "null" rather than removing the key. After the restart the key is present,
  // and load gives nullptr.
  shift.set(nullptr);
  EXPECT_EQ(store->read("SHIFT"), "null");
  restart();
  Observable<Ptr> shift2;
  StoredRecord<NamedRecord> shiftKey2(*store, "SHIFT", shift2, WhenAbsent::WriteNothing);
  EXPECT_TRUE(shiftKey2.load());
  EXPECT_EQ(shift2.get(), nullptr);
}

TEST_F(StoredValues, LoadingNeverWritesBackAndIdentityDecidesWrites) {
  store->write("REGISTER", R"({"id":"r1","name":"Till 1"})");
  store->writeList("ORDER_LIST", {R"({"id":"1","name":"a"})", R"({"id":"2","name":"b"})"});
  restart();
  Observable<Ptr> reg;
  ObservableList<NamedRecord> orders;
  StoredRecord<NamedRecord> regKey(*store, "REGISTER", reg, WhenAbsent::WriteNull);
  StoredList<NamedRecord> orderKey(*store, "ORDER_LIST", orders);
  ASSERT_TRUE(regKey.load());
  ASSERT_TRUE(orderKey.load());
  // Loading values that already exist writes nothing: the count is still zero.
  EXPECT_EQ(store->writeCount(), 0u);
  ASSERT_NE(reg.get(), nullptr);
  EXPECT_EQ(reg.get()->name, "Till 1");
  ASSERT_EQ(orders.size(), 2u);

  auto other = std::make_shared<const NamedRecord>(rec("r2"));
  reg.set(other);
  reg.set(other);  // the same object: no second write
  EXPECT_EQ(store->writeCount(), 1u);
  reg.set(std::make_shared<const NamedRecord>(rec("r2")));  // a new object with equal content writes again
  EXPECT_EQ(store->writeCount(), 2u);
  // The first null differs from the current r2 object, so it writes and takes the count from 2 to
  // 3. The second null equals the current value and writes nothing.
  reg.set(nullptr);
  reg.set(nullptr);
  EXPECT_EQ(store->writeCount(), 3u);
  EXPECT_EQ(store->read("REGISTER"), "null");
}

TEST_F(StoredValues, ListChangesArePersistedPerElementAndSurviveARestart) {
  ObservableList<NamedRecord> orders;
  {
    StoredList<NamedRecord> key(*store, "ORDER_LIST", orders);
    ASSERT_TRUE(key.load());
    // Trace: the two adds give [1,2]. insert at 0 gives [0,1,2], replaceAt 2 gives [0,1,2 paid],
    // and removeAt 1 gives [0,2 paid].
    orders.add(rec("1"));
    orders.add(rec("2"));
    orders.insert(0, rec("0"));
    orders.replaceAt(2, NamedRecord{"2", "paid"});
    orders.removeAt(1);
    EXPECT_EQ(store->read("ORDER_LIST"), R"([{"id":"0","name":"name 0"},{"id":"2","name":"paid"}])");
    orders.removeAt(1);
    orders.removeAt(0);
    EXPECT_EQ(store->read("ORDER_LIST"), "[]");  // the last removal stores an empty list, not an absent key
    // assign replaces the whole list. After the restart, its two elements are what load gives
    // back.
    orders.assign({rec("7"), rec("8")});
    orders.refresh();
  }
  restart();
  ObservableList<NamedRecord> again;
  StoredList<NamedRecord> key(*store, "ORDER_LIST", again);
  ASSERT_TRUE(key.load());
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].id, "8");
}

// A list the file cannot give at its load is not copied aside empty, and a change later in the run,
// once the file gives it again, does not overwrite it: it is all there at the next start.
TEST_F(StoredValues, AListTheFileCannotGiveAtItsLoadIsLeftAsStored) {
  store->writeList("TABLE_GROUP_LIST", {R"({"id":"1","name":"a"})", R"({"id":"2","name":"b"})"});
  restart();
  test::HiddenLists hidden(store->file());
  ASSERT_TRUE(hidden.hidden()) << hidden.error();
  {
    ObservableList<NamedRecord> groups;
    StoredList<NamedRecord> key(*store, "TABLE_GROUP_LIST", groups);
    // While HiddenLists is in effect, load returns false and memory stays empty. The key is not
    // moved to the recovery side; one problem is recorded for it.
    EXPECT_FALSE(key.load());
    EXPECT_TRUE(groups.empty());
    EXPECT_FALSE(store->isKeptAside("TABLE_GROUP_LIST"));
    ASSERT_EQ(store->problems().size(), 1u);
    EXPECT_EQ(store->problems()[0].key, "TABLE_GROUP_LIST");
    ASSERT_TRUE(hidden.giveBack()) << hidden.error();
    groups.add(rec("3"));
    EXPECT_TRUE(store->flush());
  }
  restart();
  ObservableList<NamedRecord> again;
  StoredList<NamedRecord> key(*store, "TABLE_GROUP_LIST", again);
  ASSERT_TRUE(key.load());
  // The add made after giveBack did not reach the file: the two stored elements load unchanged,
  // the second still named "b".
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].name, "b");
}

// A number JSON cannot carry would be stored as a text the reader refuses at every later start;
// the last good value stays stored instead, and the next writable change is stored as usual.
TEST_F(StoredValues, ARecordHoldingANonFiniteNumberIsNeverStored) {
  const double inf = std::numeric_limits<double>::infinity();
  ObservableList<test::PricedRecord> orders;
  std::shared_ptr<const test::PricedRecord> none;
  Observable<std::shared_ptr<const test::PricedRecord>> shift(none);
  {
    StoredList<test::PricedRecord> list(*store, "ORDER_LIST", orders);
    StoredRecord<test::PricedRecord> single(*store, "SHIFT", shift, WhenAbsent::WriteNothing);
    ASSERT_TRUE(list.load());
    ASSERT_TRUE(single.load());
    // Trace of memory: [a 1.5], then [a 1.5, b inf], then [a NaN, b inf]. The store keeps [a 1.5]
    // throughout, and SHIFT is never written.
    orders.add({"a", 1.5});
    orders.add({"b", inf});                    // refused insert
    orders.replaceAt(0, {"a", std::nan("")});  // refused replacement
    shift.set(std::make_shared<const test::PricedRecord>(test::PricedRecord{"s", -inf}));
    EXPECT_EQ(store->read("ORDER_LIST"), R"([{"id":"a","price":1.5}])");
    EXPECT_FALSE(store->contains("SHIFT"));
    // Removing b still leaves a holding NaN, so memory stays unwritable. Only the replacement with
    // 2.0 makes every element finite.
    orders.removeAt(1);
    orders.replaceAt(0, {"a", 2.0});  // writable again: the whole list is stored
  }
  restart();
  ObservableList<test::PricedRecord> again;
  StoredList<test::PricedRecord> list(*store, "ORDER_LIST", again);
  ASSERT_TRUE(list.load());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].price, 2.0);
  // The list was never stored with a bad number, so no later start has to set it aside.
  EXPECT_FALSE(store->isKeptAside("ORDER_LIST"));
}

TEST_F(StoredValues, AnEmptyStoredListLoadsTheDefaultWithoutWritingIt) {
  ObservableList<NamedRecord> groups;
  StoredList<NamedRecord> key(*store, "TICKET_GROUP_LIST", groups);
  // The default fills memory only when the stored list is empty. The stored key stays "[]" until
  // memory changes.
  key.setDefaultWhenEmpty([] { return std::vector<NamedRecord>{{"main", "Main Kitchen"}}; });
  ASSERT_TRUE(key.load());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(store->read("TICKET_GROUP_LIST"), "[]");
  // The first change writes the whole list from memory, so the default element is stored along
  // with the new one.
  groups.add(rec("bar"));
  EXPECT_EQ(store->read("TICKET_GROUP_LIST"),
            R"([{"id":"main","name":"Main Kitchen"},{"id":"bar","name":"name bar"}])");
}

TEST_F(StoredValues, AfterEraseTheNextChangeWritesTheWholeKey) {
  ObservableList<NamedRecord> orders;
  Observable<Ptr> client;
  StoredList<NamedRecord> key(*store, "ORDER_LIST", orders);
  StoredRecord<NamedRecord> clientKey(*store, "CLIENT", client, WhenAbsent::WriteNull);
  ASSERT_TRUE(key.load());
  ASSERT_TRUE(clientKey.load());
  orders.add(rec("1"));
  client.set(std::make_shared<const NamedRecord>(rec("c")));
  store->erase();
  EXPECT_EQ(orders.size(), 1u);  // memory keeps its values
  EXPECT_NE(client.get(), nullptr);
  // The erase removed the stored list, so this replace writes the whole list from memory rather
  // than one element.
  orders.replaceAt(0, rec("1b"));
  EXPECT_EQ(store->read("ORDER_LIST"), R"([{"id":"1b","name":"name 1b"}])");
  restart();
  // The client changed only before the erase and not after it, so only ORDER_LIST is stored once
  // the store reopens.
  EXPECT_EQ(store->keys(), std::vector<std::string>{"ORDER_LIST"});
}

// Each case holds a key, the raw text stored under it before the restart, and a fragment the
// recorded problem's reason must contain.
struct Unreadable {
  const char* key;
  const char* stored;
  const char* reasonPart;
};

class UnreadableValues : public Fixture, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableValues, AreKeptAsideAndTheRunsOwnChangesAreStored) {
  const auto& c = GetParam();
  store->write(c.key, c.stored);
  restart();
  Observable<Ptr> single;
  ObservableList<NamedRecord> list;
  ObservableMap<std::string, std::string> map;
  bool loaded, emptyAfterLoad;
  std::string expected;
  const std::string key = c.key;
  // The bindings live to the end of the run, as the services' do.
  std::unique_ptr<StoredRecord<NamedRecord>> singleKey;
  std::unique_ptr<StoredTextMap> mapKey;
  std::unique_ptr<StoredList<NamedRecord>> listKey;
  // The key picks the binding: CLIENT gets a record, TICKET_AND_PRODUCT_MAP gets a text map, and
  // any other key gets a list.
  if (key == "CLIENT") {
    singleKey = std::make_unique<StoredRecord<NamedRecord>>(*store, key, single, WhenAbsent::WriteNull);
    loaded = singleKey->load();
    emptyAfterLoad = single.get() == nullptr;
    EXPECT_EQ(store->read(key), c.stored);  // loading writes nothing
    single.set(std::make_shared<const NamedRecord>(rec("new")));
    expected = R"({"id":"new","name":"name new"})";
  } else if (key == "TICKET_AND_PRODUCT_MAP") {
    mapKey = std::make_unique<StoredTextMap>(*store, key, map);
    loaded = mapKey->load();
    emptyAfterLoad = map.size() == 0;
    EXPECT_EQ(store->read(key), c.stored);
    map.set("p", "g");
    expected = R"({"p":"g"})";
  } else {
    listKey = std::make_unique<StoredList<NamedRecord>>(*store, key, list);
    loaded = listKey->load();
    emptyAfterLoad = list.empty();
    EXPECT_EQ(store->read(key), c.stored);
    list.add(rec("new"));
    expected = R"([{"id":"new","name":"name new"}])";
  }
  // A failed load leaves memory empty and records exactly one problem, for this key.
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(emptyAfterLoad);
  ASSERT_EQ(store->problems().size(), 1u);
  EXPECT_EQ(store->problems()[0].key, key);
  EXPECT_NE(store->problems()[0].reason.find(c.reasonPart), std::string::npos) << store->problems()[0].reason;
  // The unreadable text is kept aside, so what this run does is stored as usual.
  EXPECT_EQ(store->read(key), expected);

  restart();
  // After the restart, the key holds the run's own change, while the recovery table holds the
  // original text unchanged.
  EXPECT_EQ(store->read(key), expected);
  auto db = SqliteDb::open(store->file().string());
  auto q = db->prepare("SELECT value FROM recovery WHERE key = ?");
  q.bind(1, key);
  ASSERT_EQ(q.step(), SQLITE_ROW);
  EXPECT_EQ(q.text(0), c.stored);
}

// The cases are truncated JSON, an object where a list belongs, and an element whose id is a
// number. Then come a list where a map belongs, a map missing name, and a map value that is a
// number. Where a single element or entry is at fault, the reason names its path.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableValues,
    ::testing::Values(Unreadable{"ORDER_LIST", "[{\"id\":", "not valid JSON"},
                      Unreadable{"ORDER_LIST", "{\"id\":\"1\"}", "expected a list"},
                      Unreadable{"ORDER_LIST", "[{\"id\":\"1\",\"name\":\"a\"},{\"id\":2,\"name\":\"b\"}]",
                                 "ORDER_LIST[1].id"},
                      Unreadable{"CLIENT", "[1]", "expected a map"}, Unreadable{"CLIENT", "{\"id\":\"1\"}", "name"},
                      Unreadable{"TICKET_AND_PRODUCT_MAP", "{\"p1\":3}", "TICKET_AND_PRODUCT_MAP.p1"}));

}  // namespace
}  // namespace kelvora
