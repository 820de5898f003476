// List elements: memory keeps their places and summaries, their texts are read back from the file.
#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "store/record_store.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

using test::TempDir;

struct ElementTexts : ::testing::Test {
  TempDir dir;
  std::unique_ptr<RecordStore> store = open();

  std::unique_ptr<RecordStore> open() {
    auto opened = RecordStore::open(dir.path() / "records.db");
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
    for (std::size_t i = 0; i < store->elementCount(key); ++i) out.push_back(store->elementSummary(key, i));
    return out;
  }
};

using Texts = std::vector<std::string>;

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
