// Catalogue lookups on lists loaded from the record store (no back office reachable).
#include <gtest/gtest.h>

#include "common/seed_for_test.h"
#include "common/wait.h"
#include "core/order_fixtures.h"
#include "services/category_service.h"
#include "services/product_service.h"
#include "services/service_env_fixture.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

std::string productText(const std::string& id, const std::string& name) {
  json::object map = fixtures::parseObject(fixtures::kPizzaProduct);
  map["_id"] = id;
  map["item_name"] = name;
  return toJsonText(map);
}

// The stored catalogue read on the UI thread, or on a worker thread (as the terminal does) until the
// list arrives back; both must give the same list and the same handling of damage.
void readStoredProducts(ProductService& products, bool inBackground) {
  products.setReadInBackground(inBackground);
  products.onReady();
  EXPECT_EQ(products.readingStored.get(), inBackground);
  EXPECT_TRUE(test::waitUntil([&] { return !products.readingStored.get(); }));
}

TEST(CatalogueServices, PopulateFindsTheFirstRecordWithTheIdOrNone) {
  test::ServiceEnvFixture env;
  env.store().write("CATEGORY_LIST", R"([{"_id":"c1","category_name":"Starters"},{"_id":"c2","category_name":"Mains"},)"
                                     R"({"_id":"c1","category_name":"Starters again"}])");
  env.store().write("PRODUCT_LIST", "[" + productText("p1", "Soup") + "," + productText("p2", "Pizza") + "," +
                                        productText("p1", "Soup again") + "]");
  CategoryService categories(env.env());
  categories.onReady();
  EXPECT_EQ(categories.populate("c1")->name, "Starters");
  EXPECT_EQ(categories.populate("c2")->name, "Mains");
  EXPECT_FALSE(categories.populate("c9").has_value());
  EXPECT_FALSE(categories.populate("").has_value());
  for (const bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "read in the background" : "read at once");
    ProductService products(env.env());
    readStoredProducts(products, inBackground);
    EXPECT_EQ(products.productList.size(), 3u);
    EXPECT_EQ(products.populate("p1")->itemName, "Soup");
    EXPECT_EQ(products.populate("p2")->itemName, "Pizza");
    EXPECT_FALSE(products.populate("p9").has_value());
  }
}

TEST(CatalogueServices, AnUnreadableStoredListLeavesTheServiceEmptyAndIsKeptAside) {
  // The nested product of an "items" element lacks item_name: the whole list is unreadable.
  json::object broken = fixtures::parseObject(fixtures::kPizzaProduct);
  json::object nested = fixtures::parseObject(fixtures::kPizzaProduct);
  nested.erase("item_name");
  broken["items"] = json::array{json::object{{"_id", "i-1"}, {"item_group_name", "Combo"}, {"item_id", nested}}};
  const std::string stored = "[" + productText("p1", "Soup") + "," + toJsonText(broken) + "]";
  for (const bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "read in the background" : "read at once");
    test::ServiceEnvFixture env;
    env.store().write("PRODUCT_LIST", stored);
    ProductService products(env.env());
    readStoredProducts(products, inBackground);
    EXPECT_TRUE(products.productList.empty());
    EXPECT_EQ(env.store().read("PRODUCT_LIST"), stored);  // loading writes nothing
    ASSERT_EQ(env.store().problems().size(), 1u);
    EXPECT_EQ(env.store().problems()[0].key, "PRODUCT_LIST");
    // The unreadable text is kept aside; a catalogue fetched later in the run is stored as usual.
    test::seed(products.productList).assign({fixtures::readProduct(fixtures::kPizzaProduct)});
    const auto written = parseJson(env.store().read("PRODUCT_LIST").value_or(""));
    ASSERT_TRUE(written);
    ASSERT_EQ(written->as_array().size(), 1u);
    EXPECT_EQ(written->as_array()[0].at("_id"), "p-pizza");
  }
}

// A catalogue downloaded while the stored one is still being read is newer: it stays, and is stored.
TEST(CatalogueServices, ADownloadDuringTheBackgroundReadWinsAndIsStored) {
  test::ServiceEnvFixture env;
  env.store().write("PRODUCT_LIST", "[" + productText("p1", "Soup") + "," + productText("p2", "Pizza") + "]");
  ProductService products(env.env());
  products.setReadInBackground(true);
  products.onReady();
  // The read's result comes back through the UI thread's event loop, so it cannot land before this.
  test::seed(products.productList).assign({fixtures::readProduct(fixtures::kPizzaProduct)});
  ASSERT_TRUE(test::waitUntil([&] { return !products.readingStored.get(); }));
  ASSERT_EQ(products.productList.size(), 1u);
  EXPECT_EQ(products.productList[0].id, "p-pizza");
  EXPECT_FALSE(products.populate("p1").has_value());
  const auto written = parseJson(env.store().read("PRODUCT_LIST").value_or(""));
  ASSERT_TRUE(written);
  ASSERT_EQ(written->as_array().size(), 1u);
  EXPECT_EQ(written->as_array()[0].at("_id"), "p-pizza");
  // Later changes go on being stored.
  test::seed(products.productList).assign({});
  EXPECT_EQ(env.store().read("PRODUCT_LIST"), "[]");
}

// A catalogue stored element by element is read on the worker straight from the file while the file holds
// it as memory does. A change that has not reached the file is read through the store instead, and a
// read of the file that fails keeps the stored list aside and reports it, as a read on the UI thread does.
TEST(CatalogueServices, TheBackgroundReadTakesTheTextsFromTheFileOnlyWhileItHoldsThem) {
  enum class Then { Nothing, ChangeNotSaved, FileGone };
  struct Case {
    const char* name;
    Then then;
    std::vector<std::string> ids;
    bool keptAside;
  };
  const Case cases[] = {
      {"saved", Then::Nothing, {"p1", "p2"}, false},
      {"a change the file does not hold", Then::ChangeNotSaved, {"p1", "p3"}, false},
      {"the file cannot be opened", Then::FileGone, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A locked file fails a write at once.
    test::TestTerminal terminal(
        test::TerminalOptions{.storeOptions = {.busyWait = std::chrono::milliseconds(20)}, .services = false});
    RecordStore& store = *terminal.store;
    store.writeList("PRODUCT_LIST", {productText("p1", "Soup"), productText("p2", "Pizza")});
    ASSERT_TRUE(store.flush());
    std::optional<SqliteDb> other;
    const auto moved = terminal.dir.path() / "moved.db";
    if (c.then == Then::ChangeNotSaved) {
      other = std::move(*SqliteDb::open(store.file().string()));
      ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
      store.replaceElement("PRODUCT_LIST", 1, productText("p3", "Pasta"));
      ASSERT_FALSE(store.flush());
    } else if (c.then == Then::FileGone) {
      std::filesystem::rename(store.file(), moved);
    }
    ProductService products(terminal.env());
    readStoredProducts(products, true);
    if (c.then == Then::FileGone) std::filesystem::rename(moved, store.file());
    if (other) {
      ASSERT_TRUE(other->exec("COMMIT"));
    }
    std::vector<std::string> ids;
    for (const auto& p : products.productList) ids.push_back(p.id);
    EXPECT_EQ(ids, c.ids);
    if (c.keptAside) {
      ASSERT_EQ(store.problems().size(), 1u);
      EXPECT_EQ(store.problems()[0].key, "PRODUCT_LIST");
      EXPECT_NE(store.problems()[0].reason.find("PRODUCT_LIST"), std::string::npos) << store.problems()[0].reason;
    } else {
      EXPECT_TRUE(store.problems().empty());
    }
    EXPECT_TRUE(store.flush());
    const auto stored = parseJson(store.read("PRODUCT_LIST").value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->as_array().size(), 2u);  // loading wrote nothing, and lost nothing
  }
}

}  // namespace
}  // namespace kelvora
