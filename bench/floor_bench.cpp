// The home page's dine-in floor at its largest: 20 groups with 300 tables and 2,000 stored orders, in a
// 1280x800 window (offscreen). What one order change and the once-a-second age refresh cost, in time, in
// model signals and in what is painted: whole tiles, or only their age lines.
#include <benchmark/benchmark.h>

#include <QApplication>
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
#include "services/service_registry.h"
#include "services/table_service.h"
#include "services/timer_service.h"
#include "store/record_store.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/floor_model.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/status_tile_delegate.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace {

using namespace kelvora;

// 20 groups of 15 give 300 tables; the first 300 of the 2,000 orders are the seated ones.
constexpr int kGroups = 20;
constexpr int kTablesPerGroup = 15;
constexpr int kOrders = 2000;

// Fixture opened on /order-place over the seeded orders and tables. It also counts the signals of
// the tile models and sums the tile delegates' paint counts.
struct Floor {
  QTemporaryDir dir;
  ManualClock clock{*parseIso8601("2026-12-15T12:00:00.000")};
  std::unique_ptr<RecordStore> store;
  ApiManager api{"http://127.0.0.1:1/api"};
  ServiceRegistry registry;
  std::unique_ptr<Navigator> navigator;
  OrderPlaceScreen* screen = nullptr;
  // Bumped by the connections made in the constructor; zero() clears them.
  long long dataChanges = 0, otherSignals = 0;

  Floor() {
    store = std::move(*RecordStore::open(dir.filePath(QStringLiteral("records.db")).toStdString()));
    api.setLogSink([](const std::string&) {});
    addAllServices(registry, {*store, clock, api});
    registry.runReadySteps();
    auto& orders = registry.get<OrderService>();
    auto& tables = registry.get<TableService>();
    // 2,000 orders: one seated at each of the 300 tables, the rest paid take-out orders of the day.
    std::vector<std::string> seated;
    for (int i = 0; i < kOrders; ++i) {
      const bool dineIn = i < kGroups * kTablesPerGroup;
      // Orders are backdated by i % 90 minutes, so their ages spread from 0 to 89 minutes: order
      // 95 is 5 minutes old.
      auto order = PosOrderModel::createWithWholeTable("S" + std::to_string(i + 1),
                                                       dineIn ? OrderType::DINE_IN : OrderType::TAKE_OUT,
                                                       clock.now() - std::chrono::minutes(i % 90));
      if (!dineIn) order.isPaid = true;
      // One order in three (i % 3 == 1) has its KOT time set.
      if (i % 3 == 1) order.kotTime = clock.now();
      if (dineIn) seated.push_back(order.localId);
      orders.addOrder(std::move(order));
    }
    for (int g = 0; g < kGroups; ++g) {
      std::vector<TableModel> list;
      for (int t = 0; t < kTablesPerGroup; ++t) {
        auto table = TableModel::create(std::to_string(t + 1));
        // Table t of group g takes seated[g * 15 + t]: the fourth table of the second group (g =
        // 1, t = 3) gets seated[18].
        table.orderId = seated[static_cast<std::size_t>(g * kTablesPerGroup + t)];
        list.push_back(std::move(table));
      }
      tables.addTableGroup("Group " + std::to_string(g + 1), std::move(list));
    }
    navigator = std::make_unique<Navigator>(registry, getPages());
    navigator->resize(1280, 800);
    navigator->push(QStringLiteral("/order-place"));
    screen = qobject_cast<OrderPlaceScreen*>(navigator->currentPage());
    navigator->show();
    // dataChanged is counted apart from resets and layout changes, so the counters show whether an
    // update touched rows or the whole model.
    for (int g = 0; g < screen->floor().groupCount(); ++g) {
      auto* model = screen->floor().tilesOf(g);
      // The lambdas capture this; ~Floor destroys the navigator, and with it these models, before
      // the counters go.
      QObject::connect(model, &QAbstractItemModel::dataChanged, [this] { ++dataChanges; });
      QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++otherSignals; });
      QObject::connect(model, &QAbstractItemModel::layoutChanged, [this] { ++otherSignals; });
    }
    // Paints the first frame, so the cost of opening the floor does not land in the first
    // benchmark.
    settle();
  }
  ~Floor() {
    navigator.reset();
    store->flush();
  }
  // Lays out and paints what is pending, as the next frame would.
  void settle() { bench::settleFrame(); }
  // Sums over every card's delegate since its counts were last reset.
  long long tilePaints() const {
    long long n = 0;
    for (auto* card : screen->dineIn()->cards()) n += card->view()->tileDelegate()->tilePaints();
    return n;
  }
  long long agePaints() const {
    long long n = 0;
    for (auto* card : screen->dineIn()->cards()) n += card->view()->tileDelegate()->agePaints();
    return n;
  }
  // Called before a loop, so signal and paint counts cover that loop only.
  void zero() {
    dataChanges = otherSignals = 0;
    for (auto* card : screen->dineIn()->cards()) card->view()->tileDelegate()->resetPaintCounts();
  }
};

std::unique_ptr<Floor> theFloor;
Floor& floor() {
  if (!theFloor) theFloor = std::make_unique<Floor>();
  return *theFloor;
}

using bench::ms;

// The order of the first table on screen gets its KOT (and loses it again): stored, signalled, repainted.
void BM_OneOrderChange(benchmark::State& state) {
  Floor& f = floor();
  auto& orders = f.registry.get<OrderService>();
  // Order of the first table in the first group; the constructor gave every table an order.
  const std::string id = *f.registry.get<TableService>().tableGroups[0].tables[0].orderId;
  PosOrderModel plain = *orders.populate(id);
  // plain has no KOT time and fired has one, so each update below changes the order.
  plain.kotTime.reset();
  const PosOrderModel fired = plain.copyWith({.kotTime = std::optional(f.clock.now())});
  long long n = 0;
  double worst = 0;
  f.zero();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Iteration 0 stores fired, iteration 1 plain, and so on, so every update really changes the
    // same order.
    orders.updateOrder((n++ % 2) != 0 ? plain : fired);
    f.settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
  }
  // kAvgIterations divides the totals by the iterations, giving counts per change.
  const auto avg = [](long long v) {
    return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations);
  };
  state.counters["worst_ms"] = worst;
  state.counters["dataChanged"] = avg(f.dataChanges);
  state.counters["other_signals"] = avg(f.otherSignals);
  state.counters["tiles_painted"] = avg(f.tilePaints());
  state.counters["age_lines_painted"] = avg(f.agePaints());
}
BENCHMARK(BM_OneOrderChange)->Unit(benchmark::kMicrosecond);

// A tick of the one-second clock: the age lines of the tiles on screen are repainted, nothing else.
void BM_AgeTick(benchmark::State& state) {
  Floor& f = floor();
  auto& timer = f.registry.get<TimerService>();
  double worst = 0;
  // Paints anything left by the previous benchmark before counting starts.
  f.settle();
  f.zero();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The clock moves one second before the tick, so every age on screen has a new value to show.
    f.clock.advance(std::chrono::seconds(1));
    timer.tick();
    f.settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
  }
  const auto avg = [](long long v) {
    return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations);
  };
  state.counters["worst_ms"] = worst;
  // Every kind of model signal counts here.
  state.counters["model_signals"] = avg(f.dataChanges + f.otherSignals);
  state.counters["tiles_painted"] = avg(f.tilePaints());
  state.counters["age_lines_painted"] = avg(f.agePaints());
}
BENCHMARK(BM_AgeTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!kelvora::bench::runWithGoals(
          argc, argv,
          {{"BM_OneOrderChange",
            {"Floor repaint after one order change (300 tables, 2,000 orders)", kelvora::bench::atMost(16, "ms")}},
           {"BM_AgeTick", {"Floor age tick (300 tables)", kelvora::bench::atMost(16, "ms")}}}))
    return 1;
  // Destroys the floor and its windows while app still exists.
  theFloor.reset();
  return 0;
}
