// kelvora-make-store: writes a terminal's data folder as a busy restaurant leaves it after many
// evenings, through the terminal's own services and record store: a signed-in account, branch and
// register with one staff member, an open shift, a catalogue, and orders (dine-in tables with guests,
// add-ons, KOTs and tenders, take-out and delivery), most of them paid and a few still open.
//
//   kelvora-make-store DIR --orders N --products M
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "common/seed_for_test.h"
#include "core/clock.h"
#include "core/date_time.h"
#include "core/json.h"
#include "core/models/admin_model.h"
#include "core/models/branch_model.h"
#include "core/models/category_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/models/register_model.h"
#include "core/models/serial_number_model.h"
#include "core/shift/shift_totals.h"
#include "net/api_manager.h"
#include "services/admin_service.h"
#include "services/all_services.h"
#include "services/category_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/register_service.h"
#include "services/serial_number_service.h"
#include "services/shift_service.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

using Rng = std::mt19937_64;

// Inclusive at both ends: pick(rng, 1, 3) yields 1, 2 or 3.
int pick(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Names are chosen by index modulo each array's size (8, 15, 6 and 3), so the moduli used below
// must stay equal to these counts.
const char* const kCategoryNames[] = {"Starters", "Soups", "Salads", "Mains", "Pizza", "Burgers", "Desserts", "Drinks"};
const char* const kDishes[] = {"Garlic Bread", "Chicken Wings", "Tomato Soup", "Caesar Salad", "Butter Chicken",
                               "Margherita",   "Cheeseburger",  "Brownie",     "Lemonade",     "Paneer Tikka",
                               "Lamb Shank",   "Fish Tacos",    "Risotto",     "Tiramisu",     "Iced Tea"};
const char* const kAddons[] = {"Extra Cheese", "Olives", "Bacon", "Fried Egg", "Garlic Mayo", "No Ice"};
const char* const kCourses[] = {"STARTER", "MAIN_COURSE", "DESERT"};

// Category i gets id cat-i; productMap points products back at it by index modulo the category
// count.
json::object categoryMap(int i) {
  return json::object{{"_id", "cat-" + std::to_string(i)},
                      {"category_name", kCategoryNames[i % 8]},
                      {"main_category_id", nullptr},
                      {"category_image", "/media/cover/cat-" + std::to_string(i) + ".png"}};
}

// Builds product i purely from i, so the catalogue is the same on every run. Base price is 4 +
// (i*37 mod 180)/10: i = 5 gives 185 mod 180 = 5, so 4.5.
json::object productMap(int i, int categories) {
  const std::string id = "item-" + std::to_string(i + 1);
  const double price = 4 + (i * 37 % 180) / 10.0;
  json::array variants;
  // 1 to 3 variants by i mod 3, each 40% dearer than the one before: Regular 4.5, Large 6.3,
  // Family 8.1.
  for (int v = 0; v < 1 + i % 3; ++v) {
    variants.push_back(json::object{{"_id", id + "-v" + std::to_string(v + 1)},
                                    {"status", true},
                                    {"item_varient_name", v == 0   ? "Regular"
                                                          : v == 1 ? "Large"
                                                                   : "Family"},
                                    {"item_varient_price", price * (1 + 0.4 * v)},
                                    {"item_varient_discount", 0},
                                    {"item_varient_mrp", price * (1 + 0.4 * v)},
                                    {"item_varient_in_stock", 50}});
  }
  json::array addons;
  // 0 to 3 add-ons by i mod 4, priced 0.5, 1.5, 2.5; ids follow the item-N-addon-item-a pattern
  // that Maker::line also uses.
  for (int a = 0; a < i % 4; ++a) {
    addons.push_back(json::object{{"_id", id + "-addon-" + std::to_string(a)},
                                  {"item_addons_group_name", "Extras"},
                                  {"item_addon_maximum_select", 2},
                                  {"item_addons_id", json::object{{"_id", id + "-addon-item-" + std::to_string(a)},
                                                                  {"item_addon_name", kAddons[(i + a) % 6]},
                                                                  {"item_addon_type", "veg"},
                                                                  {"item_addon_price", 0.5 + a},
                                                                  {"item_addon_discount", 0},
                                                                  {"item_addon_mrp", 0.5 + a},
                                                                  {"tax_name", nullptr},
                                                                  {"vendor_code", "V" + std::to_string(a)}}}});
  }
  // Course flags follow i mod 3 and veg follows odd i. Maker::line recomputes name, price and
  // course from the same index, so these formulas must change together.
  return json::object{{"_id", id},
                      {"item_name", std::string(kDishes[i % 15]) + " #" + std::to_string(i + 1)},
                      {"status", true},
                      {"item_cover_image", "/media/cover/" + id + ".png"},
                      {"item_total_calories", 150 + i * 37 % 700},
                      {"item_type", i % 2 ? "veg" : "non-veg"},
                      {"item_cource_starter", i % 3 == 0},
                      {"item_cource_main_course", i % 3 == 1},
                      {"item_cource_desert", i % 3 == 2},
                      {"breakfast", false},
                      {"brunch", false},
                      {"lunch", true},
                      {"supper", true},
                      {"dinner", true},
                      {"items_varient", std::move(variants)},
                      {"main_category_id", "cat-" + std::to_string(i % categories)},
                      {"item_description", "House special"},
                      {"item_sku", "KB-" + std::to_string(1000 + i)},
                      {"item_image", json::array{json::object{{"image", "/media/cover/" + id + ".png"}}}},
                      {"tax_total_percentage", 5},
                      {"tax_is_divided", true},
                      {"tax_cgst", 2.5},
                      {"tax_sgst", 2.5},
                      {"is_veg", i % 2 == 1},
                      {"item_addons", std::move(addons)},
                      {"items", json::array{}}};
}

// Blank kitchen notes shared by lines, guests and orders; it is const, so line() copies it before
// adding a note.
const json::object kNotes{{"notes", ""},           {"takeaway", false},   {"for_kids", false}, {"less_spicy", false},
                          {"medium_spicy", false}, {"high_spicy", false}, {"less_salt", false}};

// Generates orders from one generator with a fixed seed, so runs with the same arguments draw the
// same choices apart from the times passed in. products must be at least 1 before line() is
// called. serial numbers KOTs across all orders and ends as the last KOT number used.
struct Maker {
  Rng rng{20261215};
  int products = 1;
  int64_t serial = 0;

  // 8-4-4-4-12 hex identifier from two 64-bit draws. The third group is fixed; the fourth has its
  // top bit set, with 14 random bits below.
  std::string uuid() {
    char buf[40];
    const uint64_t a = rng(), b = rng();
    std::snprintf(buf, sizeof buf, "%08x-%04x-11ee-%04x-%012llx", static_cast<unsigned>(a),
                  static_cast<unsigned>(a >> 32) & 0xffff, 0x8000 | (static_cast<unsigned>(b) & 0x3fff),
                  static_cast<unsigned long long>(b >> 16) & 0xffffffffffffull);
    return buf;
  }

  // A line for a random product p, always its first (Regular) variant at the base price productMap
  // gives p. Quantity is 1 to 3 and tax is 5% of price. One line in four gets one or two add-ons,
  // and one in six carries a note.
  json::object line(const std::string& kotState) {
    const int p = pick(rng, 0, products - 1);
    const double price = 4 + (p * 37 % 180) / 10.0;
    json::array addons;
    if (pick(rng, 0, 3) == 0) {
      for (int a = 0; a < pick(rng, 1, 2); ++a) {
        addons.push_back(json::object{{"_id", "item-" + std::to_string(p + 1) + "-addon-item-" + std::to_string(a)},
                                      {"item_addon_name", kAddons[(p + a) % 6]},
                                      {"item_addon_type", "veg"},
                                      {"item_addon_price", 0.5 + a},
                                      {"item_addon_discount", 0},
                                      {"item_addon_mrp", 0.5 + a},
                                      {"tax_name", nullptr},
                                      {"vendor_code", "V" + std::to_string(a)}});
      }
    }
    // Copied so that adding a note leaves the shared blank notes untouched.
    json::object notes = kNotes;
    if (pick(rng, 0, 5) == 0) notes["notes"] = "no onion, sauce on the side";
    return json::object{{"id", uuid()},
                        {"product_id", "item-" + std::to_string(p + 1)},
                        {"variant_id", "item-" + std::to_string(p + 1) + "-v1"},
                        {"product_name", std::string(kDishes[p % 15]) + " #" + std::to_string(p + 1)},
                        {"variant_name", "Regular"},
                        {"price", price},
                        {"mrp", price},
                        {"quantity", pick(rng, 1, 3)},
                        {"is_veg", p % 2 == 1},
                        {"tax", price * 0.05},
                        {"course", kCourses[p % 3]},
                        {"addons", std::move(addons)},
                        {"kot_notes", notes},
                        {"kotProcessType", kotState}};
  }

  // The whole-table guest has no phone number; other guests get a random one. A paid guest with a
  // positive amount pays in cash half the time, rounded up to a whole amount (12.30 + 0.5 rounds
  // to 13). Otherwise the guest pays by card for the exact amount.
  json::object guest(const std::string& id, const std::string& name, bool whole, json::array pds, json::array fired,
                     const std::string& created, bool paid, double amount) {
    json::object g{{"local_id", id},
                   {"name", name},
                   {"contact_no", whole ? "" : "555010" + std::to_string(pick(rng, 1000, 9999))},
                   {"pds", std::move(pds)},
                   {"fired_pds", std::move(fired)},
                   {"createdAt", created},
                   {"kot_notes", kNotes},
                   {"is_whole_table", whole},
                   {"cash", nullptr},
                   {"loyalty", 0.0},
                   {"wallet", 0.0},
                   {"card_payment", nullptr},
                   {"online_payment", nullptr},
                   {"credit", nullptr},
                   {"is_paid", paid},
                   {"is_split", false},
                   {"is_print", paid},
                   {"customer_id", nullptr}};
    if (paid && amount > 0) {
      if (pick(rng, 0, 1) == 0) {
        g["cash"] = std::round(amount + 0.5);
      } else {
        g["card_payment"] = json::object{{"txn_id", "T" + std::to_string(rng() % 1000000)}, {"amount", amount}};
      }
    }
    return g;
  }

  // One order as the order writer leaves it; `created` in the local ISO form.
  PosOrderModel order(TimePoint createdAt, bool paid) {
    const std::string created = toIsoLocal(createdAt);
    // Draws 0..9: below 7 is dine-in with 2 to 5 guests, 7 and 8 take-out, 9 delivery, each of the
    // last two with one guest. Every order gets 1 to 3 KOTs.
    const int kind = pick(rng, 0, 9);
    const char* type = kind < 7 ? "DINE_IN" : kind < 9 ? "TAKE_OUT" : "DELIVERY";
    const int guests = kind < 7 ? pick(rng, 2, 5) : 1;
    const int kots = pick(rng, 1, 3);
    json::array guestList, kotList;
    // Slot 0 is the whole table. Each line fired in any KOT is also collected for its guest, so
    // the guest list can show fired items and total them.
    std::vector<json::array> firedPerGuest(static_cast<std::size_t>(guests) + 1);
    for (int k = 0; k < kots; ++k) {
      json::array kotGuests;
      for (int g = 0; g <= guests; ++g) {
        // Slot 0 gets KOT lines only for take-out and delivery; for dine-in it is skipped either
        // here or by the next test. The draw here still advances the generator.
        if (g == 0 && kind < 7 && pick(rng, 0, 2) != 0) continue;
        if (g > 0 || kind >= 7) {
          json::array lines;
          // Lines of a paid order are READY and those of an open one COOKING. The same lines go to
          // the KOT guest and to that guest's fired list.
          for (int l = pick(rng, 1, 3); l > 0; --l) lines.push_back(line(paid ? "READY" : "COOKING"));
          for (const auto& l : lines) firedPerGuest[static_cast<std::size_t>(g)].push_back(l);
          kotGuests.push_back(guest("g-" + std::to_string(g), g == 0 ? "Whole Table" : "Guest " + std::to_string(g),
                                    g == 0, lines, {}, created, false, 0));
        }
      }
      // KOT names use serial, which runs across the whole run. KOTs are timed 5, 17 and 29 minutes
      // after the order opens.
      kotList.push_back(json::object{{"localId", uuid()},
                                     {"name", "KOT " + std::to_string(++serial)},
                                     {"pds", json::array{}},
                                     {"guest_list", std::move(kotGuests)},
                                     {"isComplete", paid},
                                     {"createdAt", toIsoLocal(createdAt + std::chrono::minutes(5 + 12 * k))}});
    }
    for (int g = 0; g <= guests; ++g) {
      // Take-out and delivery bill only guest 1, so slot 0 gets no guest entry even when it has
      // KOT lines.
      if (g == 0 && kind >= 7) continue;
      double amount = 0;
      for (const auto& l : firedPerGuest[static_cast<std::size_t>(g)]) {
        // Sum of price times quantity over the guest's fired lines, add-ons left out. It is passed
        // on with 5% added and rounded to cents: 20.00 becomes 21.00.
        amount += l.as_object().at("price").as_double() * static_cast<double>(l.as_object().at("quantity").as_int64());
      }
      json::array pds;
      // One open-order guest in three has an unfired line waiting in kitchen state NONE.
      if (!paid && pick(rng, 0, 2) == 0) pds.push_back(line("NONE"));
      guestList.push_back(guest("g-" + std::to_string(g), g == 0 ? "Whole Table" : "Guest " + std::to_string(g), g == 0,
                                std::move(pds), std::move(firedPerGuest[static_cast<std::size_t>(g)]), created, paid,
                                std::round(amount * 105) / 100));
    }
    // count_id is left blank here; run fills countId from the serial service after the model is
    // read.
    json::object map{
        {"count_id", ""},
        {"local_id", uuid()},
        {"cpds", json::array{}},
        {"createdAt", created},
        {"pds", json::array{}},
        {"other_charges", pick(rng, 0, 4) == 0
                              ? json::array{json::object{{"id", "oc-1"}, {"name", "Packing"}, {"value", 1.5}}}
                              : json::array{}},
        {"discount",
         pick(rng, 0, 5) == 0
             ? json::value(json::object{{"id", "d-1"}, {"name", "Regulars"}, {"is_flat", false}, {"value", 10.0}})
             : json::value(nullptr)},
        {"kot_notes", kNotes},
        {"is_paid", paid},
        {"order_type", type},
        {"delivery_charge", kind == 9 ? 2.5 : 0.0},
        {"guest_list", std::move(guestList)},
        {"apply_service_tax", true},
        {"kot_list", std::move(kotList)},
        {"print_bill_time",
         paid ? json::value(toIsoLocal(createdAt + std::chrono::minutes(50))) : json::value(nullptr)},
        {"kot_time", toIsoLocal(createdAt + std::chrono::minutes(5))},
        {"guest_id", kind < 7 ? "g-0" : "g-1"},
        {"splitGuestList", json::array{}},
        {"app_order", nullptr},
        {"modify", true},
        {"roundedBill", true}};
    // Paid orders print their bill at +50 minutes and are paid at +55, matching the clock run sets
    // before building them.
    if (paid) map["paid_at"] = toIsoLocal(createdAt + std::chrono::minutes(55));
    // Any map fromMap cannot read stops the tool with status 1, so no partial run is left looking
    // complete.
    auto read = PosOrderModel::fromMap(map);
    if (!read) {
      std::fprintf(stderr, "kelvora-make-store: a generated order does not read: %s\n", read.error().message().c_str());
      std::exit(1);
    }
    return std::move(*read);
  }
};

// Status 2 for bad arguments, apart from status 1 for store and model failures.
int usage() {
  std::fputs("usage: kelvora-make-store DIR --orders N --products M\n", stderr);
  return 2;
}

int run(int argc, char** argv) {
  // Options come as name/value pairs after DIR, and the loop bound ignores a trailing name that
  // has no value. Both counts default to 1000. --products is raised to at least 1 because
  // Maker::line picks from 0..products-1.
  if (argc < 2) return usage();
  std::filesystem::path dir = argv[1];
  long orders = 1000, products = 1000;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    char* end = nullptr;
    const long v = std::strtol(argv[i + 1], &end, 10);
    // end must reach the terminator, so a value such as 12x is rejected, as is any negative count.
    if (*end != '\0' || v < 0) return usage();
    if (opt == "--orders")
      orders = v;
    else if (opt == "--products")
      products = std::max(v, 1L);
    else
      return usage();
  }
  // Refuses a folder that already has a store, so generated records never mix with older ones.
  if (std::filesystem::exists(dir / "records.db")) {
    std::fprintf(stderr, "kelvora-make-store: %s already holds a store; give an empty folder\n", dir.c_str());
    return 1;
  }
  auto store = RecordStore::open(dir / "records.db");
  if (!store) {
    std::fprintf(stderr, "kelvora-make-store: %s\n", store.error().c_str());
    return 1;
  }
  // A manual clock lets each order be saved at its own time instead of the real one.
  const TimePoint now = std::chrono::system_clock::now();
  ManualClock clock(now);
  ApiManager api("http://127.0.0.1:1/api");  // nothing is fetched: the folder is filled offline
  ServiceRegistry registry;
  addAllServices(registry, {**store, clock, api});
  registry.runReadySteps();

  // Signed in: account, branch, register with its staff (secrets hashed as received), an open shift.
  test::seed(registry.get<AdminService>().admin)
      .set(
          std::make_shared<const AdminModel>(*AdminModel::fromMap(json::object{{"_id", "account-demo"}, {"jwt", ""}})));
  test::seed(registry.get<NewBranchService>().selectedBranch)
      .set(std::make_shared<const BranchModel>(
          *BranchModel::fromMap(json::object{{"_id", "branch-central"},
                                             {"status", true},
                                             {"tax_identification_no", "T-1"},
                                             {"food_license_no", "F-1"},
                                             {"branch_name", "Kelvora Bistro Central"},
                                             {"branch_city", "Springfield"},
                                             {"branch_state", "IL"},
                                             {"branch_country", "US"},
                                             {"branch_latitute", "0"},
                                             {"branch_longitute", "0"},
                                             {"branch_address", "1 Main Street"},
                                             {"branch_availability_status", "open"}})));
  json::object staff{{"_id", "staff-alice"},
                     {"billing_user_gender", "female"},
                     {"billing_user_designation", "cashier"},
                     {"billing_user_name", "Alice Martin"},
                     {"billing_user_dob", "1990-04-02"},
                     {"billing_user_user_name", "alice"},
                     {"billing_user_password", "alice123"},
                     {"billing_user_passcode", "1111"},
                     {"billing_user_email", "alice@kelvora-demo.test"},
                     {"billing_user_phone_number", "5550100101"},
                     {"billing_user_city", "Springfield"},
                     {"billing_user_state", "IL"},
                     {"billing_user_address", "1 Main Street"},
                     {"billing_user_identity_number", "ID-1"},
                     {"billing_user_licence_number", nullptr},
                     {"billing_user_licence_expiry_date", "2030-01-01"},
                     {"billing_user_vehicle_type", nullptr},
                     {"billing_user_is_morning_shift", true},
                     {"billing_user_is_night_shift", false},
                     {"status", true},
                     {"web_access", false}};
  json::object reg{{"count_id", 1},
                   {"show_shop_logo", true},
                   {"is_dine_in", true},
                   {"is_take_out", true},
                   {"is_home_delivery", true},
                   {"is_web_app", true},
                   {"is_third_party", true},
                   {"status", true},
                   {"_id", "register-central-1"},
                   {"clientuserid", "account-demo"},
                   {"local_id", "register-central-1"},
                   {"name", "Counter 1"},
                   {"receipt_prefix", "C1"},
                   {"bill_header", ""},
                   {"bill_footer", ""},
                   {"createdAt", "2026-01-01T10:00:00.000"},
                   {"updatedAt", "2026-01-01T10:00:00.000"},
                   {"register_pos_logo_url", nullptr},
                   {"billing_users", json::array{staff}}};
  // The register goes through fromReceivedMap and saveRegister, the path received register data
  // takes, rather than a direct seed.
  auto registerModel = RegisterModel::fromReceivedMap(reg);
  if (!registerModel) {
    std::fprintf(stderr, "kelvora-make-store: %s\n", registerModel.error().message().c_str());
    return 1;
  }
  registry.get<RegisterService>().saveRegister(*registerModel);
  // The shift is started four hours before now, for the register and user set up above.
  test::seed(registry.get<ShiftService>().shift)
      .set(std::make_shared<const ShiftModel>(
          startedShift("register-central-1", "Counter 1", "alice", 100, " ", now - std::chrono::hours(4))));

  // The catalogue, as the back office sends it.
  const int categories = static_cast<int>(std::max(1L, std::min(products / 40, 60L)));
  // One category per 40 products, between 1 and 60: 1000 products give 25 categories, 100 give 2,
  // 5000 give 60.
  std::vector<CategoryModel> categoryList;
  for (int i = 0; i < categories; ++i) categoryList.push_back(*CategoryModel::fromMap(categoryMap(i)));
  test::seed(registry.get<CategoryService>().categoryList).assign(std::move(categoryList));
  std::vector<ProductModel> productList;
  for (int i = 0; i < products; ++i) productList.push_back(*ProductModel::fromMap(productMap(i, categories)));
  test::seed(registry.get<ProductService>().productList).assign(std::move(productList));
  (*store)->flush();

  // Orders: about 300 an evening, the newest last; the last few are still open.
  Maker maker;
  // Must match the catalogue size so that every line refers to a product that exists.
  maker.products = static_cast<int>(products);
  auto& orderService = registry.get<OrderService>();
  auto& serials = registry.get<SerialNumberService>();
  // One order per hundred is left open, clamped to 3..40 and never more than the total: 1000
  // orders leave 10 open, 50 leave 3, 2 leave 2.
  const long open = std::min(orders, std::max(3L, std::min(40L, orders / 100)));
  // Paid orders spread over orders*24*60/300 minutes, about 300 a day: 1000 orders cover 4800
  // minutes.
  const auto span = std::chrono::minutes(std::max(1L, orders) * 24 * 60 / 300);
  for (long i = 0; i < orders; ++i) {
    const bool paid = i < orders - open;
    // Paid order i opens at now - span + span*i/orders, oldest first. Open orders are 3 minutes
    // apart, the last one 3 minutes before now.
    const TimePoint created =
        paid ? now - span + span * i / std::max(1L, orders) : now - std::chrono::minutes(3 * (orders - i));
    // Set before the order is built and saved, so the services see the order's own time, or its
    // payment time if paid.
    clock.set(created + std::chrono::minutes(paid ? 55 : 0));
    PosOrderModel order = maker.order(created, paid);
    // Bill numbers are drawn one at a time in creation order, so they rise with order time.
    order.countId = serials.generateBillNo();
    orderService.addOrder(std::move(order));
    // Bounded memory: the texts waiting for the disk are let go every few hundred orders.
    if (i % 2000 == 1999 && !(*store)->flush()) {
      std::fprintf(stderr, "kelvora-make-store: %s\n", (*store)->health.get().message.c_str());
      return 1;
    }
  }
  // Stores the last KOT number used, so KOTs made later continue from it.
  serials.updateSerialNumber(serials.serialNumber.get()->copyWith({.kotCountId = maker.serial}));
  if (!(*store)->flush()) {
    std::fprintf(stderr, "kelvora-make-store: %s\n", (*store)->health.get().message.c_str());
    return 1;
  }
  // Until SQLite folds it in, part of what was written sits in the write-ahead log beside the file.
  std::error_code ec;
  // ec is set when no write-ahead log exists, and the log then counts as zero bytes.
  const auto wal = std::filesystem::file_size(dir / "records.db-wal", ec);
  // One-line JSON summary on stdout: orders, open orders, products and bytes on disk.
  std::printf("{\"orders\": %ld, \"open_orders\": %ld, \"products\": %ld, \"bytes\": %lld}\n", orders, open, products,
              static_cast<long long>(std::filesystem::file_size(dir / "records.db") + (ec ? 0 : wal)));
  return 0;
}

}  // namespace
}  // namespace kelvora

// The Qt application object is created before run and lives until it returns.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return kelvora::run(argc, argv);
}
