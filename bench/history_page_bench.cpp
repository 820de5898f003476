// The order history page over a generated data folder: opening it (one page read), turning to the last
// page, and a search that walks every stored order a chunk per turn of the event loop.
//
//   history_page_bench [DATA_DIR]   (a folder of scripts/make-store; without one it says so and stops)
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "bench_report.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "services/all_services.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "store/record_store.h"
#include "ui/screens/backoffice/order_history_state.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  if (argc < 2) {
    std::puts("history_page_bench: give a data folder made by scripts/make-store (a copy: it is opened for writing)");
    return 0;
  }
  QApplication app(argc, argv);
  auto store = RecordStore::open(std::filesystem::path(argv[1]) / "records.db");
  if (!store) {
    std::fprintf(stderr, "history_page_bench: %s\n", store.error().c_str());
    return 1;
  }
  SystemClock clock;
  ApiManager api("http://127.0.0.1:1/api");
  api.setLogSink([](const std::string&) {});
  ServiceRegistry registry;
  addAllServices(registry, {**store, clock, api});
  registry.runReadySteps();
  const auto orders = registry.get<OrderService>().storedOrderCount();

  QElapsedTimer timer;
  timer.start();
  OrderHistoryState state(registry, OrderHistoryState::Kind::Terminal);
  const double openMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  state.model().setPage(state.model().pageCount() - 1);
  const double lastPageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

  // The longest pause between two turns of the event loop tells whether the walk kept the page usable.
  bool done = false;
  QObject::connect(&state, &OrderHistoryState::searchFinished, [&] { done = true; });
  QElapsedTimer turn;
  double longestTurnMs = 0;
  int turns = 0;
  timer.restart();
  state.setSearch(QStringLiteral("no such guest"));
  turn.start();
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    longestTurnMs = std::max(longestTurnMs, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    turn.restart();
    ++turns;
  }
  const double searchMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  std::printf(
      "{\"orders\": %zu, \"open_ms\": %.1f, \"last_page_ms\": %.1f, \"search_ms\": %.0f, \"longest_turn_ms\": %.1f, "
      "\"turns\": %d, \"matches\": %zu}\n",
      orders, openMs, lastPageMs, searchMs, longestTurnMs, turns, state.model().total());
  using namespace kelvora::bench;
  const std::string at = " (" + std::to_string(orders) + " stored orders)";
  benchLine("Order history opens" + at, noGoal(), openMs, "ms");
  benchLine("Order history last page" + at, noGoal(), lastPageMs, "ms");
  benchLine("Order history search over every order" + at, noGoal(), searchMs, "ms");
  benchLine("Order history search, longest pause of the UI" + at, noGoal(), longestTurnMs, "ms");
  return 0;
}
