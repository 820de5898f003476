/*
 * Fills a BackofficeDb with demo data for two accounts. The demo account gets two branches with
 * registers, staff, catalogues, service taxes, app orders and customers; a second account gets one
 * branch of its own. seedDatabase does all writes inside one db.begin/commit and rolls back and
 * rethrows on any exception, so a failed seed leaves nothing half written. Constant tables of
 * small seed structs feed builder functions that turn each row into a json::object, which db.put
 * stores by kind, account, branch and id. Several records are shaped oddly on purpose (a text
 * flag, a blank picture, a missing or null admin key) to test how the terminal reads them.
 * makeAppOrder reads the products already stored for a branch, so a branch's catalogue has to be
 * seeded before its app orders.
 */
#include "backoffice/demo_seed.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "backoffice/secrets.h"

namespace kelvora::backoffice {

namespace {

using json::array;
using json::object;
using json::value;

// One staff member. makeStaff turns it into a record both for the staff collection and for a
// register's billing_users list.
struct StaffSeed {
  const char* id;
  const char* name;
  const char* userName;
  const char* password;
  const char* passcode;
  const char* designation;
  const char* gender;
  // 1 true, 0 false, -1 key absent, -2 null: the terminal must read the last two as false.
  int admin;
  // Drives the licence number, vehicle type and night-shift fields in makeStaff.
  bool delivery;
};

// The four rows cover each admin encoding in turn (1, 0, -1, -2), and only the last is a delivery
// driver. The bar register takes just the first three rows.
constexpr std::array kCentralStaff{
    StaffSeed{"staff-alice", "Alice Martin", "alice", "alice123", "1111", "Manager", "female", 1, false},
    StaffSeed{"staff-bob", "Bob Okafor", "bob", "bob12345", "2222", "Cashier", "male", 0, false},
    StaffSeed{"staff-chen", "Chen Wei", "chen", "chen1234", "3333", "Waiter", "male", -1, false},
    StaffSeed{"staff-dana", "Dana Rossi", "dana", "dana1234", "4444", "Delivery", "female", -2, true},
};
// Harbour branch staff: one admin and one plain cashier, so both encodings that write a boolean
// appear there too.
constexpr std::array kHarbourStaff{
    StaffSeed{"staff-erin", "Erin Walsh", "erin", "erin1234", "5555", "Manager", "female", 1, false},
    StaffSeed{"staff-farid", "Farid Haddad", "farid", "farid123", "6666", "Cashier", "male", 0, false},
};
// The second account's only staff member, with admin access.
constexpr std::array kOtherStaff{
    StaffSeed{"staff-gus", "Gus Lindqvist", "gus", "gus12345", "7777", "Owner", "male", 1, false},
};

// One menu category. A product refers to it by its position in kCategories, not by its code.
struct CategorySeed {
  const char* code;
  const char* name;
  int course;  // 0 starter, 1 main, 2 dessert, 3 none
};

// The order is fixed: ProductSeed::category indexes this array, and makeProduct and addonsFor test
// the indices directly (7 is drinks; 0, 4 and 5 get add-ons). The code feeds both the category id
// and the product SKU.
constexpr std::array kCategories{
    CategorySeed{"STA", "Starters", 0}, CategorySeed{"SOU", "Soups", 0},  CategorySeed{"SAL", "Salads", 0},
    CategorySeed{"MAI", "Mains", 1},    CategorySeed{"PIZ", "Pizza", 1},  CategorySeed{"BUR", "Burgers", 1},
    CategorySeed{"DES", "Desserts", 2}, CategorySeed{"DRI", "Drinks", 3},
};

// category is an index into kCategories, in the range 0 to 7.
struct ProductSeed {
  int category;
  const char* name;
  double price;
  bool veg;
};

// Sixty rows. A row's position is the product index that makeProduct receives, and the id, variant
// count, tax style, picture and calories all come from that index. Inserting a row shifts the ids
// and attributes of every row after it; appending leaves earlier ones unchanged.
constexpr std::array kProducts{
    ProductSeed{0, "Garlic Bread", 4.5, true},
    ProductSeed{0, "Chicken Wings", 8.0, false},
    ProductSeed{0, "Bruschetta", 6.25, true},
    ProductSeed{0, "Calamari Rings", 9.5, false},
    ProductSeed{0, "Paneer Tikka", 7.75, true},
    ProductSeed{0, "Spring Rolls", 5.5, true},
    ProductSeed{0, "Prawn Tempura", 10.0, false},
    ProductSeed{0, "Loaded Nachos", 7.0, true},
    ProductSeed{1, "Tomato Basil Soup", 5.0, true},
    ProductSeed{1, "Chicken Noodle Soup", 6.0, false},
    ProductSeed{1, "Mushroom Cream Soup", 5.5, true},
    ProductSeed{1, "Hot and Sour Soup", 5.25, true},
    ProductSeed{1, "Seafood Chowder", 8.5, false},
    ProductSeed{1, "Lentil Soup", 4.75, true},
    ProductSeed{2, "Caesar Salad", 7.5, false},
    ProductSeed{2, "Greek Salad", 7.0, true},
    ProductSeed{2, "Quinoa Bowl", 8.25, true},
    ProductSeed{2, "Caprese Salad", 7.75, true},
    ProductSeed{2, "Chicken Cobb Salad", 9.5, false},
    ProductSeed{2, "Fruit Salad", 5.0, true},
    ProductSeed{3, "Grilled Salmon", 18.5, false},
    ProductSeed{3, "Butter Chicken", 14.0, false},
    ProductSeed{3, "Lamb Shank", 21.0, false},
    ProductSeed{3, "Vegetable Lasagne", 12.5, true},
    ProductSeed{3, "Ribeye Steak", 26.0, false},
    ProductSeed{3, "Mushroom Risotto", 13.5, true},
    ProductSeed{3, "Fish and Chips", 15.0, false},
    ProductSeed{3, "Dal Makhani", 11.0, true},
    ProductSeed{4, "Margherita", 11.0, true},
    ProductSeed{4, "Pepperoni", 13.0, false},
    ProductSeed{4, "Four Cheese", 13.5, true},
    ProductSeed{4, "BBQ Chicken Pizza", 14.5, false},
    ProductSeed{4, "Veggie Supreme", 12.5, true},
    ProductSeed{4, "Hawaiian", 13.0, false},
    ProductSeed{4, "Diavola", 14.0, false},
    ProductSeed{5, "Classic Beef Burger", 12.0, false},
    ProductSeed{5, "Cheese Burger", 12.75, false},
    ProductSeed{5, "Crispy Chicken Burger", 11.5, false},
    ProductSeed{5, "Veggie Burger", 10.5, true},
    ProductSeed{5, "Double Smash Burger", 15.0, false},
    ProductSeed{5, "Falafel Burger", 10.0, true},
    ProductSeed{5, "Mushroom Swiss Burger", 13.0, false},
    ProductSeed{6, "Chocolate Lava Cake", 7.0, true},
    ProductSeed{6, "Tiramisu", 7.5, true},
    ProductSeed{6, "Cheesecake", 6.75, true},
    ProductSeed{6, "Gulab Jamun", 4.5, true},
    ProductSeed{6, "Apple Crumble", 6.5, true},
    ProductSeed{6, "Panna Cotta", 6.25, true},
    ProductSeed{6, "Ice Cream Sundae", 5.5, true},
    ProductSeed{7, "Fresh Lime Soda", 3.5, true},
    ProductSeed{7, "Mango Lassi", 4.25, true},
    ProductSeed{7, "Espresso", 2.75, true},
    ProductSeed{7, "Cappuccino", 3.75, true},
    ProductSeed{7, "Iced Tea", 3.25, true},
    ProductSeed{7, "Orange Juice", 4.0, true},
    ProductSeed{7, "Sparkling Water", 2.5, true},
    ProductSeed{7, "Cola", 2.75, true},
    ProductSeed{7, "Hot Chocolate", 4.0, true},
    ProductSeed{0, "Onion Bhaji", 5.0, true},
    ProductSeed{3, "Chicken Biryani", 15.5, false},
};

// Builds the id from the branch and the category code, e.g. branch "b" and index 3 give
// "b-cat-MAI". There is no bounds check, so index must be 0 to 7.
std::string categoryId(const std::string& branch, int index) {
  return branch + "-cat-" + std::string(kCategories[static_cast<std::size_t>(index)].code);
}

// A taxStyle of 1 adds a divided 5% GST block. Any other value leaves every tax key out, so the
// terminal sees add-ons both with and without tax.
object makeAddon(const std::string& id, const char* name, double price, int taxStyle) {
  object addon{{"_id", id},
               {"item_addon_name", name},
               {"item_addon_type", "extra"},
               {"item_addon_price", price},
               {"item_addon_discount", 0},
               {"item_addon_mrp", price},
               {"item_addon_qty_in_stock", 100}};
  if (taxStyle == 1) {
    addon["tax_id"] = "tax-gst-5";
    addon["tax_total_percentage"] = 5;
    addon["tax_is_divided"] = true;
    addon["tax_cgst"] = 2.5;
    addon["tax_sgst"] = 2.5;
    addon["tax_name"] = "GST 5%";
  }
  return addon;
}

// Wraps one add-on in its group entry. maximum is how many add-ons of that group may be chosen.
object addonEntry(const std::string& id, const char* group, int maximum, object addon) {
  return object{{"_id", id},
                {"item_addons_group_name", group},
                {"item_addon_maximum_select", maximum},
                {"item_addons_id", std::move(addon)}};
}

// n counts across every group of one product, so ids run -addon-1, -addon-2, … and the tax style
// alternates through the whole list. A pizza gets six entries: the 1st, 3rd and 5th are taxed, and
// the 2nd, 4th and 6th (Olives, Mushrooms, Thin Crust) are not. Categories 1, 2, 3 and 6 get an
// empty array.
array addonsFor(const std::string& productId, int category) {
  array out;
  int n = 0;
  auto add = [&](const char* group, int maximum, const char* name, double price) {
    // The pre-increment makes the first id end in -1. It also makes n odd for the first add-on,
    // which n % 2 then taxes.
    const std::string id = productId + "-addon-" + std::to_string(++n);
    out.push_back(addonEntry(id, group, maximum, makeAddon(id + "-item", name, price, n % 2)));
  };
  switch (category) {
    case 0:
      add("Dips", 2, "Garlic Mayo", 0.75);
      add("Dips", 2, "Sweet Chilli", 0.75);
      add("Dips", 2, "Mint Chutney", 0.5);
      break;
    case 4:
      add("Extra Toppings", 3, "Extra Cheese", 1.5);
      add("Extra Toppings", 3, "Olives", 1.0);
      add("Extra Toppings", 3, "Jalapenos", 1.0);
      add("Extra Toppings", 3, "Mushrooms", 1.25);
      add("Crust", 1, "Stuffed Crust", 2.5);
      add("Crust", 1, "Thin Crust", 0.0);
      break;
    case 5:
      add("Add-ons", 2, "Bacon", 2.0);
      add("Add-ons", 2, "Fried Egg", 1.5);
      add("Add-ons", 2, "Avocado", 1.75);
      add("Side", 1, "Fries", 2.5);
      add("Side", 1, "Onion Rings", 3.0);
      break;
    case 7:
      add("Ice", 1, "No Ice", 0.0);
      add("Ice", 1, "Extra Ice", 0.0);
      break;
    default:
      break;
  }
  return out;
}

// Builds count variants named by count (Regular; Half/Full; Small/Medium/Large). count must be 1
// to 3, and makeProduct only passes values in that range.
array variantsFor(const std::string& productId, double price, int count) {
  static constexpr std::array<const char*, 1> kOne{"Regular"};
  static constexpr std::array<const char*, 2> kTwo{"Half", "Full"};
  static constexpr std::array<const char*, 3> kThree{"Small", "Medium", "Large"};
  array out;
  for (int i = 0; i < count; ++i) {
    const char* name = count == 1   ? kOne[0]
                       : count == 2 ? kTwo[static_cast<std::size_t>(i)]
                                    : kThree[static_cast<std::size_t>(i)];
    // Each step adds 45% of the base price, rounded to the nearest quarter. For a base of 11.0
    // with three variants: 11.0; 15.95, which rounds to 16.0; and 20.9, which rounds to 21.0.
    const double variantPrice = std::round((price * (1.0 + 0.45 * i)) * 4) / 4;
    out.push_back(object{{"_id", productId + "-v" + std::to_string(i + 1)},
                         {"status", true},
                         {"item_varient_name", name},
                         {"item_varient_price", variantPrice},
                         {"item_varient_discount", 0},
                         {"item_varient_mrp", variantPrice},
                         {"item_varient_in_stock", 50}});
  }
  return out;
}

// Derives everything from the product index. suffix is appended to both the id and the name so
// that bulk copies stay distinct; index 0 with no suffix gives id "<branch>-item-1".
object makeProduct(const std::string& branch, int index, const ProductSeed& seed, const std::string& suffix) {
  const CategorySeed& category = kCategories[static_cast<std::size_t>(seed.category)];
  const std::string id = branch + "-item-" + std::to_string(index + 1) + suffix;
  // Cycles 1, 2, 3 variants through index % 3. The tax switch below uses the same cycle, so
  // one-variant products always carry GST, two-variant products VAT, and three-variant products no
  // item tax.
  const int variants = 1 + index % 3;
  object p;
  p["_id"] = id;
  p["item_name"] = std::string(seed.name) + suffix;
  p["status"] = true;
  // Most products have a picture; some have a blank one or none, which the terminal shows as none.
  if (index % 10 == 7) {
    // A whitespace-only picture path, for index % 10 == 7.
    p["item_cover_image"] = "   ";
  } else if (index % 10 != 9) {
    // Index % 10 == 9 falls through both branches, so the key is absent altogether.
    p["item_cover_image"] = "/media/cover/" + id + ".png";
  }
  // Spreads calories over 150 to 849.
  p["item_total_calories"] = 150 + (index * 37) % 700;
  p["item_type"] = seed.veg ? "veg" : "non-veg";
  p["item_ingredient"] = "Chef's selection";
  // Course 3 (drinks) sets all three course flags to false.
  p["item_cource_starter"] = category.course == 0;
  p["item_cource_main_course"] = category.course == 1;
  p["item_cource_desert"] = category.course == 2;
  // The meal flags mix category and index parity so that every meal has some products and lacks
  // others. For example, drinks are offered at lunch only at even indices.
  const bool drink = seed.category == 7;
  p["breakfast"] = drink || seed.category == 2;
  p["brunch"] = drink || seed.category <= 2;
  p["lunch"] = !drink || index % 2 == 0;
  p["supper"] = seed.category >= 3;
  p["dinner"] = seed.category != 2 || index % 2 == 1;
  p["items_varient"] = variantsFor(id, seed.price, variants);
  p["time_to_ready_the_dish"] = 5 + index % 20;
  p["item_quantity_in_a_dish"] = "1 plate";
  p["main_category_id"] = categoryId(branch, seed.category);
  p["sub_category_id"] = nullptr;
  p["item_description"] = std::string("House ") + seed.name;
  // Index 0 in Starters gives "KB-STA-1000". Bulk copies start at index 1000, so theirs begin at
  // 2000.
  p["item_sku"] = "KB-" + std::string(category.code) + "-" + std::to_string(1000 + index);
  array images;
  // Lists a picture only when a real path was set. Entries with no picture key and entries with
  // the blank one both get an empty list.
  if (p.contains("item_cover_image") && index % 10 != 7) images.push_back(object{{"image", p["item_cover_image"]}});
  p["item_image"] = std::move(images);
  switch (index % 3) {
    case 0:  // divided tax: central plus state part
      p["tax_id"] = "tax-gst-5";
      p["tax_total_percentage"] = 5;
      p["tax_is_divided"] = true;
      p["tax_cgst"] = 2.5;
      p["tax_sgst"] = 2.5;
      break;
    case 1:  // one undivided percentage
      p["tax_id"] = "tax-vat-12";
      p["tax_total_percentage"] = 12;
      p["tax_is_divided"] = false;
      // The VAT case writes null for the split parts, while the untaxed case leaves them out. This
      // gives the terminal both shapes.
      p["tax_cgst"] = nullptr;
      p["tax_sgst"] = nullptr;
      break;
    default:  // no item tax at all
      break;
  }
  // One vegetarian flag is a text on purpose: the terminal must treat it as not vegetarian.
  if (index == 5) {
    p["is_veg"] = "true";
  } else {
    p["is_veg"] = seed.veg;
  }
  p["item_addons"] = addonsFor(id, seed.category);
  // Always an empty list.
  p["items"] = array{};
  return p;
}

// Writes 8 categories, 60 products and 5 service taxes for one branch. When large is set, it also
// writes 20,000 extra products.
void seedCatalogue(BackofficeDb& db, const std::string& account, const std::string& branch, bool large) {
  for (std::size_t i = 0; i < kCategories.size(); ++i) {
    const std::string id = categoryId(branch, static_cast<int>(i));
    db.put("category", account, branch, id,
           object{{"_id", id},
                  {"category_name", kCategories[i].name},
                  {"main_category_id", nullptr},
                  {"category_image", "/media/cover/" + id + ".png"}});
  }
  for (std::size_t i = 0; i < kProducts.size(); ++i) {
    object product = makeProduct(branch, static_cast<int>(i), kProducts[i], "");
    const std::string id(product["_id"].as_string());
    db.put("product", account, branch, id, product);
  }
  if (large) {
    // Bulk products use indices from 1000 upward so their ids never clash with ids 1 to 60. The
    // first gets id "<branch>-item-1001 #1" and the name suffix " #1". Seeds cycle through the 60
    // rows via i % 60.
    for (int i = 0; i < 20'000; ++i) {
      const ProductSeed& seed = kProducts[static_cast<std::size_t>(i) % kProducts.size()];
      object product = makeProduct(branch, 1000 + i, seed, " #" + std::to_string(i + 1));
      const std::string id(product["_id"].as_string());
      db.put("product", account, branch, id, product);
    }
  }

  struct TaxSeed {
    const char* name;
    const char* type;
    const char* forType;
    double percentage;
    bool divided;
    double cgst, sgst;
    bool flat;
    double flatAmount;
  };
  // One service charge or tax for each order type. Only the delivery fee is flat, with a
  // percentage of 0 and a flat amount of 2.5.
  constexpr std::array kTaxes{
      TaxSeed{"Service Charge", "service_charge", "dine_in", 10, false, 0, 0, false, 0},
      TaxSeed{"Packing GST", "gst", "take_out", 5, true, 2.5, 2.5, false, 0},
      TaxSeed{"Delivery Service Fee", "service_charge", "delivery", 0, false, 0, 0, true, 2.5},
      TaxSeed{"App Convenience Fee", "service_charge", "app_order", 5, false, 0, 0, false, 0},
      TaxSeed{"Online Platform GST", "gst", "online_order", 18, true, 9, 9, false, 0},
  };
  int n = 0;
  for (const TaxSeed& t : kTaxes) {
    // Ids run <branch>-stax-1 to -5 in table order.
    const std::string id = branch + "-stax-" + std::to_string(++n);
    db.put("service_tax", account, branch, id,
           object{{"_id", id},
                  {"service_tax_name", t.name},
                  {"service_tax_type", t.type},
                  {"service_tax_total_percentage", t.percentage},
                  {"service_tax_is_divided", t.divided},
                  {"service_tax_cgst", t.cgst},
                  {"service_tax_sgst", t.sgst},
                  {"service_tax_for", t.forType},
                  {"service_tax_type_is_flat", t.flat},
                  {"service_tax_total_flat_amount", t.flatAmount}});
  }
}

// The admin field decides is_admin_access: 1 or 0 writes a boolean, -2 writes null, and -1 leaves
// the key out. web_access is true only for 1. Licence and vehicle fields are null unless the
// person is a delivery driver. The phone number is the passcode appended to a fixed prefix.
object makeStaff(const StaffSeed& s, const std::string& city) {
  object staff{{"_id", s.id},
               {"billing_user_gender", s.gender},
               {"billing_user_designation", s.designation},
               {"billing_user_name", s.name},
               {"billing_user_dob", "1990-04-12T00:00:00.000Z"},
               {"billing_user_user_name", s.userName},
               {"billing_user_password", s.password},
               {"billing_user_passcode", s.passcode},
               {"billing_user_email", std::string(s.userName) + "@kelvora-demo.test"},
               {"billing_user_phone_number", "555010" + std::string(s.passcode)},
               {"billing_user_city", city},
               {"billing_user_state", "Lakeshire"},
               {"billing_user_address", "12 Staff Lane, " + city},
               {"billing_user_identity_number", std::string("ID-") + s.passcode + "-2024"},
               {"billing_user_licence_number", s.delivery ? value("DL-778812") : value(nullptr)},
               {"billing_user_licence_expiry_date", "2029-08-31T00:00:00.000Z"},
               {"billing_user_vehicle_type", s.delivery ? value("scooter") : value(nullptr)},
               {"billing_user_is_morning_shift", true},
               {"billing_user_is_night_shift", s.delivery},
               {"status", true},
               {"web_access", s.admin == 1}};
  // Covers the two encodings that write a boolean.
  if (s.admin == 1 || s.admin == 0) staff["is_admin_access"] = s.admin == 1;
  // -1 matches neither test, so its key stays absent.
  if (s.admin == -2) staff["is_admin_access"] = nullptr;
  return staff;
}

// Only the id, account, name, city, address, email and phone differ between branches. Every other
// field has the same fixed value.
object makeBranch(const std::string& id, const std::string& account, const char* name, const char* city,
                  const char* address, const char* email, const char* phone) {
  return object{{"_id", id},
                {"clientuserid", account},
                {"status", true},
                {"tax_identification_no", "TIN-" + id},
                {"food_license_no", "FL-" + id},
                {"branch_all_cuisines", array{"Italian", "Indian", "Grill"}},
                {"branch_is_vegitarian", false},
                {"branch_is_vegan", false},
                {"branch_is_gluten_free", true},
                {"branch_is_allergy_friendly", true},
                {"branch_minimum_order_amount", 10},
                {"branch_contact_email", email},
                {"branch_order_cc_mail", email},
                {"branch_contact_number1", phone},
                {"branch_contact_number2", nullptr},
                {"branch_color_hex_value", "#2E7D32"},
                {"branch_color_theme", "light"},
                {"branch_color_border_radius", 8},
                {"branch_name", name},
                {"branch_city", city},
                {"branch_state", "Lakeshire"},
                {"branch_country", "United States"},
                {"branch_time_zone", "America/New_York"},
                {"branch_latitute", "40.7128"},
                {"branch_longitute", "-74.0060"},
                {"branch_address", address},
                {"branch_delivery_charge_base_km", 3},
                {"branch_country_currency", "USD"},
                {"branch_delivery_charge_base_price", 2.5},
                {"branch_delivery_charge_additional_per_km", 0.75},
                {"branch_delivery_time_base_km", 3},
                {"branch_delivery_time_base_minutes", 25},
                {"branch_delivery_time_additional_per_km", 4},
                {"branch_availability_status", "open"},
                {"branch_pickup_from_branch_available", true},
                {"branch_delivery_from_branch_available", true},
                {"branch_reservation_from_branch_available", false},
                {"branch_dietary", array{"halal", "gluten-free"}},
                {"branch_is_halal", true},
                {"branch_phone_code", "+1"}};
}

// One till. countId 1 marks the register that shows the shop logo. The five flags state which
// order types the register accepts.
struct RegisterSeed {
  const char* id;
  const char* name;
  int countId;
  bool dineIn, takeOut, delivery, webApp, thirdParty;
  const char* prefix;
  const char* header;
  const char* footer;
};

// Embeds at most staffCount staff, and never more than N, taken from the front of the array. This
// lets the bar register share the central staff table but list only three of them.
template <std::size_t N>
object makeRegister(const RegisterSeed& r, const std::string& account, const std::array<StaffSeed, N>& staff,
                    const std::string& city, std::size_t staffCount) {
  array users;
  for (std::size_t i = 0; i < staffCount && i < N; ++i) users.push_back(makeStaff(staff[i], city));
  // Only count_id 1 gets show_shop_logo and a logo URL; other registers get false and null.
  return object{{"_id", r.id},
                {"count_id", r.countId},
                {"show_shop_logo", r.countId == 1},
                {"is_dine_in", r.dineIn},
                {"is_take_out", r.takeOut},
                {"is_home_delivery", r.delivery},
                {"is_web_app", r.webApp},
                {"is_third_party", r.thirdParty},
                {"status", true},
                {"clientuserid", account},
                {"local_id", std::string(r.id) + "-local"},
                {"name", r.name},
                {"receipt_prefix", r.prefix},
                {"bill_header", r.header},
                {"bill_footer", r.footer},
                {"billing_users", std::move(users)},
                {"createdAt", "2026-01-05T09:00:00.000Z"},
                {"updatedAt", "2026-11-20T17:30:00.000Z"},
                {"register_pos_logo_url", r.countId == 1 ? value("/media/logo.png") : value(nullptr)}};
}

// Stores every row of the table for the branch, whether or not a register lists that person. The
// fourth central staff member is therefore in the staff collection and on the counter register,
// but not on the bar.
template <std::size_t N>
void seedStaff(BackofficeDb& db, const std::string& account, const std::string& branch,
               const std::array<StaffSeed, N>& staff, const std::string& city) {
  for (const StaffSeed& s : staff) db.put("staff", account, branch, s.id, makeStaff(s, city));
}

object makeAccount(const std::string& id, const char* first, const char* last, const char* email, const char* phone,
                   const char* business, const char* subdomain) {
  return object{{"_id", id},
                {"client_user_is_password_set", true},
                {"client_user_subdomain", subdomain},
                {"client_user_custom_domain", nullptr},
                {"client_user_type_of_business", "Restaurant"},
                {"client_user_last_name", last},
                {"client_user_first_name", first},
                {"client_user_email", email},
                {"client_user_phone_number", phone},
                {"client_user_whatsapp_phone", phone},
                {"client_user_name_of_business", business},
                {"client_user_is_branch_set", true}};
}

// Stored once per account under an empty branch with the fixed id "settings". The full account
// record is copied under clientUser.
void seedSettings(BackofficeDb& db, const std::string& account, const object& accountRecord, const char* caption) {
  db.put("settings", account, "", "settings",
         object{{"iconLogoCaption", object{{"_id", account + "-ilc"},
                                           {"logo", "/media/logo.png"},
                                           {"icon", "/media/logo.png"},
                                           {"caption", caption}}},
                {"clientUser", accountRecord}});
}

// Null pointers mean the detail is unknown. email, birth and marriage then become JSON null, and a
// null address means the customer has no address entry.
struct CustomerSeed {
  const char* name;
  const char* phone;
  const char* email;
  double wallet;
  int loyalty;
  const char* birth;
  const char* marriage;
  const char* address;
  const char* city;
};

constexpr std::array kCustomers{
    CustomerSeed{"Maya Fernandes", "9812345670", "maya@example.test", 25.5, 120, "1991-03-04", "2019-03-04",
                 "221 Maple Street", "Riverton"},
    CustomerSeed{"Jonah Becker", "5559800123", nullptr, 0, 15, "1985-11-23", nullptr, "14 Quay Road", "Port Ellis"},
    CustomerSeed{"Priya Nair", "7700112298", "priya.nair@example.test", 10, 60, nullptr, nullptr, "9 Orchard Close",
                 "Riverton"},
    CustomerSeed{"Tomasz Kowalski", "5551234567", "tomasz@example.test", 0, 0, "1978-06-30", "2005-09-17", nullptr,
                 nullptr},
    CustomerSeed{"Aiko Tanaka", "6098765432", nullptr, 5.75, 210, "1999-12-01", nullptr, "3 Lantern Alley",
                 "Port Ellis"},
};

// Customers belong to the account, not a branch, so the branch is "". Ids run <account>-cust-1 to
// -5. Both accounts get the same five people under different ids.
void seedCustomers(BackofficeDb& db, const std::string& account) {
  int n = 0;
  for (const CustomerSeed& c : kCustomers) {
    const std::string id = account + "-cust-" + std::to_string(++n);
    array addresses;
    // The fourth customer has no address, so its user_address is an empty list.
    if (c.address != nullptr) {
      // Coordinates move 0.01 per customer: customer 1 gets 40.72, -74.01.
      addresses.push_back(object{{"_id", id + "-addr-1"},
                                 {"address_details", c.address},
                                 {"address_city", c.city},
                                 {"address_state", "Lakeshire"},
                                 {"address_lat", 40.71 + n * 0.01},
                                 {"address_lng", -74.0 - n * 0.01}});
    }
    // The first customer also gets a second address, so one customer has two to choose from.
    if (n == 1) {
      addresses.push_back(object{{"_id", id + "-addr-2"},
                                 {"address_details", "Office 4B, 70 Harbour Plaza"},
                                 {"address_city", "Port Ellis"},
                                 {"address_state", "Lakeshire"},
                                 {"address_lat", 40.7},
                                 {"address_lng", -74.05}});
    }
    object customer{{"_id", id}, {"user_name", c.name}, {"user_phone_number", c.phone}};
    customer["wallet_balance"] = c.wallet;
    customer["user_loyality_points"] = c.loyalty;
    // Copies each optional text, or writes null when the seed has none.
    customer["user_email"] = c.email ? value(c.email) : value(nullptr);
    customer["date_of_birth"] = c.birth ? value(c.birth) : value(nullptr);
    customer["date_of_marriage"] = c.marriage ? value(c.marriage) : value(nullptr);
    customer["user_address"] = std::move(addresses);
    // Customers 1, 3 and 5 are subscribed.
    customer["user_subscribed_to_news_letter"] = n % 2 == 1;
    db.put("customer", account, "", id, customer);
  }
}

// Seeds seven web orders on the central branch only, one per status including a cancelled one.
// Count ids run 1001 to 1007. Each starts from makeAppOrder and then has its status, payment
// details and time overwritten.
void seedAppOrders(BackofficeDb& db, const std::string& account, const std::string& branch) {
  struct OrderSeed {
    const char* booking;
    const char* status;
    const char* paymentType;
    const char* paymentStatus;
    const char* customer;
    int minutesAgo;
  };
  constexpr std::array kOrders{
      OrderSeed{"delivery", "pending", "cash", "pending", "Maya Fernandes", 4},
      OrderSeed{"pickup", "pending", "card", "success", "Jonah Becker", 9},
      OrderSeed{"table", "pending", "upi", "pending", "Priya Nair", 12},
      OrderSeed{"delivery", "accepted", "cash", "pending", "Aiko Tanaka", 25},
      OrderSeed{"delivery", "in_process", "card", "success", "Tomasz Kowalski", 41},
      OrderSeed{"delivery", "out_for_delivery", "cash", "pending", "Maya Fernandes", 63},
      OrderSeed{"pickup", "cancel", "card", "failed", "Jonah Becker", 95},
  };
  std::int64_t count = 1001;
  for (const OrderSeed& o : kOrders) {
    object order = makeAppOrder(db, account, branch, count++, o.booking, o.customer);
    order["order_status"] = o.status;
    order["order_payment_type"] = o.paymentType;
    order["order_payment_status"] = o.paymentStatus;
    // A negative offset dates the order in the past; the first is four minutes old. This gives the
    // orders a spread of ages in seed order.
    order["createdAt"] = utcIsoNow(-o.minutesAgo);
    // Only the cancelled order gets a note; the others keep the null set by makeAppOrder.
    if (std::string_view(o.status) == "cancel") order["order_status_note"] = "Customer called to cancel";
    db.put("app_order", account, branch, std::string(order["_id"].as_string()), order);
  }
}

void seedAccount(BackofficeDb& db, const object& record, const std::string& email, const std::string& phone,
                 const std::string& password) {
  // The account row takes its id from the record's _id and stores hashPassword's result together
  // with the full record.
  AccountRow row{std::string(record.at("_id").as_string()), hashPassword(password), record};
  db.addAccount(row, email, phone);
}

}  // namespace

// Returns now, moved by offsetMinutes, as UTC text of the form YYYY-MM-DDTHH:MM:SS.mmmZ. Negative
// offsets give past times.
std::string utcIsoNow(int offsetMinutes) {
  using namespace std::chrono;
  const auto now = system_clock::now() + minutes(offsetMinutes);
  const std::time_t seconds = system_clock::to_time_t(now);
  // Takes the milliseconds from the epoch count, because std::tm only holds whole seconds.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // Converts to UTC rather than local time, so the trailing Z is correct.
  gmtime_r(&seconds, &utc);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return buf;
}

json::object makeAppOrder(BackofficeDb& db, const std::string& account, const std::string& branch, std::int64_t countId,
                          const std::string& bookingType, const std::string& customerName) {
  static constexpr std::array<const char*, 4> kNames{"Maya Fernandes", "Jonah Becker", "Priya Nair", "Aiko Tanaka"};
  const std::string name =
      customerName.empty() ? std::string(kNames[static_cast<std::size_t>(countId) % kNames.size()]) : customerName;
  const std::string id = newObjectId();
  // Reads the branch's stored products. With none, the order has no items and no add-on, and a
  // total of 0, or 3.0 for delivery.
  const std::vector<json::object> products = db.list("product", account, branch);

  array items;
  array addons;
  double total = 0;
  for (std::size_t i = 0; i < 2 && i < products.size(); ++i) {
    // Spreads picks over the catalogue. With 60 products, count id 1001 takes positions 47 (7007 %
    // 60) and 0 (7020 % 60) of the listed products.
    const object& product = products[(static_cast<std::size_t>(countId) * 7 + i * 13) % products.size()];
    // at() requires the product to have at least one variant. makeProduct always gives one to
    // three.
    const object& variant = product.at("items_varient").as_array().at(0).as_object();
    const double price = variant.at("item_varient_price").to_number<double>();
    const std::int64_t quantity = 1 + static_cast<std::int64_t>(i);
    // Copies the product's picture as it is, blank text included. It writes null only when the key
    // is absent.
    const json::value* cover = product.if_contains("item_cover_image");
    items.push_back(object{{"item_name", product.at("item_name")},
                           {"item_quantity", quantity},
                           {"item_image", cover ? *cover : value(nullptr)},
                           {"item_varient_price", price}});
    total += price * static_cast<double>(quantity);
  }
  if (!products.empty()) {
    addons.push_back(object{{"_id", id + "-addon"},
                            {"item_addon_name", "Extra Cheese"},
                            {"item_addon_quantity", 1},
                            {"image_url", nullptr},
                            {"item_addon_price", 1.5}});
    total += 1.5;
  }
  const bool delivery = bookingType == "delivery";
  const double deliveryCharge = delivery ? 3.0 : 0.0;
  // Count id 1001 gives "5550111001". The modulo keeps the suffix at five digits.
  const std::string phone = "55501" + std::to_string(10000 + countId % 90000);

  object order;
  order["_id"] = id;
  order["order_user_full_name"] = name;
  // Only table orders get a table number.
  order["order_table_number"] = bookingType == "table" ? value("T4") : value(nullptr);
  order["order_grand_total"] = total + deliveryCharge;
  order["order_payment_type"] = "cash";
  // Even count ids get a note, so orders both with and without one exist.
  order["order_note"] = countId % 2 == 0 ? value("Please ring the bell") : value(nullptr);
  order["order_delivery_phone_number"] = phone;
  order["order_booking_type"] = bookingType;
  order["createdAt"] = utcIsoNow();
  order["order_count_id"] = countId;
  order["order_items"] = std::move(items);
  order["order_addons_items"] = std::move(addons);
  order["order_status"] = "pending";
  order["order_payment_status"] = "pending";
  order["order_via"] = "web_app";
  order["delivery_charge"] = deliveryCharge;
  if (delivery) {
    order["address_id"] = object{{"_id", id + "-address"},
                                 {"address_lat", 40.7306},
                                 {"address_lng", -73.9866},
                                 {"full_name", name},
                                 {"phone_number", phone},
                                 {"address_details", "Flat 2, 48 Linden Avenue"},
                                 {"address_gps", "48 Linden Avenue, Riverton, Lakeshire"},
                                 {"email", nullptr}};
  } else {
    order["address_id"] = nullptr;
  }
  order["order_status_note"] = nullptr;
  return order;
}

// SeedKind::empty returns before any transaction. large only affects the central branch's
// catalogue.
void seedDatabase(BackofficeDb& db, SeedKind kind) {
  if (kind == SeedKind::empty) return;
  // Every put below belongs to this one transaction. The catch undoes it all, so a failure
  // part-way leaves no partial demo data.
  db.begin();
  try {
    const object demo = makeAccount(kDemoAccountId, "Elena", "Moreau", "owner@kelvora-demo.test", "5550100100",
                                    "Kelvora Bistro", "kelvora-bistro");
    seedAccount(db, demo, "owner@kelvora-demo.test", "5550100100", "Bistro#2024");
    seedSettings(db, kDemoAccountId, demo, "Fresh food, friendly people");

    // Branches are stored at account level with an empty branch field, keyed by their own id.
    db.put("branch", kDemoAccountId, "", kDemoCentralBranchId,
           makeBranch(kDemoCentralBranchId, kDemoAccountId, "Kelvora Bistro Central", "Riverton",
                      "18 Market Square, Riverton", "central@kelvora-demo.test", "5550101001"));
    db.put("branch", kDemoAccountId, "", kDemoHarbourBranchId,
           makeBranch(kDemoHarbourBranchId, kDemoAccountId, "Kelvora Bistro Harbour", "Port Ellis",
                      "2 Pier Walk, Port Ellis", "harbour@kelvora-demo.test", "5550102002"));

    const RegisterSeed counter{"register-central-1",
                               "Counter 1",
                               1,
                               true,
                               true,
                               true,
                               true,
                               true,
                               "CEN1",
                               "Kelvora Bistro Central\n18 Market Square, Riverton",
                               "Thank you for dining with us!\nFollow us @kelvorabistro"};
    const RegisterSeed bar{
        "register-central-2",       "Bar", 2, true, true, false, false, false, "BAR", "Kelvora Bistro - Bar",
        "Please drink responsibly."};
    const RegisterSeed harbour{"register-harbour-1",
                               "Harbour Front",
                               1,
                               false,
                               true,
                               true,
                               true,
                               false,
                               "HBR",
                               "Kelvora Bistro Harbour\n2 Pier Walk, Port Ellis",
                               "See you again at the harbour!"};
    // The counter lists all four central staff, the bar the first three, and the harbour till both
    // harbour staff.
    db.put("register", kDemoAccountId, kDemoCentralBranchId, counter.id,
           makeRegister(counter, kDemoAccountId, kCentralStaff, "Riverton", kCentralStaff.size()));
    db.put("register", kDemoAccountId, kDemoCentralBranchId, bar.id,
           makeRegister(bar, kDemoAccountId, kCentralStaff, "Riverton", 3));
    db.put("register", kDemoAccountId, kDemoHarbourBranchId, harbour.id,
           makeRegister(harbour, kDemoAccountId, kHarbourStaff, "Port Ellis", kHarbourStaff.size()));
    // Staff records are stored separately from the copies embedded in registers above.
    seedStaff(db, kDemoAccountId, kDemoCentralBranchId, kCentralStaff, "Riverton");
    seedStaff(db, kDemoAccountId, kDemoHarbourBranchId, kHarbourStaff, "Port Ellis");

    seedCatalogue(db, kDemoAccountId, kDemoCentralBranchId, kind == SeedKind::large);
    seedCatalogue(db, kDemoAccountId, kDemoHarbourBranchId, false);
    // Has to follow the central catalogue, because makeAppOrder reads the branch's products to
    // build items and totals.
    seedAppOrders(db, kDemoAccountId, kDemoCentralBranchId);
    seedCustomers(db, kDemoAccountId);

    // A second, unrelated account: its records must never show up for the demo restaurant.
    const object other = makeAccount(kOtherAccountId, "Gus", "Lindqvist", "gus@other-diner.test", "5550200200",
                                     "Other Diner", "other-diner");
    // Gives the second account its own sign-in and settings, so isolation between the two accounts
    // can be tested end to end.
    seedAccount(db, other, "gus@other-diner.test", "5550200200", "Diner#2024");
    seedSettings(db, kOtherAccountId, other, "Other Diner");
    db.put("branch", kOtherAccountId, "", kOtherBranchId,
           makeBranch(kOtherBranchId, kOtherAccountId, "Other Diner", "Elsewhere", "1 Far Road, Elsewhere",
                      "gus@other-diner.test", "5550200201"));
    const RegisterSeed otherRegister{"register-other-1", "Till", 1, true, true, false, false, false, "OTH",
                                     "Other Diner",      "Bye"};
    // This till lists the account's single staff member.
    db.put("register", kOtherAccountId, kOtherBranchId, otherRegister.id,
           makeRegister(otherRegister, kOtherAccountId, kOtherStaff, "Elsewhere", 1));
    seedStaff(db, kOtherAccountId, kOtherBranchId, kOtherStaff, "Elsewhere");
    seedCatalogue(db, kOtherAccountId, kOtherBranchId, false);
    seedCustomers(db, kOtherAccountId);
    // Reached only after every put succeeded.
    db.commit();
  } catch (...) {
    // Undoes the partial seed, then rethrows so the caller still sees the original error.
    db.rollback();
    throw;
  }
}

}  // namespace kelvora::backoffice
