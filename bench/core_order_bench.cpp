// Speed and memory of the order engine's core: the price summary, and reading the stored order and
// product lists.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "core/json.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/models/record_list_text.h"
#include "core/models/service_tax_model.h"
#include "core/order/kot_building.h"
#include "core/order/order_price_summary_model.h"

namespace kelvora {
namespace {

// Taken once at start-up, so every order and guest built here carries the same time.
const auto kNow = std::chrono::system_clock::now();

// Resident and peak resident memory of this process, in bytes.
std::pair<double, double> residentMemory() {
  // If the file cannot be opened, the loop reads nothing and both values stay 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  double rss = 0, hwm = 0;
  while (std::getline(status, line)) {
    // stod skips the spaces after the label and stops at " kB"; the value times 1024 gives bytes,
    // e.g. "VmRSS:  2048 kB" becomes 2,097,152.
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6)) * 1024;
    if (line.rfind("VmHWM:", 0) == 0) hwm = std::stod(line.substr(6)) * 1024;
  }
  return {rss, hwm};
}

// Divides by 1e6, so the counters are decimal megabytes: 2,097,152 bytes shows as 2.097.
void addMemoryCounters(benchmark::State& state) {
  auto [rss, hwm] = residentMemory();
  state.counters["VmRSS_MB"] = rss / 1e6;
  state.counters["VmHWM_MB"] = hwm / 1e6;
}

// Add-on record for index i: ids and names cycle over 50 values (i % 50), and the price runs from
// 15 to 19.
json::object addonMap(int i) {
  json::object m;
  m["_id"] = "65a0c1f2e4b0a1b2c3d4e" + std::to_string(100 + i % 50);
  m["item_addon_name"] = "Extra topping " + std::to_string(i % 50);
  m["item_addon_type"] = "veg";
  m["item_addon_price"] = 15 + i % 5;
  m["item_addon_discount"] = 0;
  m["item_addon_mrp"] = 20;
  m["item_addon_qty_in_stock"] = 100;
  m["tax_id"] = nullptr;
  m["tax_total_percentage"] = 0;
  m["tax_is_divided"] = false;
  m["tax_name"] = "";
  return m;
}

// Order line i with `addons` add-ons taken from addonMap(i) onward. Product ids cycle over 300
// values, and odd lines carry the variant name "Full". The two price arguments run from 240 to 246
// (i = 5 gives 245) and the next one from 1 to 3. Every fourth line has a kitchen note.
ProductQty benchLine(int i, int addons) {
  std::vector<AddonsModel> list;
  for (int a = 0; a < addons; ++a) list.push_back(*AddonsModel::fromMap(addonMap(i + a)));
  ProductQty q = ProductQty::create("65a0c1f2e4b0a1b2c3d4" + std::to_string(1000 + i % 300),
                                    "65a0c1f2e4b0a1b2c3d5" + std::to_string(1000 + i % 300), "Paneer Tikka Masala",
                                    i % 2 ? "Full" : "", 240.0 + i % 7, 240.0 + i % 7, 1 + i % 3, i % 2 == 0, 12.0,
                                    CourseType::MAIN_COURSE, std::move(list));
  q.kotNotes.notes = i % 4 == 0 ? "less oil" : "";
  return q;
}

std::vector<ServiceTaxModel> benchTaxes() {
  return {ServiceTaxModel{"Service", "GST", 5, false, 0, 0, "take_out", false, 0},
          ServiceTaxModel{"Service", "GST", 5, true, 2.5, 2.5, "dine_in", false, 0},
          ServiceTaxModel{"Packing", "Flat", 0, false, 0, 0, "delivery", true, 30}};
}

void BM_FromOrder100Lines(benchmark::State& state) {
  // The order and taxes are built once, so each iteration times only fromOrder over 100 fired
  // lines with 1 to 3 add-ons each, a discount, a charge and a cash tender.
  PosOrderModel o = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
  for (int i = 0; i < 100; ++i) o.guestList[0].firedPds.push_back(benchLine(i, 1 + i % 3));
  o.discount = DiscountModel{"d", "Staff", false, 10};
  o.otherCharges = {OtherChargeModel{"c", "Packing", 25}};
  o.guestList[0].cash = 500;
  const auto taxes = benchTaxes();
  for (auto _ : state) {
    auto s = OrderPriceSummaryModel::fromOrder(o, taxes);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FromOrder100Lines)->Unit(benchmark::kMicrosecond);

// A dine-in order as a busy evening leaves it: three guests with a line each in two rounds, two KOTs,
// add-ons on two lines of three, a discount, a charge and tenders.
PosOrderModel realisticOrder(int n) {
  // n names the order and shifts every line index, so the 10,000 orders differ from one another.
  PosOrderModel o = PosOrderModel::createWithWholeTable("S" + std::to_string(n), OrderType::DINE_IN, kNow);
  o.guestList.push_back(GuestModel::create("Guest 1", kNow));
  o.guestList.push_back(GuestModel::create("Guest 2", kNow));
  std::vector<PosOrderModel> none;
  SerialNumberModel serial{n, n * 2};
  for (int round = 0; round < 2; ++round) {
    // Three guests each round: the whole-table guest and the two added above.
    for (std::size_t g = 0; g < o.guestList.size(); ++g) {
      const int i = n + static_cast<int>(g) * 7 + round * 3;
      o.guestList[g].pds.push_back(benchLine(i, (static_cast<int>(g) + round) % 3));
    }
    // Fires the round's lines against an empty list of other orders. The serial number returned is
    // carried into the next round, so the second KOT follows the first.
    auto fired = fireAll(o, none, serial, kNow);
    o = std::move(fired.order);
    serial = fired.serialNumber;
  }
  o.discount = DiscountModel::create("Happy hour", false, 10);
  o.otherCharges = {OtherChargeModel::create("Packing", 20)};
  o.guestList[1].cash = 400;
  o.guestList[1].cardPayment = CardPaymentModel{"TXN" + std::to_string(n), 250.5};
  // Every third order is marked paid.
  o.guestList[1].isPaid = n % 3 == 0;
  return o;
}

const std::string& orderListText() {
  // Built on the first call and kept, so the cost of building 10,000 orders falls before the first
  // timed read.
  static const std::string text = [] {
    std::string out = "[";
    out.reserve(200'000'000);  // untouched capacity costs no resident memory; doubling copies would
    for (int n = 0; n < 10000; ++n) {
      if (n != 0) out.push_back(',');
      appendJsonText(out, realisticOrder(n).toMap());
    }
    out.push_back(']');
    return out;
  }();
  return text;
}

void BM_ReadOrderList10k(benchmark::State& state) {
  const std::string& text = orderListText();
  std::size_t lines = 0;
  for (auto _ : state) {
    // A read error skips the benchmark with its message and leaves the loop.
    auto orders = readRecordListText<PosOrderModel>(text, "ORDER_LIST");
    if (!orders) {
      state.SkipWithError(orders.error().message().c_str());
      break;
    }
    // Reset each time, so the counter reports the fired lines of one read rather than a sum over
    // reads.
    lines = 0;
    for (const auto& o : *orders) {
      for (const auto& g : o.guestList) lines += g.firedPds.size();
    }
    benchmark::DoNotOptimize(orders);
    addMemoryCounters(state);  // measured while the records are alive
  }
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["fired_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadOrderList10k)->Unit(benchmark::kMillisecond)->Iterations(3);

const std::string& productListText() {
  static const std::string text = [] {
    // One product record parsed once and copied 20,000 times with its id, name and sku changed.
    auto base =
        parseJson(
            R"({"_id":"p","item_name":"Pizza","status":true,"item_cover_image":"https://cdn.example/items/p.png","item_total_calories":800,"item_type":"veg","item_ingredient":"flour, cheese, tomato","item_cource_starter":false,"item_cource_main_course":true,"item_cource_desert":false,"breakfast":false,"brunch":false,"lunch":true,"supper":false,"dinner":true,"items_varient":[{"_id":"v-small","status":true,"item_varient_name":"Small","item_varient_price":100,"item_varient_discount":0,"item_varient_mrp":120,"item_varient_in_stock":4},{"_id":"v-large","status":true,"item_varient_name":"Large","item_varient_price":200,"item_varient_discount":0,"item_varient_mrp":220}],"time_to_ready_the_dish":15,"item_quantity_in_a_dish":"1 plate","main_category_id":"c-mains","sub_category_id":"c-pizza","item_description":"Stone baked, hand stretched","item_sku":"PZ1","item_image":[{"image":"a.png"},{"image":"b.png"}],"tax_id":"t-5","tax_total_percentage":5,"tax_is_divided":false,"tax_cgst":2.5,"tax_sgst":2.5,"is_veg":true,"item_addons":[],"items":[]})")
            .value()
            .as_object();
    std::string out = "[";
    // Room for the whole text, so appends do not reallocate while it is built.
    out.reserve(40'000'000);
    for (int n = 0; n < 20000; ++n) {
      json::object p = base;
      p["_id"] = "65a0c1f2e4b0a1b2c3d4" + std::to_string(10000 + n);
      p["item_name"] = "Item " + std::to_string(n);
      p["item_sku"] = "SKU" + std::to_string(n);
      json::array addons;
      // n % 4 add-on groups per product, so product 6 gets two and every fourth product gets none.
      for (int a = 0; a < n % 4; ++a) {
        addons.push_back(json::object{{"_id", "pa-" + std::to_string(a)},
                                      {"item_addons_group_name", "Toppings"},
                                      {"item_addon_maximum_select", 2},
                                      {"item_addons_id", addonMap(a)}});
      }
      p["item_addons"] = std::move(addons);
      if (n != 0) out.push_back(',');
      appendJsonText(out, p);
    }
    out.push_back(']');
    return out;
  }();
  return text;
}

void BM_ReadProducts20k(benchmark::State& state) {
  const std::string& text = productListText();
  for (auto _ : state) {
    auto products = readRecordListText<ProductModel>(text, "PRODUCT_LIST");
    if (!products) {
      state.SkipWithError(products.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(products);
  }
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadProducts20k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelvora

// All three figures are reported without a goal, so only the time goes into the table.
int main(int argc, char** argv) {
  return kelvora::bench::runWithGoals(
             argc, argv,
             {{"BM_FromOrder100Lines", {"Price summary of a 100-line order", kelvora::bench::noGoal()}},
              {"BM_ReadOrderList10k", {"Order list of 10,000 read (core reader)", kelvora::bench::noGoal()}},
              {"BM_ReadProducts20k", {"Catalogue of 20,000 products read", kelvora::bench::noGoal()}}})
             ? 0
             : 1;
}
