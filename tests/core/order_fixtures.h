/*
 * JSON fixtures and builders shared by the order tests. Small records (notes, an add-on, order
 * lines, guests, tender sets) are joined by string concatenation into whole orders and a product,
 * so one change to a piece reaches every fixture that embeds it. The read helpers record a test
 * failure but still return a default model, so a test keeps running after a bad read. find walks a
 * path of keys and array indexes to one member, and readWithEveryValueReplaced uses it to
 * overwrite every member of a fixture with every kind of JSON value and count the rejected reads.
 */
#pragma once

// Small JSON fixtures and builders shared by the order engine tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/models/addons_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/models/product_qty.h"

namespace kelvora::fixtures {

// A failed parse is reported along with the text, and an unparsable or non-object text yields an
// empty object, so the caller does not abort.
inline json::object parseObject(std::string_view text) {
  auto value = parseJson(text);
  EXPECT_TRUE(value) << text;
  if (!value || !value->is_object()) return {};
  return value->as_object();
}

// All notes flags are off and the text is empty; the spicy variant below sets a note and some
// flags, so reads of the two can be told apart.
inline const std::string kNotes =
    R"({"notes":"","takeaway":false,"for_kids":false,"less_spicy":false,"medium_spicy":false,"high_spicy":false,"less_salt":false})";
inline const std::string kSpicyNotes =
    R"({"notes":"no onion","takeaway":true,"for_kids":false,"less_spicy":false,"medium_spicy":false,"high_spicy":true,"less_salt":false})";

// The add-on record embedded in kPizzaLine and kPizzaProduct; addon() also starts from it, and one
// test compares the written add-on back to this exact text.
inline const std::string kCheese =
    R"({"_id":"a-cheese","item_addon_name":"Cheese","item_addon_type":"veg","item_addon_price":20,"item_addon_discount":0,"item_addon_mrp":20,"tax_name":null,"vendor_code":"X1"})";

// The pieces must join into valid JSON: kCheese goes inside the addons array, which the next
// literal closes before kot_notes.
inline const std::string kPizzaLine =
    R"({"id":"l-1","product_id":"p-pizza","variant_id":"v-large","product_name":"Pizza","variant_name":"Large","price":200.0,"mrp":200.0,"quantity":2,"is_veg":true,"tax":10.0,"course":"MAIN_COURSE","addons":[)" +
    kCheese + R"(],"kot_notes":)" + kNotes + R"(,"kotProcessType":"NONE"})";

// This line holds an escaped quote in the name, an empty variant name, a fractional price and a
// fractional tax.
inline const std::string kSoupLine =
    R"({"id":"l-2","product_id":"p-soup","variant_id":"v-bowl","product_name":"Soup \"Hot\"","variant_name":"","price":80.5,"mrp":80.5,"quantity":1,"is_veg":false,"tax":4.025,"course":"STARTER","addons":[],"kot_notes":)" +
    kSpicyNotes + R"(,"kotProcessType":"COOKING"})";

// whole sets both is_whole_table and customer_id (null for the whole table, a fixed id otherwise).
// pds and firedPds are line texts placed inside arrays, and tenders is a run of members spliced in
// without braces, so it must have the form of kNoTenders or kAllTenders, with no leading or
// trailing comma.
inline std::string guestText(std::string_view id, std::string_view name, bool whole, const std::string& pds,
                             const std::string& firedPds, std::string_view tenders) {
  return std::string(R"({"local_id":")") + std::string(id) + R"(","name":")" + std::string(name) +
         R"(","contact_no":"","pds":[)" + pds + R"(],"fired_pds":[)" + firedPds +
         R"(],"createdAt":"2026-12-14T19:05:09.123","kot_notes":)" + kNotes + R"(,"is_whole_table":)" +
         (whole ? "true" : "false") + "," + std::string(tenders) +
         R"(,"is_paid":false,"is_split":false,"is_print":false,"customer_id":)" + (whole ? "null" : R"("cust-9")") +
         "}";
}

// In this set every tender is null or zero; in kAllTenders every tender is set, including the
// nested card, online and credit records.
inline const std::string kNoTenders =
    R"("cash":null,"loyalty":0.0,"wallet":0.0,"card_payment":null,"online_payment":null,"credit":null)";
inline const std::string kAllTenders =
    R"("cash":100.0,"loyalty":1.5,"wallet":2.0,"card_payment":{"txn_id":"t-1","amount":50.25},"online_payment":{"provider":"UPI","txn_id":"u-1","amount":1.0},"credit":{"id":"cr-1","amount":2.5,"note":"regular"})";

// A dine-in order in exactly the form the order writer produces: two guests, one KOT, a discount,
// a charge, a split share and a free-text line.
inline const std::string kDineInOrder =
    R"({"count_id":"S1,012","local_id":"6f1c0e2a-d9b1-11ee-8000-0242ac120002","cpds":[{"id":"c-1","name":"Corkage","qty":1,"price":50.0,"tax":0.0}],"createdAt":"2026-12-14T19:05:09.123","pds":[],"other_charges":[{"id":"oc-1","name":"Packing","value":10.5}],"discount":{"id":"d-1","name":"Staff","is_flat":false,"value":10.0},"kot_notes":)" +
    kNotes + R"(,"is_paid":false,"order_type":"DINE_IN","delivery_charge":0.0,"guest_list":[)" +
    guestText("g-whole", "Whole Table", true, "", kPizzaLine, kNoTenders) + "," +
    guestText("g-1", "Guest 1", false, kSoupLine, "", kAllTenders) +
    R"(],"apply_service_tax":true,"kot_list":[{"localId":"k-1","name":"KOT 1","pds":[],"guest_list":[)" +
    guestText("g-whole", "Whole Table", true, kPizzaLine, "", kNoTenders) +
    R"(],"isComplete":false,"createdAt":"2026-12-14T19:10:00.000"}],"print_bill_time":null,"kot_time":"2026-12-14T19:10:00.000","guest_id":"g-whole","splitGuestList":[{"localId":"sp-1","name":"Split Guest 1","phoneNo":"","createdAt":"2026-12-14T19:20:00.500250"}],"app_order":null,"modify":true,"roundedBill":true})";

// An app order: locked, carrying the app order's map, with a delivery fee as other charge.
inline const std::string kAppOrder =
    R"({"count_id":"S7","local_id":"a1b2c3d4-d9b1-11ee-8000-0242ac120002","cpds":[],"createdAt":"2026-12-14T12:00:00.000","pds":[],"other_charges":[{"id":"oc-2","name":"Delivery Charge","value":40.0}],"discount":null,"kot_notes":)" +
    kNotes + R"(,"is_paid":true,"order_type":"APP_ORDER","delivery_charge":0.0,"guest_list":[)" +
    guestText("g-app", "Asha Rao", false, kPizzaLine, "", kNoTenders) +
    R"(],"apply_service_tax":false,"kot_list":[],"print_bill_time":"2026-12-14T12:30:00.000","kot_time":null,"guest_id":"g-app","splitGuestList":[],"app_order":{"_id":"app-1","order_status":"new","items":[{"qty":1}],"total":250.5},"modify":false,"roundedBill":false})";

// The product embeds kCheese, has a group whose add-on id is null, and has an extra vendor_field
// member that the reader must tolerate.
inline const std::string kPizzaProduct =
    R"({"_id":"p-pizza","item_name":"Pizza","status":true,"item_cover_image":"https://img/p.png","item_total_calories":800,"item_type":"veg","item_cource_starter":false,"item_cource_main_course":true,"item_cource_desert":false,"breakfast":false,"brunch":false,"lunch":true,"supper":false,"dinner":true,"items_varient":[{"_id":"v-small","status":true,"item_varient_name":"Small","item_varient_price":100,"item_varient_discount":0,"item_varient_mrp":120,"item_varient_in_stock":4},{"_id":"v-large","status":true,"item_varient_name":"Large","item_varient_price":200,"item_varient_discount":0,"item_varient_mrp":220}],"main_category_id":"c-mains","item_description":"Stone \"baked\"","item_sku":"PZ1","item_image":[{"image":"a.png"}],"tax_total_percentage":5,"tax_is_divided":false,"tax_cgst":null,"is_veg":true,"item_addons":[{"_id":"pa-1","item_addons_group_name":"Toppings","item_addon_maximum_select":2,"item_addons_id":)" +
    kCheese +
    R"(},{"_id":"pa-2","item_addons_group_name":"Toppings","item_addon_maximum_select":2,"item_addons_id":null}],"items":[{"_id":"i-1","item_group_name":"Combo","item_id":null}],"vendor_field":{"keep":[1,2.5,"x"]}})";

// A failed read reports the error message and returns a default ProductModel.
inline ProductModel readProduct(const std::string& text) {
  auto p = ProductModel::fromMap(parseObject(text));
  EXPECT_TRUE(p) << (p ? "" : p.error().message());
  return p ? *p : ProductModel{};
}

// Starts from the cheese record and overrides only the id and the price; for example,
// addon("cheese", 20) is a 20-unit add-on.
inline AddonsModel addon(std::string_view id, double price) {
  json::object m = parseObject(kCheese);
  m["_id"] = id;
  m["item_addon_price"] = price;
  auto a = AddonsModel::fromMap(m);
  EXPECT_TRUE(a);
  return a ? *a : AddonsModel{};
}

// The product id also serves as the product name, the price is used as both price and mrp, and the
// variant name is empty. The line is not veg and is a main course.
inline ProductQty line(std::string_view product, std::string_view variant, int64_t quantity, double price = 100,
                       double tax = 0, std::vector<AddonsModel> addons = {}) {
  return ProductQty::create(std::string(product), std::string(variant), std::string(product), "", price, price,
                            quantity, false, tax, CourseType::MAIN_COURSE, std::move(addons));
}

// Like readProduct: a failed read is reported and a default order is returned.
inline PosOrderModel readOrder(const std::string& text) {
  auto o = PosOrderModel::fromMap(parseObject(text));
  EXPECT_TRUE(o) << (o ? "" : o.error().message());
  return o ? *o : PosOrderModel{};
}

// A change to one member of the fixture, found by a path of keys and list indexes.
using Step = std::variant<std::string, std::size_t>;

// Returns null when a key is absent, when a value is not the object or array the step expects, or
// when an index is not below the array size. Because the key is checked first, operator[] never
// inserts a member. The result points into root.
inline json::value* find(json::value& root, const std::vector<Step>& path) {
  json::value* at = &root;
  for (const Step& step : path) {
    if (const auto* key = std::get_if<std::string>(&step)) {
      if (!at->is_object() || !at->as_object().contains(*key)) return nullptr;
      at = &at->as_object()[*key];
    } else {
      const std::size_t i = std::get<std::size_t>(step);
      if (!at->is_array() || at->as_array().size() <= i) return nullptr;
      at = &at->as_array()[i];
    }
  }
  return at;
}

// Replaces every member of the fixture in turn by every other kind of value and reads the record:
// the reader must answer (never crash or throw), and a failure must name a key. Returns the failures.
template <class T>
std::size_t readWithEveryValueReplaced(const std::string& text) {
  // value() assumes the text parses; the fixtures passed in are expected to be valid JSON.
  const json::value doc = parseJson(text).value();
  std::vector<std::vector<Step>> paths;
  std::function<void(const json::value&, std::vector<Step>&)> walk = [&](const json::value& v,
                                                                         std::vector<Step>& path) {
    // The path is recorded before descending, so parents come before their children and paths[0]
    // is the empty path of the root itself.
    paths.push_back(path);
    if (v.is_object()) {
      for (const auto& m : v.get_object()) {
        path.emplace_back(std::string(m.key()));
        walk(m.value(), path);
        path.pop_back();
      }
    } else if (v.is_array()) {
      for (std::size_t i = 0; i < v.get_array().size(); ++i) {
        path.emplace_back(i);
        walk(v.get_array()[i], path);
        path.pop_back();
      }
    }
  };
  std::vector<Step> root;
  walk(doc, root);
  // One value of each JSON kind: null, string, negative integer, a huge double, bool, empty array
  // and empty object.
  const json::value replacements[] = {nullptr, "x", int64_t{-1}, 1e308, true, json::array{}, json::object{}};
  std::size_t failures = 0;
  // The loop starts at 1 to skip the root path, because replacing the whole document would leave
  // no object for as_object().
  for (std::size_t p = 1; p < paths.size(); ++p) {
    for (const json::value& r : replacements) {
      // A fresh copy is taken for each replacement, so no earlier change affects the next read;
      // find cannot fail here because every path was taken from doc.
      json::value copy = doc;
      *find(copy, paths[p]) = r;
      auto read = T::fromMap(copy.as_object());
      if (!read) {
        ++failures;
        // Every rejection must name the member it failed on through a non-empty key.
        EXPECT_FALSE(read.error().key.empty());
      }
    }
  }
  // Reads that succeed are not counted, because lenient members may accept some replacement
  // values.
  return failures;
}

}  // namespace kelvora::fixtures
