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

}  // namespace
}  // namespace kelvora
