// The billing screen with the large catalogue: 20,000 products in a 1280x800 window (offscreen). What a
// keystroke in "Search" costs until the grid is repainted, what opening the screen costs, what adding an
// item to an order of 100 lines costs until the order panel is repainted, and opening the quantity pad.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_report.h"
#include "core/clock.h"
#include "core/date_time.h"
#include "frame_time.h"
#include "net/api_manager.h"
#include "services/all_services.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/service_registry.h"
#include "store/record_store.h"
#include "ui/common/app_dialog.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/order/item_options.h"
#include "ui/screens/billing/billing_product_section.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/billing/billing_section.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/billing/product_tile_delegate.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
// The benchmark fills the service's catalogue as a download would (see tests/common/seed_for_test.h).
struct SeedForTest {
  template <class Owned>
  static typename Owned::Inner& of(Owned& owned) {
    return owned;
  }
};
}  // namespace kelvora

namespace {

using namespace kelvora;

// kLines also sets where BM_AddItemTo100Lines starts tapping, so every product it taps is one the
// order does not yet hold.
constexpr int kProducts = 20000;
constexpr int kLines = 100;
// Ten names cycled by index modulo 10, so each name recurs every ten products: index 12 becomes
// "Dal Makhani #13".
const char* const kDishes[] = {"Paneer Tikka", "Butter Chicken", "Dal Makhani", "Masala Dosa",  "Veg Biryani",
                               "Tomato Soup",  "Garlic Naan",    "Gulab Jamun", "Caesar Salad", "Fish Curry"};

// The catalogue record for product index i, in the shape ProductModel::fromMap reads. Index 0 gets
// id "item-1". Each product has one "Regular" variant priced 4 + i % 50 (4 to 53) and one of 12
// categories; lunch is true on even indices and is_veg is false on every third.
json::object productMap(int i) {
  const std::string id = "item-" + std::to_string(i + 1);
  return json::object{{"_id", id},
                      {"status", true},
                      {"item_image", json::array{}},
                      {"items", json::array{}},
                      {"item_name", std::string(kDishes[i % 10]) + " #" + std::to_string(i + 1)},
                      {"item_cover_image", nullptr},
                      {"item_cource_starter", false},
                      {"item_cource_main_course", true},
                      {"item_cource_desert", false},
                      {"breakfast", false},
                      {"brunch", false},
                      {"lunch", i % 2 == 0},
                      {"supper", false},
                      {"dinner", true},
                      {"items_varient", json::array{json::object{{"_id", id + "-v"},
                                                                 {"status", true},
                                                                 {"item_varient_name", "Regular"},
                                                                 {"item_varient_discount", 0},
                                                                 {"item_varient_price", 4 + i % 50},
                                                                 {"item_varient_mrp", 4 + i % 50}}}},
                      {"main_category_id", "cat-" + std::to_string(i % 12)},
                      {"item_sku", "KB-" + std::to_string(1000 + i)},
                      {"tax_total_percentage", 5},
                      {"tax_is_divided", false},
                      {"is_veg", i % 3 != 0},
                      {"item_addons", json::array{}}};
}

// One till shared by every benchmark: a record store in a temporary directory, a clock that only
// moves when told, every service over them, and the navigator window with a 100-line order ready
// to open.
struct Till {
  // Declared first so it is destroyed last, after the store whose file it holds.
  QTemporaryDir dir;
  // A manual clock fixed at one instant, so order times are the same on every run.
  ManualClock clock{*parseIso8601("2026-12-15T12:00:00.000")};
  std::unique_ptr<RecordStore> store;
  ApiManager api{"http://127.0.0.1:1/api"};
  ServiceRegistry registry;
  std::unique_ptr<Navigator> navigator;
  // Local id of the 100-line order; open() passes it to the billing route.
  std::string orderId;

  Till() {
    // Set before any screen exists, so dialogs open and close with no transition inside the timed
    // steps.
    AppDialog::setTransitionDuration(0);
    // Opens a fresh records file inside dir, so nothing stored by an earlier run is read back.
    store = std::move(*RecordStore::open(dir.filePath(QStringLiteral("records.db")).toStdString()));
    // Drops the API manager's log lines so they do not mix with the benchmark output.
    api.setLogSink([](const std::string&) {});
    addAllServices(registry, {*store, clock, api});
    // Runs the services' ready steps before seeding, so the catalogue and the order below go into
    // services that have finished them.
    registry.runReadySteps();
    std::vector<ProductModel> products;
    products.reserve(kProducts);
    for (int i = 0; i < kProducts; ++i) {
      // A record that fromMap cannot read throws, which aborts building the till and the benchmark
      // that asked for it.
      auto read = ProductModel::fromMap(productMap(i));
      if (!read) throw std::runtime_error(read.error().message());
      products.push_back(*read);
    }
    // One assign of all 20,000 products instead of 20,000 single inserts.
    SeedForTest::of(registry.get<ProductService>().productList).assign(std::move(products));
    auto order = PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, clock.now());
    order.guestList[0].contactNo = "5550100100";
    // Lines for item-1 to item-100, one for each of the first kLines products, all on guest 0.
    for (int i = 0; i < kLines; ++i) {
      order.guestList[0].pds.push_back(ProductQty::create("item-" + std::to_string(i + 1), "v", kDishes[i % 10], "", 10,
                                                          10, 1, true, 0.5, CourseType::MAIN_COURSE));
    }
    orderId = registry.get<OrderService>().addOrder(order).localId;
    // The window is sized and shown before any benchmark, so each measured frame lays out at
    // 1280x800.
    navigator = std::make_unique<Navigator>(registry, getPages());
    navigator->resize(1280, 800);
    navigator->show();
  }
  ~Till() {
    // Screens go first, while the services and store they were built over still exist; the store
    // is then flushed before the members are destroyed.
    navigator.reset();
    store->flush();
  }
  BillingScreen* open() {
    // Each call pushes a new billing page; qobject_cast gives nullptr if the page now on top is
    // not a BillingScreen.
    navigator->push(QStringLiteral("/billing"), OrderId{orderId});
    return qobject_cast<BillingScreen*>(navigator->currentPage());
  }
  // Lays out and paints what is pending, as the next frame would.
  static void settle() { bench::settleFrame(); }
};

// Created on first use by till() and reset in main while QApplication still exists, since the
// widgets must be destroyed before the application is.
std::unique_ptr<Till> theTill;
Till& till() {
  if (!theTill) theTill = std::make_unique<Till>();
  return *theTill;
}

using bench::ms;

// Opening "/billing" over the large catalogue, until its first frame is painted.
void BM_OpenScreen(benchmark::State& state) {
  // The till is built here on first use, before the loop, so its construction is not part of any
  // timed iteration.
  Till& t = till();
  double worst = 0;
  for (auto _ : state) {
    // worst tracks the slowest single open; the benchmark's own time gives the average.
    const auto start = std::chrono::steady_clock::now();
    t.open();
    Till::settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
    // Going back is left out of the benchmark time and of worst. It returns to the starting page,
    // so every iteration opens the screen from the same place.
    state.PauseTiming();
    t.navigator->back();
    Till::settle();
    state.ResumeTiming();
  }
  // Slowest of the 20 iterations, in milliseconds.
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OpenScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

// One keystroke in "Search" (typing "paneer" and deleting it again), until the grid is repainted.
void BM_SearchKeystroke(benchmark::State& state) {
  Till& t = till();
  auto* screen = t.open();
  Till::settle();
  auto* field = screen->productSection()->searchField();
  const QString word = QStringLiteral("paneer");
  double worst = 0;
  int step = 0;
  // Counted from here so tiles painted while opening the screen are not charged to the keystrokes.
  long long paintsBefore = screen->productSection()->delegate()->paintCount();
  for (auto _ : state) {
    // With the six-letter word, k runs 0 to 11 and length goes 1,2,3,4,5,6,5,4,3,2,1,0: "p" up to
    // "paneer" and back to empty, five full cycles in 60 iterations.
    const int k = step % (2 * static_cast<int>(word.size()));
    const int length = k < word.size() ? k + 1 : 2 * static_cast<int>(word.size()) - k - 1;
    const auto start = std::chrono::steady_clock::now();
    field->setText(word.left(length));
    Till::settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
    ++step;
  }
  state.counters["worst_ms"] = worst;
  // kAvgIterations divides the tile count by the iterations, giving tiles painted per keystroke.
  state.counters["tiles_painted"] =
      benchmark::Counter(static_cast<double>(screen->productSection()->delegate()->paintCount() - paintsBefore),
                         benchmark::Counter::kAvgIterations);
  // The last iteration has k = 59 % 12 = 11 and length 0, so this is the row count with an empty
  // search.
  state.counters["rows_after_last"] = screen->productSection()->proxy()->rowCount();
  // Clears the field and leaves, so the next benchmark opens a screen in its usual state.
  field->clear();
  t.navigator->back();
  Till::settle();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(60);

// Adding an item to the selected guest of an order of 100 lines, until the order panel is repainted.
void BM_AddItemTo100Lines(benchmark::State& state) {
  Till& t = till();
  auto* screen = t.open();
  Till::settle();
  const auto& products = t.registry.get<ProductService>().productList;
  double worst = 0;
  int i = 0;
  // Refreshes made while opening the screen are left out of the count.
  const int refreshesBefore = screen->orderPanel()->refreshes();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Products past the first 100 make new lines: the order grows by one line each time.
    screen->state().tapProduct(products[static_cast<std::size_t>(kLines + (i++ % 5000))]);
    Till::settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
  }
  state.counters["worst_ms"] = worst;
  // Panel refreshes per added item.
  state.counters["panel_refreshes"] = benchmark::Counter(
      static_cast<double>(screen->orderPanel()->refreshes() - refreshesBefore), benchmark::Counter::kAvgIterations);
  t.navigator->back();
  Till::settle();
}
BENCHMARK(BM_AddItemTo100Lines)->Unit(benchmark::kMillisecond)->Iterations(50);

// Opening the quantity pad (1,000 tiles) until it is painted, and closing it.
void BM_OpenQuantityPad(benchmark::State& state) {
  Till& t = till();
  auto* screen = t.open();
  Till::settle();
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // selectQty returns the dialog it opens. The callback ignores the chosen quantity, and done()
    // closes the dialog outside the timed part.
    auto* dialog = selectQty(screen, [](std::optional<int64_t>) {});
    Till::settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
    state.PauseTiming();
    dialog->done();
    Till::settle();
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
  t.navigator->back();
  Till::settle();
}
BENCHMARK(BM_OpenQuantityPad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // Uses the offscreen platform unless one is already chosen; it has to be set before QApplication
  // is created to take effect.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Each benchmark name maps to a table line. An argument Google Benchmark does not understand
  // makes the program return 1 without running anything.
  if (!kelvora::bench::runWithGoals(
          argc, argv,
          {{"BM_OpenScreen", {"Billing screen opens (20,000 products)", kelvora::bench::atMost(100, "ms")}},
           {"BM_SearchKeystroke",
            {"Billing search keystroke to repainted grid (20,000 products)", kelvora::bench::atMost(16, "ms")}},
           {"BM_AddItemTo100Lines",
            {"Item added to a 100-line order, panel repainted", kelvora::bench::atMost(16, "ms")}},
           {"BM_OpenQuantityPad",
            {"Quantity pad opens (1,000 tiles)", kelvora::bench::atMost(100, "ms"),
             "goal: opens at once, taken as 100 ms"}}}))
    return 1;
  // Destroys the till and its windows before app goes out of scope.
  theTill.reset();
  return 0;
}
