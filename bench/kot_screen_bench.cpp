// The KOT screen with 200 open KOTs (100 orders of two KOTs, four lines each, among 1,000 stored orders)
// in a 1280x800 window (offscreen): what a keystroke in the search, a filter tap, a line's state and the
// once-a-second age refresh cost, in time and in what is painted: whole cards, or only their age texts.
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
#include "services/service_registry.h"
#include "services/timer_service.h"
#include "store/record_store.h"
#include "ui/common/custom_button.h"
#include "ui/screens/kitchen/kot_card_delegate.h"
#include "ui/screens/kitchen/kot_card_view.h"
#include "ui/screens/kitchen/kot_screen.h"
#include "ui/screens/kitchen/kot_state.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace {

using namespace kelvora;

// Nine hundred paid orders are stored first and 100 open ones after them; with two KOTs of four
// lines each, the open orders give 100 × 2 = 200 KOTs and 800 lines for the screen.
constexpr int kOpenOrders = 100;
constexpr int kPaidOrders = 900;
constexpr int kKotsPerOrder = 2;
constexpr int kLinesPerKot = 4;

// Orders take their type by index (i % 3), so among the open indices 900 to 999 there are 34 of
// the first type and 33 of each of the other two.
const OrderType kTypes[] = {OrderType::DINE_IN, OrderType::TAKE_OUT, OrderType::DELIVERY};

// Shared by all four benchmarks: a temporary store, a fixed clock, the services, the navigator
// showing the KOT screen, and counters of the signals of the screen's filter model.
struct Board {
  // Declared first, so it is destroyed last, after the store file inside it has been closed.
  QTemporaryDir dir;
  // A manual clock keeps the order ages (0 to 89 minutes) the same on every run and lets
  // BM_AgeTick move time by exactly one second.
  ManualClock clock{*parseIso8601("2026-12-15T12:00:00.000")};
  std::unique_ptr<RecordStore> store;
  ApiManager api{"http://127.0.0.1:1/api"};
  ServiceRegistry registry;
  std::unique_ptr<Navigator> navigator;
  KotScreen* screen = nullptr;
  // dataChanges counts dataChanged of the filter model; otherSignals counts resets and layout
  // changes, which redo the whole list. zero() clears both.
  long long dataChanges = 0, otherSignals = 0;
  // Runs across all orders, so KOT names go from "KOT 1" to "KOT 2000"; the search benchmark's
  // "kot 1" and "kot 12" match among these.
  int kotNumber = 0;

  Board() {
    store = std::move(*RecordStore::open(dir.filePath(QStringLiteral("records.db")).toStdString()));
    api.setLogSink([](const std::string&) {});
    addAllServices(registry, {*store, clock, api});
    registry.runReadySteps();
    auto& orders = registry.get<OrderService>();
    for (int i = 0; i < kPaidOrders + kOpenOrders; ++i) {
      // Indices below 900 become paid orders; only the last 100 stay open.
      const bool open = i >= kPaidOrders;
      // Creation times go back i % 90 minutes from the clock: order 950 was created 950 % 90 = 50
      // minutes earlier.
      auto order = PosOrderModel::createWithWholeTable("S" + std::to_string(i + 1), kTypes[i % 3],
                                                       clock.now() - std::chrono::minutes(i % 90));
      for (int k = 0; k < kKotsPerOrder; ++k) {
        std::vector<ProductQty> lines;
        for (int l = 0; l < kLinesPerKot; ++l) {
          // Line l has quantity 1 + l % 3 (1, 2, 3, 1); odd lines are starters and even lines main
          // course, so each card shows two courses.
          lines.push_back(ProductQty::create("p" + std::to_string(l), "v", "Dish number " + std::to_string(l), "", 100,
                                             100, 1 + l % 3, true, 0,
                                             l % 2 ? CourseType::STARTER : CourseType::MAIN_COURSE));
        }
        // Each KOT gets a copy of the order's first guest, with the guest's products replaced by
        // these four lines.
        GuestModel copy = order.guestList[0].copyWith({.pds = lines});
        order.kotList.push_back(KotModel::create("KOT " + std::to_string(++kotNumber), {}, {copy}, order.createdAt));
      }
      order.isPaid = !open;
      orders.addOrder(std::move(order));
    }
    navigator = std::make_unique<Navigator>(registry, getPages());
    navigator->resize(1280, 800);
    navigator->push(QStringLiteral("/kot"));
    // qobject_cast gives null when the pushed page is not a KotScreen, and every benchmark
    // dereferences screen.
    screen = qobject_cast<KotScreen*>(navigator->currentPage());
    navigator->show();
    // The counts come from the filter model, which is what the card view is fed.
    auto* model = screen->filter();
    QObject::connect(model, &QAbstractItemModel::dataChanged, [this] { ++dataChanges; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++otherSignals; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, [this] { ++otherSignals; });
    // The first layout and paint happen here, so the first benchmark does not time them.
    settle();
  }
  // The screen's widgets go before the store is flushed; the remaining members are then destroyed
  // in reverse order.
  ~Board() {
    navigator.reset();
    store->flush();
  }
  void settle() { bench::settleFrame(); }
  KotCardDelegate& delegate() { return *screen->view()->cardDelegate(); }
  // Called after setup in each benchmark, so the counts cover only the timed iterations.
  void zero() {
    dataChanges = otherSignals = 0;
    delegate().resetPaintCounts();
  }
};

// Built by whichever benchmark runs first and shared by the rest, so what one leaves (search,
// filter, a line's state, the clock) is seen by the next; the search and filter benchmarks undo
// theirs.
std::unique_ptr<Board> theBoard;
Board& board() {
  if (!theBoard) theBoard = std::make_unique<Board>();
  return *theBoard;
}

using bench::ms;

// worst is the longest single iteration in milliseconds. kAvgIterations counters are divided by
// the iteration count, so 400 card paints over 200 iterations read 2. shown is the row count after
// the loop.
void report(benchmark::State& state, Board& b, double worst) {
  const auto avg = [](long long v) {
    return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations);
  };
  state.counters["worst_ms"] = worst;
  state.counters["shown"] = b.screen->filter()->rowCount();
  state.counters["cards_painted"] = avg(b.delegate().cardPaints());
  state.counters["ages_painted"] = avg(b.delegate().agePaints());
  state.counters["dataChanged"] = avg(b.dataChanges);
}

// One keystroke in the search field: "kot 1" <-> "kot 12", refiltered, laid out and painted.
void BM_SearchKeystroke(benchmark::State& state) {
  Board& b = board();
  // Opens the search field; the same call at the end closes it again.
  b.screen->state().toggleSearch();
  QLineEdit* field = b.screen->searchField();
  field->setText(QStringLiteral("kot 1"));
  b.settle();
  b.zero();
  double worst = 0;
  long long n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Even iterations type "2" ("kot 1" becomes "kot 12"), odd ones delete it, so each keystroke
    // flips between the two searches.
    if ((n++ % 2) == 0) {
      field->insert(QStringLiteral("2"));
    } else {
      field->backspace();
    }
    b.settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
  }
  report(state, b, worst);
  // Cleared and closed so the later benchmarks see all 200 cards.
  field->clear();
  b.screen->state().toggleSearch();
  b.settle();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// A tap on the "Take Out" filter button and a second tap clearing it, in turn.
void BM_FilterTap(benchmark::State& state) {
  Board& b = board();
  // The second filter button, the "Take Out" one named in the comment above.
  CustomButton* takeOut = b.screen->filterButtons()[1];
  b.settle();
  b.zero();
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Clicks alternate between setting the filter and clearing it.
    takeOut->click();
    b.settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
  }
  report(state, b, worst);
  // After an odd number of iterations the filter is still set; one more tap clears it.
  if (b.screen->state().orderTypeFilter()) takeOut->click();
  b.settle();
}
BENCHMARK(BM_FilterTap)->Unit(benchmark::kMicrosecond);

// A line of the first card set to COOKING and back: stored, one card rebuilt and repainted.
void BM_LineState(benchmark::State& state) {
  Board& b = board();
  // Only the ids are kept for the loop, because setting a line's state rebuilds its card.
  const KotCardPtr card = b.screen->state().cards()[0];
  const std::string kot = card->kotId;
  const std::string line = card->courses[0].lines[0].id;
  b.settle();
  b.zero();
  double worst = 0;
  long long n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Even iterations set COOKING, odd ones READY; the line is left in whichever state came last.
    b.screen->state().setLineState(kot, line, (n++ % 2) == 0 ? KotProcessType::COOKING : KotProcessType::READY);
    b.settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
  }
  report(state, b, worst);
}
BENCHMARK(BM_LineState)->Unit(benchmark::kMicrosecond);

// A tick of the one-second clock: the age texts of the cards on screen are repainted, nothing else.
void BM_AgeTick(benchmark::State& state) {
  Board& b = board();
  auto& timer = b.registry.get<TimerService>();
  b.settle();
  b.zero();
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The clock moves before the tick, so each tick sees ages one second older.
    b.clock.advance(std::chrono::seconds(1));
    timer.tick();
    b.settle();
    worst = std::max(worst, ms(std::chrono::steady_clock::now() - start));
  }
  report(state, b, worst);
}
BENCHMARK(BM_AgeTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless the caller set a platform, so the bench runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Each benchmark gets a report label and a 16 ms ceiling; a false result from runWithGoals makes
  // the exit code 1.
  if (!kelvora::bench::runWithGoals(
          argc, argv,
          {{"BM_SearchKeystroke",
            {"KOT search keystroke to repaint (200 open KOTs)", kelvora::bench::atMost(16, "ms")}},
           {"BM_FilterTap", {"KOT filter tap to repaint (200 open KOTs)", kelvora::bench::atMost(16, "ms")}},
           {"BM_LineState", {"KOT line state stored and repainted (200 open KOTs)", kelvora::bench::atMost(16, "ms")}},
           {"BM_AgeTick", {"KOT age tick (200 open KOTs)", kelvora::bench::atMost(16, "ms")}}}))
    return 1;
  // The board holds widgets, so it is destroyed while the QApplication still exists.
  theBoard.reset();
  return 0;
}
