// Catalogue lookups on lists loaded from the record store (no back office reachable).
#include <gtest/gtest.h>

#include "common/seed_for_test.h"
#include "common/wait.h"
#include "core/order_fixtures.h"
#include "services/category_service.h"
#include "services/product_service.h"
#include "services/service_env_fixture.h"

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

}  // namespace
}  // namespace kelvora
