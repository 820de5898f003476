/*
 * Checks how catalogue and order records are read from JSON maps and stored-list text. A read
 * keeps the typed fields, fails with a dotted and indexed path to the first bad key, and keeps the
 * source map so writing it back gives the same text. The list reader accepts loose spacing but
 * rejects any broken or cut list, and names the list or the element at fault. Bulk reads must give
 * the same times as the general ISO parser in several time zones. Equal add-ons within one bulk
 * read share a single stored text, while any difference in members, keys or value kinds keeps an
 * add-on separate.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/models/category_model.h"
#include "core/models/model_reading.h"
#include "core/models/product_model.h"
#include "core/models/record_list_text.h"
#include "core/models/record_readers.h"
#include "core/models/service_tax_model.h"
#include "core/models/split_guest_model.h"
#include "core/order/item_tax.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::kPizzaProduct;
using fixtures::parseObject;
using fixtures::readProduct;

// Each field is read from the pizza fixture, and toMap reproduces the fixture text exactly, unread
// keys included.
TEST(CatalogueRecords, ProductReadsItsFieldsAndWritesItsSourceUnchanged) {
  const ProductModel p = readProduct(kPizzaProduct);
  EXPECT_EQ(p.id, "p-pizza");
  EXPECT_EQ(p.itemName, "Pizza");
  EXPECT_EQ(p.coverImage, "https://img/p.png");
  ASSERT_EQ(p.variants.size(), 2u);
  EXPECT_EQ(p.variants[1].name, "Large");
  EXPECT_EQ(p.variants[1].price, 200);
  EXPECT_EQ(p.categoryId, "c-mains");
  EXPECT_EQ(p.sku, "PZ1");
  EXPECT_EQ(p.taxIsDivided, false);
  EXPECT_EQ(p.taxTotalPercentage, 5);
  EXPECT_EQ(p.taxCgst, 0);  // null reads as 0
  EXPECT_TRUE(p.isVeg);
  ASSERT_EQ(p.addons.size(), 2u);
  EXPECT_EQ(p.addons[0].groupName, "Toppings");
  EXPECT_EQ(p.addons[0].maximumSelect, 2);
  EXPECT_EQ(p.addons[0].minimumSelect, 0);
  ASSERT_TRUE(p.addons[0].addon);
  EXPECT_EQ(p.addons[0].addon->name(), "Cheese");
  // The second add-on entry of the fixture yields no add-on body.
  EXPECT_FALSE(p.addons[1].addon);
  EXPECT_EQ(p.course(), CourseType::MAIN_COURSE);
  // ALL admits any product. The fixture is served at lunch but not at breakfast.
  EXPECT_TRUE(p.servedAt(MenuType::ALL));
  EXPECT_TRUE(p.servedAt(MenuType::LUNCH));
  EXPECT_FALSE(p.servedAt(MenuType::BREAKFAST));
  // Unread keys (description, vendor data) survive a store and load byte for byte.
  EXPECT_EQ(toJsonText(p.toMap()), kPizzaProduct);
  // A one-element list is written, read back under the key "PRODUCT_LIST", and must compare equal
  // to the original.
  const auto stored = writeRecordListText(std::vector<ProductModel>{p});
  auto back = readRecordListText<ProductModel>(stored, "PRODUCT_LIST");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->at(0), p);
}

// Each case overrides one key of the fixture. The read still succeeds: "true" as a string or null
// gives isVeg false, a blank or null cover image gives none, a null tax percentage gives 0, and a
// null SKU gives none.
TEST(CatalogueRecords, ProductReadingRules) {
  struct Case {
    const char* key;
    json::value value;
    std::function<void(const ProductModel&)> check;
  } cases[] = {
      {"is_veg", "true", [](const ProductModel& p) { EXPECT_FALSE(p.isVeg); }},
      {"is_veg", nullptr, [](const ProductModel& p) { EXPECT_FALSE(p.isVeg); }},
      {"item_cover_image", "   ", [](const ProductModel& p) { EXPECT_FALSE(p.coverImage); }},
      {"item_cover_image", nullptr, [](const ProductModel& p) { EXPECT_FALSE(p.coverImage); }},
      {"tax_total_percentage", nullptr, [](const ProductModel& p) { EXPECT_EQ(p.taxTotalPercentage, 0); }},
      {"item_sku", nullptr, [](const ProductModel& p) { EXPECT_FALSE(p.sku); }},
  };
  for (const Case& c : cases) {
    json::object m = parseObject(kPizzaProduct);
    m[c.key] = c.value;
    auto p = ProductModel::fromMap(m);
    ASSERT_TRUE(p) << c.key;
    c.check(*p);
  }
}

TEST(CatalogueRecords, CourseFollowsTheFirstFlagSet) {
  struct Case {
    bool starter, main, desert;
    CourseType course;
  } cases[] = {{false, false, false, CourseType::MAIN_COURSE},
               {true, false, true, CourseType::STARTER},
               {false, false, true, CourseType::DESERT},
               {false, true, true, CourseType::MAIN_COURSE}};
  for (const Case& c : cases) {
    // A default product with only the three course flags set.
    ProductModel p;
    p.courseStarter = c.starter;
    p.courseMain = c.main;
    p.courseDesert = c.desert;
    // The first set flag in the order starter, main, desert decides the course, and no flag at all
    // means MAIN_COURSE.
    EXPECT_EQ(p.course(), c.course);
  }
}

// Each mutation breaks one field, such as a missing required key, a string or null where a boolean
// is read, a fractional number, or a string where an object is read. The error key joins object
// members with dots and array positions with [i].
TEST(CatalogueRecords, MalformedProductsFailNamingTheKey) {
  struct Case {
    std::function<void(json::object&)> mutate;
    std::string key;
  } cases[] = {
      {[](json::object& m) { m.erase("item_name"); }, "item_name"},
      {[](json::object& m) { m["status"] = "yes"; }, "status"},
      {[](json::object& m) { m["breakfast"] = nullptr; }, "breakfast"},
      {[](json::object& m) { m["items_varient"].as_array()[1].as_object().erase("item_varient_price"); },
       "items_varient[1].item_varient_price"},
      {[](json::object& m) { m["items_varient"].as_array()[0].as_object()["item_varient_in_stock"] = 1.5; },
       "items_varient[0].item_varient_in_stock"},
      {[](json::object& m) { m["item_image"].as_array()[0] = "a.png"; }, "item_image[0]"},
      {[](json::object& m) { m["item_image"].as_array()[0].as_object()["image"] = 1; }, "item_image[0].image"},
      {[](json::object& m) { m["item_addons"].as_array()[0].as_object()["item_addon_maximum_select"] = 2.5; },
       "item_addons[0].item_addon_maximum_select"},
      {[](json::object& m) {
         // Removes the price key from the nested add-on body, and the error names the full path
         // down to it.
         m["item_addons"].as_array()[0].as_object()["item_addons_id"].as_object().erase("item_addon_mrp");
       },
       "item_addons[0].item_addons_id.item_addon_mrp"},
      {[](json::object& m) { m["tax_is_divided"] = "false"; }, "tax_is_divided"},
      {[](json::object& m) { m.erase("items"); }, "items"},
      // A nested product inside "items" is checked with every rule of a product.
      {[](json::object& m) {
         // A whole product nested under items[0].item_id loses its name, and the path continues
         // into it.
         json::object nested = parseObject(kPizzaProduct);
         nested.erase("item_name");
         m["items"].as_array()[0].as_object()["item_id"] = nested;
       },
       "items[0].item_id.item_name"},
  };
  for (const Case& c : cases) {
    json::object m = parseObject(kPizzaProduct);
    c.mutate(m);
    auto p = ProductModel::fromMap(m);
    ASSERT_FALSE(p) << c.key;
    // fromMap gives an expected-style result whose error carries the key path and a message.
    EXPECT_EQ(p.error().key, c.key) << p.error().message();
  }
  // One bad product makes the whole stored list unreadable, and the error says which.
  json::object bad = parseObject(kPizzaProduct);
  bad.erase("main_category_id");
  const std::string list = "[" + kPizzaProduct + "," + toJsonText(bad) + "]";
  auto read = readRecordListText<ProductModel>(list, "PRODUCT_LIST");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().key, "PRODUCT_LIST[1].main_category_id");
}

// Divided tax adds cgst and sgst: 50 at 9% plus 9% is 9. Undivided tax uses the total: 200 at 5%
// is 10. Without the flag the tax is 0, even with a 5% total.
TEST(CatalogueRecords, ItemTaxFollowsTheDividedFlag) {
  struct Case {
    std::optional<bool> divided;
    double total, cgst, sgst, price, tax;
  } cases[] = {
      {true, 0, 9, 9, 50, 9},           // central + state
      {false, 5, 9, 9, 200, 10},        // total percentage
      {std::nullopt, 5, 0, 0, 100, 0},  // no flag: no item tax
  };
  for (const Case& c : cases) {
    ProductModel p;
    p.taxIsDivided = c.divided;
    p.taxTotalPercentage = c.total;
    p.taxCgst = c.cgst;
    p.taxSgst = c.sgst;
    EXPECT_DOUBLE_EQ(taxByItem(p, ProductVariant{"v", "V", c.price}), c.tax);
  }
  json::object m = parseObject(kPizzaProduct);
  // Once the flag key is removed the read still succeeds, and the item tax is 0.
  m.erase("tax_is_divided");
  EXPECT_EQ(taxByItem(*ProductModel::fromMap(m), ProductVariant{"v", "V", 100}), 0);
}

TEST(CatalogueRecords, CategoryAndServiceTax) {
  const std::string category =
      R"({"_id":"c-1","category_name":"Mains","main_category_id":null,"category_image":"m.png","sort":3})";
  auto c = CategoryModel::fromMap(parseObject(category));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "Mains");
  // The category text, with its null main category and the unread "sort" key, is written back
  // unchanged.
  EXPECT_EQ(toJsonText(c->toMap()), category);
  json::object noName = parseObject(category);
  noName.erase("category_name");
  // A missing name and an image given as a number both fail with their own key.
  EXPECT_EQ(CategoryModel::fromMap(noName).error().key, "category_name");
  json::object badImage = parseObject(category);
  badImage["category_image"] = 7;
  EXPECT_EQ(CategoryModel::fromMap(badImage).error().key, "category_image");

  const std::string tax =
      R"({"service_tax_name":"Service","service_tax_type":"GST","service_tax_total_percentage":5,"service_tax_is_divided":true,"service_tax_cgst":2.5,"service_tax_sgst":2.5,"service_tax_for":"dine_in","service_tax_type_is_flat":false,"service_tax_total_flat_amount":0})";
  auto t = ServiceTaxModel::fromMap(parseObject(tax));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->serviceTaxFor, "dine_in");
  EXPECT_TRUE(t->serviceTaxIsDivided);
  EXPECT_EQ(t->serviceTaxCgst, 2.5);
  json::object noFor = parseObject(tax);
  // A null service_tax_for fails even though every other key is valid.
  noFor["service_tax_for"] = nullptr;
  EXPECT_EQ(ServiceTaxModel::fromMap(noFor).error().key, "service_tax_for");
}

TEST(RecordListText, ReadsElementByElementAndRejectsBrokenLists) {
  const std::string order = fixtures::kDineInOrder;
  // Spaces and newlines around the brackets and commas are accepted. The writer then emits the
  // compact form.
  auto two = readRecordListText<PosOrderModel>(" [ " + order + " ,\n" + order + "] \n", "ORDER_LIST");
  ASSERT_TRUE(two) << two.error().message();
  EXPECT_EQ(two->size(), 2u);
  EXPECT_EQ(writeRecordListText(*two), "[" + order + "," + order + "]");
  // An empty array reads as an empty list.
  EXPECT_TRUE(readRecordListText<PosOrderModel>("[]", "ORDER_LIST")->empty());

  // Faults in the list as a whole (empty, not an array, unterminated, trailing text) name the
  // list. Faults inside an element name that element: a trailing comma blames [1], two elements
  // with no comma between them blame [0], and a bad field adds its own path.
  struct Case {
    std::string text;
    std::string key;
  } cases[] = {
      {"", "ORDER_LIST"},
      {"{}", "ORDER_LIST"},
      {"[" + order, "ORDER_LIST"},
      {"[" + order + ",", "ORDER_LIST[1]"},
      {"[" + order + "] x", "ORDER_LIST"},
      {"[" + order + " " + order + "]", "ORDER_LIST[0]"},
      {"[" + order + ",1]", "ORDER_LIST[1]"},
      {"[" + order + ",{\"count_id\":]", "ORDER_LIST[1]"},
      {"[" + order.substr(0, order.size() / 2) + "]", "ORDER_LIST[0]"},
      {"[{\"count_id\":5}]", "ORDER_LIST[0].count_id"},
  };
  for (const Case& c : cases) {
    auto r = readRecordListText<PosOrderModel>(c.text, "ORDER_LIST");
    ASSERT_FALSE(r) << c.text.substr(0, 40);
    EXPECT_EQ(r.error().key, c.key) << r.error().message();
  }
  // Every cut of a stored list fails cleanly.
  const std::string list = "[" + order + "]";
  // Prefixes of every seventh length, starting with the empty one, must all fail and never read as
  // a shorter list.
  for (std::size_t cut = 0; cut < list.size(); cut += 7) {
    EXPECT_FALSE(readRecordListText<PosOrderModel>(list.substr(0, cut), "ORDER_LIST"));
  }
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

// Bulk reads convert local times per hour; the result must equal the general parser's in any zone,
// around daylight-saving changes included. Local times that occur twice are left out: the C library
// itself may give either of them.
TEST(RecordListText, TimesReadInBulkMatchTheGeneralParser) {
  const char* previous = std::getenv("TZ");
  // The zone in force before the test is kept so it can be restored afterwards.
  const std::string saved = previous ? previous : "";
  // UTC has no clock changes, New York has daylight saving, Kolkata sits on a half-hour offset
  // with no changes, and Lord Howe shifts by half an hour.
  const char* zones[] = {"UTC", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe"};
  const char* times[] = {"2026-12-14T19:05:09.123",    "2026-03-08T01:59:59.999", "2026-03-08T03:00:00.000",
                         "2026-03-08T03:30:00.000123", "2026-11-01T00:30:00.000", "2026-11-01T02:15:00.250",
                         "2026-04-05T01:15:00.000",    "2026-10-04T02:45:00.000", "2024-02-29T23:59:59.999999",
                         "2026-04-05T01:20:00.000",    "2026-12-31T23:30:00.000"};
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    // tzset makes the C library's local-time conversion pick up the new TZ.
    tzset();
    // One split-guest element per time, identical in every other member.
    std::string list = "[";
    for (const char* t : times) {
      if (list.size() > 1) list += ",";
      list += std::string(R"({"localId":"a","name":"x","phoneNo":"","createdAt":")") + t + "\"}";
    }
    auto read = readRecordListText<SplitGuestModel>(list + "]", "SPLITS");
    ASSERT_TRUE(read) << read.error().message();
    for (std::size_t i = 0; i < std::size(times); ++i) {
      // Each bulk-read time must equal what the general parser gives for the same text in the
      // current zone.
      EXPECT_EQ(read->at(i).createdAt, parseIso8601(times[i]).value()) << zone << " " << times[i];
    }
  }
  // Restores the earlier TZ value, or removes TZ if it was unset, and reapplies it.
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

TEST(CatalogueRecords, ReaderSurvivesAnyValueInAnyPlace) {
  // Passes when the helper, run over the pizza fixture, returns a count above 100.
  EXPECT_GT(fixtures::readWithEveryValueReplaced<ProductModel>(fixtures::kPizzaProduct), 100u);
}

TEST(CatalogueRecords, SourceIsTheMapAsReadWhateverItsSpacing) {
  // A stored element with its own spacing and number forms keeps them as the same map.
  const std::string spaced = "[ {\"_id\" : \"c-1\", \"category_name\":\"Mains\", \"rank\": 2.50E1 } ]";
  auto list = readRecordListText<CategoryModel>(spaced, "CATEGORY_LIST");
  ASSERT_TRUE(list) << list.error().message();
  // The same members written compactly, with 25.0, compare equal, because the source is the map as
  // parsed and not the raw characters.
  auto direct = CategoryModel::fromMap(parseObject(R"({"_id":"c-1","category_name":"Mains","rank":25.0})"));
  ASSERT_TRUE(direct);
  EXPECT_EQ(list->at(0), *direct);
  // The written map shows the exponent as 25.0.
  EXPECT_EQ(toJsonText(list->at(0).toMap()), R"({"_id":"c-1","category_name":"Mains","rank":25.0})");
  // Other member order is another map text: not the same source.
  auto reordered = CategoryModel::fromMap(parseObject(R"({"category_name":"Mains","_id":"c-1","rank":25.0})"));
  EXPECT_FALSE(list->at(0) == *reordered);
}

TEST(CatalogueRecords, EqualAddonsOfOneStoredListShareOneBody) {
  const std::string order = fixtures::kDineInOrder;
  auto orders = readRecordListText<PosOrderModel>("[" + order + "," + order + "]", "ORDER_LIST");
  ASSERT_TRUE(orders);
  const AddonsModel& first = orders->at(0).guestList[0].firedPds[0].addons[0];
  const AddonsModel& second = orders->at(1).kotList[0].guestList[0].pds[0].addons[0];
  // Equal add-ons from one bulk read share storage, as the same first character of their source
  // text shows.
  EXPECT_EQ(&first.source().text().front(), &second.source().text().front());
  EXPECT_EQ(first, second);
  // A changed add-on map is its own add-on.
  json::object changed = parseObject(fixtures::kCheese);
  // One changed price makes a separate add-on whose price reads as 25.
  changed["item_addon_price"] = 25;
  auto other = AddonsModel::fromMap(changed);
  ASSERT_TRUE(other);
  EXPECT_NE(*other, first);
  EXPECT_EQ(other->itemAddonPrice(), 25);
  // A default-built add-on writes an empty map.
  EXPECT_EQ(AddonsModel().toMap(), json::object());
}

// Add-ons of one stored list are matched with those read before by every member: an add-on with the
// "_id" of one met before but any other member, key or value kind is its own add-on, read as its
// tree reads it.
TEST(CatalogueRecords, AddonsOfOneStoredListWithTheSameIdButAnotherMapAreTheirOwn) {
  const std::string cheese = fixtures::kCheese;
  // Replaces the first occurrence of from in the cheese text. The check catches a fixture that no
  // longer contains it.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string text = cheese;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // Each variant keeps the cheese's "_id" but changes one thing: a value, the number form 20
  // versus 20.0, a string, a key name, a value kind, a removed or added key, or the name.
  const std::vector<std::string> others = {
      with(R"("item_addon_price":20)", R"("item_addon_price":25)"),
      with(R"("item_addon_price":20)", R"("item_addon_price":20.0)"),
      with(R"("item_addon_price":20)", R"("item_addon_price":20.5)"),
      with(R"("item_addon_type":"veg")", R"("item_addon_type":"vgg")"),
      with(R"("item_addon_type":"veg")", R"("item_addon_type":"veg ")"),
      with(R"("vendor_code":"X1")", R"("vendor_cods":"X1")"),
      with(R"("vendor_code":"X1")", R"("vendor_code":null)"),
      with(R"("vendor_code":"X1")", R"("vendor_code":false)"),
      with(R"("tax_name":null)", R"("tax_name":"")"),
      with(R"(,"vendor_code":"X1")", ""),
      with(R"("vendor_code":"X1")", R"("vendor_code":"X1","tax_id":null)"),
      with(R"("item_addon_name":"Cheese")", R"("item_addon_name":"Cheesy")"),
  };
  // The pizza line fixture contains the cheese text, which is replaced below.
  const std::string line = fixtures::kPizzaLine;
  for (const std::string& other : others) {
    // A line whose only add-on is the variant.
    std::string changed = line;
    changed.replace(changed.find(cheese), cheese.size(), other);
    // Both add-ons of one line, in both orders: the first met is the one known when the other is read.
    for (const std::string& addons : {cheese + "," + other, other + "," + cheese}) {
      std::string text = line;
      // A line holding both add-ons, tried with each of them first.
      text.replace(text.find(cheese), cheese.size(), addons);
      // Stored lines are read from their texts, one at a time, within one bulk read.
      BulkReadScope scope;
      std::vector<ProductQty> fast;
      // The plain line goes first so its cheese is known before the two-add-on line and the
      // changed line.
      for (const std::string* t : std::initializer_list<const std::string*>{&line, &text, &changed}) {
        auto read = readRecordText<ProductQty>(*t, "ORDER_LIST[0]");
        ASSERT_TRUE(read) << read.error().message();
        fast.push_back(std::move(*read));
      }
      // The same list read from its tree.
      auto treeLines = readRecordListText<ProductQty>("[" + line + "," + text + "," + changed + "]", "ORDER_LIST");
      ASSERT_TRUE(treeLines) << treeLines.error().message();
      EXPECT_EQ(fast, *treeLines) << other;
      const std::vector<ProductQty>* lines = &fast;
      // The variant read alone from its own map is the reference.
      const auto tree = AddonsModel::fromMap(parseObject(other));
      ASSERT_TRUE(tree) << other;
      const bool otherFirst = addons.starts_with(other);
      // read is the variant inside the two-add-on line, and same is the cheese beside it.
      const AddonsModel& read = lines->at(1).addons.at(otherFirst ? 0 : 1);
      const AddonsModel& same = lines->at(1).addons.at(otherFirst ? 1 : 0);
      // The variant equals its standalone read, its source is its own map text, and its price
      // matches.
      EXPECT_EQ(read, *tree) << other;
      EXPECT_EQ(read.source().text(), toJsonText(parseObject(other))) << other;
      EXPECT_EQ(read.itemAddonPrice(), tree->itemAddonPrice()) << other;
      // Despite the shared "_id" it does not take the cheese's text.
      EXPECT_NE(read.source().text(), same.source().text()) << other;
      // The cheese in the second line shares its text with the cheese read in the first line.
      EXPECT_EQ(&same.source().text().front(), &lines->at(0).addons.at(0).source().text().front()) << other;
      // The variant in the changed line shares the text of the variant read earlier in the
      // two-add-on line.
      EXPECT_EQ(&lines->at(2).addons.at(0).source().text().front(), &read.source().text().front()) << other;
    }
  }
}

}  // namespace
}  // namespace kelvora
