// Every stored key holding something its reader cannot take: text that is not JSON, a value of the
// wrong kind, or an element that breaks its record's reader. The terminal starts all the same, keeps
// the value aside (a copy in the recovery table), tells the user which key it is, and overwrites
// nothing while starting.
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>

#include "common/harness.h"
#include "services/order_service.h"
#include "store/sqlite_db.h"
#include "ui/shell/app.h"

namespace kelvora {
namespace {

enum class Shape { Record, List, TextMap };

// Every key the terminal stores. A new key goes here, with a value that breaks its reader.
struct StoredKey {
  const char* key;
  Shape shape;
  const char* brokenElement;  // a record (or list element) of the right kind that its reader refuses
  // Written anew while starting, by design, once the unreadable value is kept aside: the counters are
  // raised above the stored orders' numbers (so no bill number is issued twice), and the default ticket
  // group that routing needs comes back.
  bool rewrittenAtStart = false;
  // Read by the first upload, after the start (the user is told then).
  bool readAtStart = true;
};

const StoredKey kStoredKeys[] = {
    {"CLIENT", Shape::Record, R"({"_id":5})"},
    {"NEW_BRANCH", Shape::Record, R"({"_id":5})"},
    {"REGISTER", Shape::Record, R"({"_id":5})"},
    {"SHIFT", Shape::Record, R"({"_id":5})"},
    {"SERIAL_NO", Shape::Record, R"({"orderCountId":"seven","kotCountId":1})", true},
    {"ORDER_LIST", Shape::List, R"({"local_id":5})"},
    {"DELIVERY_LIST", Shape::List, R"({"local_id":5})"},
    {"CATEGORY_LIST", Shape::List, R"({"_id":5})"},
    {"PRODUCT_LIST", Shape::List, R"({"_id":5})"},
    {"OTHER_CHARGE_LIST", Shape::List, R"({"_id":5})"},
    {"PRINTER_IP_LIST", Shape::List, R"({"id":5})"},
    {"TABLE_GROUP_LIST", Shape::List, R"({"name":5})"},
    {"TICKET_GROUP_LIST", Shape::List, R"({"id":5})", true},
    {"PROVIDER_NAMES", Shape::List, "5"},
    {"TICKET_AND_PRODUCT_MAP", Shape::TextMap, "5"},
    {OrderService::kUploadedKey, Shape::List, R"({"local_id":"o-1","fingerprint":"not hex"})", false, false},
};

enum class Damage { NotJson, WrongKind, BrokenElement };

struct Shell : test::TestTerminal {
  std::unique_ptr<App> app;
  Shell() : TestTerminal(test::TerminalOptions{.services = false}) {}
  bool start() {
    app = std::make_unique<App>(*store, clock, *api, AppOptions{.windowed = true, .initialRoute = {}});
    test::SignalCounter ready(app.get(), &App::ready);
    app->start();
    return ready.waitFor(1);
  }
  ~Shell() override { app.reset(); }
};

QString shownProblems() {
  QString text;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->windowTitle() == "Saved data kept aside") {
      text += b->text();
      b->close();
    }
  }
  return text;
}

// The damaged text as stored, and the text the recovery table must keep.
struct Stored {
  std::string value;  // what read(key) gives
  std::string keptAside;
};

Stored damage(RecordStore& store, const StoredKey& k, Damage d) {
  switch (d) {
    case Damage::NotJson:
      store.write(k.key, "{\"cut off");
      return {"{\"cut off", "{\"cut off"};
    case Damage::WrongKind: {
      const std::string text = k.shape == Shape::List ? R"({"a":1})" : "[1,2]";
      store.write(k.key, text);
      return {text, text};
    }
    case Damage::BrokenElement:
      if (k.shape == Shape::List) {
        // Lists are stored per element, as the terminal writes them.
        store.writeList(k.key, {k.brokenElement});
        return {std::string("[") + k.brokenElement + "]", k.brokenElement};
      }
      if (k.shape == Shape::TextMap) {
        const std::string text = std::string(R"({"p-1":)") + k.brokenElement + "}";
        store.write(k.key, text);
        return {text, text};
      }
      store.write(k.key, k.brokenElement);
      return {k.brokenElement, k.brokenElement};
  }
  return {};
}

std::vector<std::string> recovered(const RecordStore& store, const std::string& key) {
  std::vector<std::string> out;
  auto db = SqliteDb::open(store.file().string(), SqliteDb::Mode::ReadOnly);
  EXPECT_TRUE(db);
  auto q = db->prepare("SELECT value FROM recovery WHERE key = ? OR key LIKE ? || '[%'");
  q.bind(1, key).bind(2, key);
  while (q.step() == SQLITE_ROW) out.emplace_back(q.text(0));
  return out;
}

void startWithEveryKeyDamaged(Damage d) {
  for (const StoredKey& k : kStoredKeys) {
    SCOPED_TRACE(k.key);
    Shell s;
    const Stored stored = damage(*s.store, k, d);
    s.restart();
    ASSERT_TRUE(s.start()) << "the terminal did not start";
    if (!k.readAtStart) {
      // The record of accepted uploads is read by the first upload (the back office is unreachable here).
      test::waitFor(s.app->registry().get<OrderService>().orderSyncOnline());
    }
    bool named = false;
    for (const auto& p : s.store->problems()) named |= p.key == k.key || p.key.starts_with(std::string(k.key) + "[");
    EXPECT_TRUE(named) << "no problem names the key";
    EXPECT_TRUE(test::waitUntil([&] { return shownProblems().contains(QString::fromUtf8(k.key)); }))
        << "the user was not told";
    ASSERT_TRUE(s.store->flush());
    const auto kept = recovered(*s.store, k.key);
    // A list of orders sets aside the element that does not read; other lists the whole value.
    const bool keptAside = std::find(kept.begin(), kept.end(), stored.keptAside) != kept.end() ||
                           std::find(kept.begin(), kept.end(), stored.value) != kept.end();
    EXPECT_TRUE(keptAside) << "not kept aside";
    if (k.readAtStart && !k.rewrittenAtStart) {
      EXPECT_EQ(s.store->read(k.key), stored.value) << "overwritten while starting";
    }
  }
}

TEST(BadStoredData, AValueThatIsNotJson) {
  startWithEveryKeyDamaged(Damage::NotJson);
}
TEST(BadStoredData, AValueOfTheWrongKind) {
  startWithEveryKeyDamaged(Damage::WrongKind);
}
TEST(BadStoredData, AnElementItsReaderRefuses) {
  startWithEveryKeyDamaged(Damage::BrokenElement);
}

// The table above covers every key a terminal writes: a key added to the terminal without a row here
// fails this test.
TEST(BadStoredData, TheTableNamesEveryStoredKey) {
  Shell s;
  ASSERT_TRUE(s.start());
  test::waitFor(s.app->registry().get<OrderService>().orderSyncOnline());
  ASSERT_TRUE(s.store->flush());
  for (const auto& key : s.store->keys()) {
    const bool listed =
        std::any_of(std::begin(kStoredKeys), std::end(kStoredKeys), [&](const StoredKey& k) { return key == k.key; });
    EXPECT_TRUE(listed) << key << " is stored but has no row in kStoredKeys";
  }
}

}  // namespace
}  // namespace kelvora
