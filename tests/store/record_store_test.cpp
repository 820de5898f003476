/*
 * Tests RecordStore through its public calls. It covers plain writes and reads, ordered list
 * elements patched one at a time, erase, the schema check at open, JSON dumps from memory and from
 * the file, and what a killed writer leaves behind. Each test opens a store on records.db in a
 * fresh temporary folder. reopen flushes and closes the store before opening the same file again,
 * so values read after it come from the file rather than from memory. The durability pair runs
 * this same binary as a child process: the child writes, prints a line, and sleeps until the
 * parent kills it.
 */
#include "store/record_store.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/temp_dir.h"
#include "store/sqlite_db.h"
#include "store/stored_value.h"
#include "store_test_records.h"

namespace kelvora {
namespace {

using test::NamedRecord;
using test::TempDir;

// Every store in these tests is records.db inside the given folder, so reopen and the raw SqliteDb
// connections below find the same file.
std::unique_ptr<RecordStore> openStore(const TempDir& dir) {
  auto store = RecordStore::open(dir.path() / "records.db");
  EXPECT_TRUE(store) << store.error();
  return std::move(*store);
}

// Closes and reopens, as a restart would.
std::unique_ptr<RecordStore> reopen(std::unique_ptr<RecordStore>& store, const TempDir& dir) {
  // The flush comes before the reset so that writes still queued are written before the store is
  // closed; otherwise the reopened store could miss them.
  store->flush();
  store.reset();
  return openStore(dir);
}

TEST(RecordStore, WritesAreVisibleAtOnceAndSurviveARestart) {
  TempDir dir;
  auto store = openStore(dir);
  EXPECT_FALSE(store->read("CLIENT"));
  store->write("CLIENT", "null");
  store->write("SHIFT", R"({"a":1})");
  store->write("SHIFT", R"({"a":2})");  // latest value per key wins
  EXPECT_EQ(store->read("SHIFT"), R"({"a":2})");
  // write returns a future that finishes once the value has reached the disk; waiting on it,
  // together with the flush in reopen, makes the last value the one read back.
  auto future = store->write("SHIFT", R"({"a":3})");
  future.waitForFinished();
  store = reopen(store, dir);
  EXPECT_EQ(store->read("CLIENT"), "null");
  EXPECT_EQ(store->read("SHIFT"), R"({"a":3})");
  // SHIFT was written three times but is listed once: keys gives one entry per stored key.
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"CLIENT", "SHIFT"}));
}

TEST(RecordStore, ListElementsKeepTheirOrderThroughInsertsRemovesAndReplaces) {
  TempDir dir;
  auto store = openStore(dir);
  // Trace: [1,2,3], then insert 0 at 0 gives [0,1,2,3], then 1.5 at 2 gives [0,1,1.5,2,3], then 4
  // at 5 gives [0,1,1.5,2,3,4].
  store->writeList("ORDER_LIST", {"1", "2", "3"});
  ASSERT_TRUE(store->insertElement("ORDER_LIST", 0, "0"));
  ASSERT_TRUE(store->insertElement("ORDER_LIST", 2, "1.5"));
  // Index 5 equals the list's size at this point, so an insert at the size appends at the end.
  ASSERT_TRUE(store->insertElement("ORDER_LIST", 5, "4"));
  // Two replaces at index 1 turn 1 into "uno". Removing index 3 then drops 2, leaving
  // [0,"uno",1.5,3,4].
  ASSERT_TRUE(store->replaceElement("ORDER_LIST", 1, "\"one\""));
  ASSERT_TRUE(store->replaceElement("ORDER_LIST", 1, "\"uno\""));
  ASSERT_TRUE(store->removeElement("ORDER_LIST", 3));
  // Many inserts at the same place exhaust the room between two positions and force a renumbering.
  for (int i = 0; i < 80; ++i) ASSERT_TRUE(store->insertElement("ORDER_LIST", 1, std::to_string(100 + i)));
  // Each of the 80 inserts lands at index 1, ahead of the previous one, so 179 comes first and 100
  // sits just before "uno".
  const std::string expected = *store->read("ORDER_LIST");
  EXPECT_TRUE(expected.starts_with("[0,179,178,")) << expected;
  EXPECT_TRUE(expected.ends_with(",100,\"uno\",1.5,3,4]")) << expected;
  store = reopen(store, dir);
  EXPECT_EQ(store->read("ORDER_LIST"), expected);
  // An index past the end and a key that does not exist both return false instead of creating
  // anything.
  EXPECT_FALSE(store->replaceElement("ORDER_LIST", 999, "1"));
  EXPECT_FALSE(store->insertElement("MISSING", 0, "1"));
}

TEST(RecordStore, AListWrittenAsOneTextIsPatchedPerElement) {
  TempDir dir;
  auto store = openStore(dir);
  // The list is written with write as a single JSON text, yet replaceElement still finds its
  // second element.
  store->write("PROVIDER_NAMES", R"(["a","b"])");
  ASSERT_TRUE(store->replaceElement("PROVIDER_NAMES", 1, R"("c")"));
  EXPECT_EQ(store->read("PROVIDER_NAMES"), R"(["a","c"])");
  store->write("SHIFT", "null");
  EXPECT_FALSE(store->insertElement("SHIFT", 0, "1"));  // not a list
  store = reopen(store, dir);
  EXPECT_EQ(store->read("PROVIDER_NAMES"), R"(["a","c"])");
}

TEST(RecordStore, EraseRemovesEveryKeyAndLaterWritesStoreAgain) {
  TempDir dir;
  auto store = openStore(dir);
  store->write("CLIENT", R"({"id":"1"})");
  store->writeList("ORDER_LIST", {"1", "2"});
  // After erase, ORDER_LIST no longer exists, so the element replace below has nothing to patch. A
  // later write is stored normally, and the erased keys do not return after a restart.
  store->erase();
  EXPECT_TRUE(store->keys().empty());
  EXPECT_FALSE(store->replaceElement("ORDER_LIST", 0, "1"));
  store->write("SHIFT", "null");
  store = reopen(store, dir);
  EXPECT_EQ(store->keys(), std::vector<std::string>{"SHIFT"});
}

TEST(RecordStore, ANewerSchemaIsRefusedInsteadOfRewritten) {
  TempDir dir;
  { auto store = openStore(dir); }
  {
    auto db = SqliteDb::open((dir.path() / "records.db").string());
    ASSERT_TRUE(db);
    // Raising the stored version makes the file look as if a newer program wrote it. Open must
    // then fail with an error naming this, rather than succeed.
    ASSERT_TRUE(db->exec("UPDATE schema_version SET version = 99"));
  }
  auto store = RecordStore::open(dir.path() / "records.db");
  ASSERT_FALSE(store);
  EXPECT_NE(store.error().find("newer version"), std::string::npos);
}

TEST(RecordStore, DumpIsOneJsonObjectOfEveryKeyInValidUtf8) {
  TempDir dir;
  auto store = openStore(dir);
  store->write("CLIENT", "null");
  store->writeList("ORDER_LIST", {R"({"a":1})", R"({"name":"Café"})"});
  store->write("SHIFT", "{broken");
  store->write("PROVIDER_NAMES", "[\"caf\xe9\"]");  // a Latin-1 value, kept aside as unreadable
  store->write("REGISTER", "{\"n\":\"\xc3\"}");     // a cut UTF-8 sequence
  // A list with an element that is not JSON is shown as one text, an element at a time.
  store->writeList("DELIVERY_LIST", {R"({"a":"\"q\""})", "{broken \xc3", "7"});
  // The flush puts every value in the file, so the file dump can be compared with the memory dump
  // text for text.
  ASSERT_TRUE(store->flush());
  std::vector<DumpNote> memoryNotes, fileNotes;
  const std::string fromMemory = store->dumpJson(&memoryNotes);
  const auto fromFile = RecordStore::dumpFile(store->file(), &fileNotes);
  ASSERT_TRUE(fromFile) << fromFile.error();
  EXPECT_EQ(*fromFile, fromMemory);
  for (const auto* notes : {&memoryNotes, &fileNotes}) {
    // SHIFT is not valid JSON but is valid UTF-8, so it gets no note. Only the three keys holding
    // bytes that had to be replaced get one, and they appear in key order.
    ASSERT_EQ(notes->size(), 3u);
    EXPECT_EQ((*notes)[0].key, "DELIVERY_LIST");
    EXPECT_EQ((*notes)[1].key, "PROVIDER_NAMES");
    // One byte, the Latin-1 0xE9, is replaced in PROVIDER_NAMES.
    EXPECT_EQ((*notes)[1].replacedBytes, 1u);
    EXPECT_EQ((*notes)[2].key, "REGISTER");
  }
  const auto dump = parseJson(fromMemory);  // the parser refuses text that is not UTF-8
  ASSERT_TRUE(dump) << dump.error().message();
  const auto& o = dump->as_object();
  EXPECT_TRUE(o.at("CLIENT").is_null());
  EXPECT_EQ(o.at("ORDER_LIST").as_array().at(0).as_object().at("a").as_int64(), 1);
  EXPECT_EQ(o.at("ORDER_LIST").as_array().at(1).as_object().at("name").as_string(), "Café");
  EXPECT_EQ(o.at("SHIFT").as_string(), "{broken");
  // DELIVERY_LIST is joined into one bracketed, comma-separated text, each element as stored. The
  // cut byte 0xC3 becomes U+FFFD.
  EXPECT_EQ(o.at("DELIVERY_LIST").as_string(), "[{\"a\":\"\\\"q\\\"\"},{broken \uFFFD,7]");
  EXPECT_EQ(o.at("PROVIDER_NAMES").as_string(), "[\"caf\uFFFD\"]");
  EXPECT_EQ(o.at("REGISTER").as_string(), "{\"n\":\"\uFFFD\"}");
}

TEST(RecordStore, TheFileDumpReadsWhileAnotherConnectionWritesAndChangesNothing) {
  TempDir dir;
  // Dumping a file that does not exist yields an empty object.
  EXPECT_EQ(RecordStore::dumpFile(dir.path() / "records.db"), "{}");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "records.db"));  // a missing store is not created

  auto store = openStore(dir);
  store->write("SHIFT", R"({"id":"s1"})");
  ASSERT_TRUE(store->flush());
  auto other = SqliteDb::open((dir.path() / "records.db").string());
  // BEGIN IMMEDIATE takes the file's write lock. The insert after it stays uncommitted until the
  // COMMIT below.
  ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
  ASSERT_TRUE(other->exec("INSERT INTO record(key, kind, value) VALUES ('CLIENT', 0, 'null')"));
  // The dump sees the last completed write, not the one still open.
  EXPECT_EQ(RecordStore::dumpFile(dir.path() / "records.db"), R"({"SHIFT":{"id":"s1"}})");
  ASSERT_TRUE(other->exec("COMMIT"));
  // Once the other connection commits, its CLIENT row appears in the next dump.
  EXPECT_EQ(RecordStore::dumpFile(dir.path() / "records.db"), R"({"CLIENT":null,"SHIFT":{"id":"s1"}})");
}

// The child half of the durability test: writes, reports, then waits to be killed.
TEST(RecordStoreDurability, ChildWriter) {
  const char* path = std::getenv("KELVORA_DURABILITY_DB");
  // Only the parent test sets this variable, so an ordinary run of the binary skips this test.
  if (path == nullptr) GTEST_SKIP() << "runs only as the child of KilledWriterLeavesItsCompletedWrites";
  auto store = RecordStore::open(path);
  ASSERT_TRUE(store);
  (*store)->writeList("ORDER_LIST", {"1", "2"});
  (*store)->replaceElement("ORDER_LIST", 1, R"({"paid":true})");
  (*store)->write("SHIFT", R"({"id":"s1"})").waitForFinished();
  // The parent kills the child only after reading this line, so everything written before it is
  // expected on disk.
  std::printf("written\n");
  std::fflush(stdout);
  // Sleeping forever means the child ends only through the kill, with no orderly close or flush on
  // exit.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(RecordStoreDurability, KilledWriterLeavesItsCompletedWrites) {
  TempDir dir;
  const std::string db = dir.file("records.db");
  QProcess child;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("KELVORA_DURABILITY_DB", QString::fromStdString(db));
  child.setProcessEnvironment(env);
  // This reruns the current test binary, with the filter selecting the child test alone.
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecordStoreDurability.ChildWriter"});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray out;
  while (!out.contains("written") && child.waitForReadyRead(30000)) out += child.readAllStandardOutput();
  // Without the child's line within the wait, the test stops here instead of killing a child that
  // may not have written.
  ASSERT_TRUE(out.contains("written")) << out.toStdString();
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  // Waiting for the killed child means it is gone before the parent opens the file.
  child.waitForFinished();

  auto store = RecordStore::open(db);
  ASSERT_TRUE(store);
  EXPECT_EQ((*store)->read("SHIFT"), R"({"id":"s1"})");
  // The second element shows the per-element replace, so that write survived the kill as well as
  // the whole-list write.
  EXPECT_EQ((*store)->read("ORDER_LIST"), R"([1,{"paid":true}])");
}

}  // namespace
}  // namespace kelvora
