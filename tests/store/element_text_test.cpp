// List elements: memory keeps their places and summaries, their texts are read back from the file.
#include <gtest/gtest.h>

#include <thread>

#include "common/temp_dir.h"
#include "store/record_store.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

using test::TempDir;

struct ElementTexts : ::testing::Test {
  TempDir dir;
  RecordStoreOptions options;
  std::unique_ptr<RecordStore> store = open();

  std::unique_ptr<RecordStore> open() {
    auto opened = RecordStore::open(dir.path() / "records.db", options);
    EXPECT_TRUE(opened) << opened.error();
    return opened ? std::move(*opened) : nullptr;
  }
  void restart() {
    store->flush();
    store.reset();
    store = open();
  }
  std::vector<std::string> summaries(const std::string& key) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < store->elementCount(key); ++i) out.emplace_back(store->elementSummary(key, i));
    return out;
  }
};

using Texts = std::vector<std::string>;

// The summaries live in one buffer per list: replaced (longer and shorter), inserted and removed ones,
// many more than the buffer is tidied after, each still reads as written, before and after a restart.
TEST_F(ElementTexts, SummariesStayTheirOwnThroughManyChanges) {
  Texts expected;
  for (int i = 0; i < 200; ++i) expected.push_back("summary " + std::to_string(i));
  store->writeList("ORDER_LIST", Texts(expected.size(), "0"), expected);
  for (int round = 0; round < 30; ++round) {
    for (std::size_t i = round % 3; i < expected.size(); i += 3) {
      expected[i] = round % 2 ? "s" + std::to_string(i) : std::string(20 + round, 'x') + std::to_string(i);
      store->replaceElement("ORDER_LIST", i, "1", expected[i]);
    }
    const std::size_t gone = (round * 7) % expected.size();
    store->removeElement("ORDER_LIST", gone);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(gone));
    store->insertElement("ORDER_LIST", round % 5, "2", "new " + std::to_string(round));
    expected.insert(expected.begin() + round % 5, "new " + std::to_string(round));
    ASSERT_EQ(summaries("ORDER_LIST"), expected) << "round " << round;
  }
  restart();
  EXPECT_EQ(summaries("ORDER_LIST"), expected);
}

// Another thread reads a saved list through a connection of its own, in list order (which is not the
// order the elements were written in).
TEST_F(ElementTexts, ADetachedReadGivesTheSavedTextsInListOrder) {
  store->writeList("ORDER_LIST", {"1", "2", "3"});
  store->insertElement("ORDER_LIST", 1, "15");
  store->insertElement("ORDER_LIST", 0, "0");
  store->writeList("PRODUCT_LIST", {R"("p")"});
  ASSERT_TRUE(store->flush());
  auto read = store->detachedElements("ORDER_LIST");
  ASSERT_TRUE(read);
  std::expected<std::vector<std::string>, std::string> texts;
  std::thread([&] { texts = read->run(); }).join();
  EXPECT_EQ(texts, (Texts{"0", "1", "15", "2", "3"}));
  EXPECT_FALSE(store->detachedElements("CLIENT"));  // not a list
  EXPECT_FALSE(store->detachedElements("SHIFT"));   // absent
}

// While memory holds what the file does not (yet) have, the texts can only be read through the store.
TEST_F(ElementTexts, NoDetachedReadWhileAWriteOfTheKeyIsOnItsWayOrFailed) {
  options.busyWait = std::chrono::milliseconds(20);  // a locked file fails at once
  restart();
  store->writeList("ORDER_LIST", {"1", "2"});
  ASSERT_TRUE(store->flush());
  store->replaceElement("ORDER_LIST", 1, "20");
  EXPECT_FALSE(store->detachedElements("ORDER_LIST"));
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(store->detachedElements("ORDER_LIST"));

  auto other = SqliteDb::open(store->file().string());
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->exec("BEGIN IMMEDIATE")) << other->lastError();
  store->removeElement("ORDER_LIST", 0);  // waits for the file, then fails and is kept for a retry
  EXPECT_FALSE(store->detachedElements("ORDER_LIST"));
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(store->detachedElements("ORDER_LIST"));
  store->write("CLIENT", "null");  // another key's writes do not matter
  ASSERT_TRUE(other->exec("COMMIT"));
  ASSERT_TRUE(store->flush());
  auto read = store->detachedElements("ORDER_LIST");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->run(), (Texts{"20"}));
}

TEST_F(ElementTexts, ADetachedReadThatCannotOpenTheFileSaysWhichKey) {
  store->writeList("ORDER_LIST", {"1"});
  ASSERT_TRUE(store->flush());
  auto read = store->detachedElements("ORDER_LIST");
  ASSERT_TRUE(read);
  std::filesystem::rename(store->file(), dir.path() / "moved.db");
  const auto texts = read->run();
  ASSERT_FALSE(texts);
  EXPECT_NE(texts.error().find("ORDER_LIST"), std::string::npos) << texts.error();
  EXPECT_NE(texts.error().find("records.db"), std::string::npos) << texts.error();
  std::filesystem::rename(dir.path() / "moved.db", store->file());
}

TEST_F(ElementTexts, TextsAndSummariesAreReadBackBeforeAndAfterARestart) {
  store->writeList("ORDER_LIST", {"1", "2", "3"}, {"a", "b", "c"});
  store->insertElement("ORDER_LIST", 1, "15", "ab");
  store->replaceElement("ORDER_LIST", 3, "30", "C");
  store->removeElement("ORDER_LIST", 0);
  // Not necessarily on disk yet: what is still on its way is read from memory.
  EXPECT_EQ(store->elements("ORDER_LIST"), (Texts{"15", "2", "30"}));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(summaries("ORDER_LIST"), (Texts{"ab", "b", "C"}));
    EXPECT_EQ(store->elements("ORDER_LIST", 1, 3), (Texts{"2", "30"}));
    const std::size_t picked[] = {2, 0, 2};
    EXPECT_EQ(store->elementsAt("ORDER_LIST", picked), (Texts{"30", "15", "30"}));
    EXPECT_EQ(store->read("ORDER_LIST"), "[15,2,30]");
    restart();
  }
  EXPECT_FALSE(store->elementsAt("ORDER_LIST", std::vector<std::size_t>{3}));
  EXPECT_FALSE(store->elements("CLIENT"));
}

TEST_F(ElementTexts, ASavedTextIsReadFromTheFileNotFromACopyInMemory) {
  store->writeList("ORDER_LIST", {R"("a")", R"("b")"});
  ASSERT_TRUE(store->flush());
  {
    auto db = SqliteDb::open(store->file().string());
    ASSERT_TRUE(db->exec(R"(UPDATE record_element SET value = '"changed"' WHERE value = '"b"')"));
  }
  EXPECT_EQ(store->read("ORDER_LIST"), R"(["a","changed"])");
  {
    auto db = SqliteDb::open(store->file().string());
    ASSERT_TRUE(db->exec("DELETE FROM record_element WHERE value = '\"a\"'"));
  }
  const auto missing = store->elements("ORDER_LIST");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("ORDER_LIST"), std::string::npos) << missing.error();
}

TEST_F(ElementTexts, AFileOfTheFirstSchemaOpensAndDumpsWithItsLists) {
  store.reset();
  std::filesystem::remove(dir.path() / "records.db");
  {
    auto db = SqliteDb::open((dir.path() / "records.db").string());
    ASSERT_TRUE(db->exec(
        "CREATE TABLE schema_version(version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);"
        "CREATE TABLE record(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value TEXT);"
        "CREATE TABLE record_element(key TEXT NOT NULL, id INTEGER NOT NULL, pos REAL NOT NULL, value TEXT NOT NULL,"
        "  PRIMARY KEY(key, id));"
        "CREATE INDEX record_element_order ON record_element(key, pos);"
        "CREATE TABLE recovery(id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL, value TEXT NOT NULL,"
        "  reason TEXT NOT NULL, kept_at TEXT NOT NULL);"
        "INSERT INTO record VALUES ('ORDER_LIST', 1, NULL), ('CLIENT', 0, 'null');"
        "INSERT INTO record_element VALUES ('ORDER_LIST', 7, 2, '\"second\"'), ('ORDER_LIST', 3, 1, '\"first\"');"))
        << db->lastError();
  }
  EXPECT_EQ(RecordStore::dumpFile(dir.path() / "records.db"), R"({"CLIENT":null,"ORDER_LIST":["first","second"]})");
  store = open();
  EXPECT_EQ(store->elements("ORDER_LIST"), (Texts{R"("first")", R"("second")"}));
  EXPECT_EQ(summaries("ORDER_LIST"), (Texts{"", ""}));
  store->insertElement("ORDER_LIST", 2, R"("third")", "3");
  restart();
  EXPECT_EQ(store->read("ORDER_LIST"), R"(["first","second","third"])");
  EXPECT_EQ(summaries("ORDER_LIST"), (Texts{"", "", "3"}));
}

// A list's places are read on its first use, or taken from a worker's read of the untouched file; ids
// stay unique within each list, whichever list is read first.
TEST_F(ElementTexts, ListsAreReadOnFirstUseOrTakenOverFromAWorkersRead) {
  store->writeList("ORDER_LIST", {"o1", "p2", "o3"}, {"open", "paid", "open"});
  store->writeList("OTHER_LIST", {"a", "b"}, {"x", "y"});
  restart();

  auto orders = store->detachedList("ORDER_LIST");
  auto other = store->detachedList("OTHER_LIST");
  ASSERT_TRUE(orders && other);
  std::expected<RecordStore::ListRows, std::string> ordersRead = std::unexpected(""), otherRead = ordersRead;
  std::thread([&] {
    ordersRead = orders->run([](std::size_t, std::string_view summary) { return summary == "open"; });
    otherRead = other->run([](std::size_t, std::string_view) { return false; });
  }).join();
  ASSERT_TRUE(ordersRead) << ordersRead.error();
  ASSERT_TRUE(otherRead) << otherRead.error();
  ASSERT_EQ(ordersRead->size(), 3u);
  EXPECT_EQ(ordersRead->summary(1), "paid");
  using Indexed = std::vector<std::pair<std::size_t, std::string>>;
  EXPECT_EQ(ordersRead->texts(), (Indexed{{0, "o1"}, {2, "o3"}}));

  // The other list is used first: the worker's read of it is refused, the use's own read holds.
  store->insertElement("OTHER_LIST", 2, "c", "z");
  EXPECT_FALSE(store->adoptList("OTHER_LIST", std::move(*otherRead)));
  EXPECT_TRUE(store->adoptList("ORDER_LIST", std::move(*ordersRead)));
  EXPECT_FALSE(store->detachedList("ORDER_LIST"));
  EXPECT_EQ(summaries("ORDER_LIST"), (Texts{"open", "paid", "open"}));
  store->insertElement("ORDER_LIST", 3, "o4", "open");
  store->replaceElement("ORDER_LIST", 1, "p2'", "paid");
  restart();
  EXPECT_EQ(store->elements("ORDER_LIST"), (Texts{"o1", "p2'", "o3", "o4"}));
  EXPECT_EQ(store->elements("OTHER_LIST"), (Texts{"a", "b", "c"}));
  EXPECT_EQ(summaries("OTHER_LIST"), (Texts{"x", "y", "z"}));
}

// The file cannot give a list's places (here its table is gone for a while): the list reads as empty,
// the failure is reported once, every change to it is refused, and once the file gives them again
// the list is as it was.
TEST_F(ElementTexts, AListThatCannotBeReadIsReportedAndNeverOverwritten) {
  store->writeList("ORDER_LIST", {"o1", "o2"}, {"s1", "s2"});
  store->write("CLIENT", "1");
  restart();
  auto other = SqliteDb::open((dir.path() / "records.db").string());
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->exec("ALTER TABLE record_element RENAME TO hidden_element")) << other->lastError();

  EXPECT_EQ(store->elementCount("ORDER_LIST"), 0u);
  ASSERT_EQ(store->problems().size(), 1u);
  EXPECT_EQ(store->problems()[0].key, "ORDER_LIST");
  EXPECT_NE(store->problems()[0].reason.find("changes to it are refused"), std::string::npos)
      << store->problems()[0].reason;
  EXPECT_FALSE(store->elements("ORDER_LIST"));
  EXPECT_FALSE(store->insertElement("ORDER_LIST", 0, "new"));
  EXPECT_FALSE(store->replaceElement("ORDER_LIST", 0, "new"));
  auto rewrite = store->writeList("ORDER_LIST", {"only"});
  ASSERT_TRUE(rewrite.isFinished());
  EXPECT_THROW(rewrite.waitForFinished(), StoreWriteError);
  auto replace = store->write("ORDER_LIST", "[]");
  EXPECT_THROW(replace.waitForFinished(), StoreWriteError);
  EXPECT_EQ(store->read("CLIENT"), "1");
  EXPECT_EQ(store->problems().size(), 1u);  // told once

  ASSERT_TRUE(other->exec("ALTER TABLE hidden_element RENAME TO record_element")) << other->lastError();
  EXPECT_EQ(store->elements("ORDER_LIST"), (Texts{"o1", "o2"}));
  EXPECT_TRUE(store->insertElement("ORDER_LIST", 2, "o3", "s3"));
  restart();
  EXPECT_EQ(store->elements("ORDER_LIST"), (Texts{"o1", "o2", "o3"}));
  EXPECT_EQ(summaries("ORDER_LIST"), (Texts{"s1", "s2", "s3"}));
}

}  // namespace
}  // namespace kelvora
