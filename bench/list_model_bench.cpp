// 20,000 products behind the list adapter, the filter proxy and the tile delegate in a 1280x800
// QListView (offscreen): what a search keystroke, a fetch that replaces the list, and one changed
// product cost, in time and in model signals and tiles painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_report.h"
#include "core/models/product_model.h"
#include "core/observable.h"
#include "frame_time.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/models/tile_delegate.h"

namespace {

using namespace kelvora;

constexpr int kProducts = 20000;

// Names join a kind chosen by i % 8 and a dish chosen by i / 8 % 8 with the index and tag: i = 9
// gives "Chicken Biryani 9". Products fall into 40 categories, and those with i % 8 of 0, 3, 6 or
// 7 are veg.
std::vector<ProductModel> products(int count, const std::string& tag) {
  static const std::array<const char*, 8> kind{"Paneer", "Chicken", "Mutton", "Veg", "Egg", "Prawn", "Aloo", "Dal"};
  static const std::array<const char*, 8> dish{"Tikka", "Biryani", "Curry", "Roll", "Masala", "Fry", "Kebab", "Soup"};
  std::vector<ProductModel> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto& p = out[static_cast<std::size_t>(i)];
    p.id = "p" + std::to_string(i);
    p.itemName = std::string(kind[static_cast<std::size_t>(i % 8)]) + " " + dish[static_cast<std::size_t>(i / 8 % 8)] +
                 " " + std::to_string(i) + tag;
    p.categoryId = "cat" + std::to_string(i % 40);
    p.lunch = i % 2 == 0;
    p.dinner = true;
    p.isVeg = i % 8 == 0 || i % 8 == 3 || i % 8 >= 6;
  }
  return out;
}

// The values the adapter gives per role. Unknown roles, and the badge of a non-veg product, return
// an invalid QVariant, so no badge is drawn.
QVariant productData(const ProductModel& p, int role) {
  switch (role) {
    case TitleRole:
      return QString::fromStdString(p.itemName);
    case SubtitleRole:
      return QString::fromStdString(p.categoryId);
    case BandColorRole:
      return p.isVeg ? QColor(0x2E7D32) : QColor(0xC62828);
    case BadgeRole:
      return p.isVeg ? QStringLiteral("VEG") : QVariant();
    case CategoryRole:
      return QString::fromStdString(p.categoryId);
    case SortRole:
      return QString::fromStdString(p.itemName);
    default:
      return {};
  }
}

// The screen under measure: list, adapter, proxy, view and delegate, with the model's signals counted.
struct Screen {
  // Data flows list → adapter → proxy → view. Members are destroyed in reverse order, so the view
  // goes first, then the proxy, then the adapter it filters, then the list.
  ObservableList<ProductModel> list;
  std::unique_ptr<ObservableListModel<ProductModel>> model;
  ListFilterProxy proxy;
  QListView view;
  TileDelegate* delegate = nullptr;
  // Counts of the adapter's signals, cleared by zero().
  long long resets = 0, inserts = 0, removes = 0, dataChanges = 0, layoutChanges = 0;

  Screen() {
    // The list is filled before the adapter wraps it, so the adapter starts with all 20,000
    // products.
    list.assign(products(kProducts, ""));
    model = std::make_unique<ObservableListModel<ProductModel>>(list, productData);
    proxy.setSourceModel(model.get());
    view.resize(1280, 800);
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setMovement(QListView::Static);
    view.setUniformItemSizes(true);
    // Batched layout in 2,000-item batches lays out the 20,000 items in ten batches, so no single
    // pass does all of them.
    view.setLayoutMode(QListView::Batched);
    view.setBatchSize(2000);
    // Parented to the view, which deletes it.
    delegate = new TileDelegate(TileDelegate::Shape::Tile, &view);
    view.setItemDelegate(delegate);
    view.setModel(&proxy);
    // Signals are counted on the adapter rather than the proxy, so they show what the list's own
    // changes emit.
    QObject::connect(model.get(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    QObject::connect(model.get(), &QAbstractItemModel::rowsInserted, [this] { ++inserts; });
    QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved, [this] { ++removes; });
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [this] { ++dataChanges; });
    QObject::connect(model.get(), &QAbstractItemModel::layoutChanged, [this] { ++layoutChanges; });
    view.show();
    settle();
  }
  // Runs the view's posted layout and paints what is pending, as the next frame would.
  void settle() { bench::settleFrame(); }
  // Clears the signal counts and the delegate's paint count before a timed loop.
  void zero() {
    resets = inserts = removes = dataChanges = layoutChanges = 0;
    delegate->resetPaintCount();
  }
};

// Built on first use and dropped before the application ends.
std::unique_ptr<Screen> theScreen;
Screen& screen() {
  if (!theScreen) theScreen = std::make_unique<Screen>();
  return *theScreen;
}

using bench::ms;

// Typing "chicken 1" letter by letter and clearing it again: each keystroke sets the filter, lets the
// view lay out and grabs the viewport (a forced full repaint).
void BM_SearchKeystroke(benchmark::State& state) {
  Screen& s = screen();
  // Nine growing prefixes, then "" to clear; k wraps, so iteration 10 starts again at "c".
  const std::array<const char*, 10> keys{"c",      "ch",      "chi",      "chic",      "chick",
                                         "chicke", "chicken", "chicken ", "chicken 1", ""};
  std::size_t k = 0;
  double worst = 0;
  long long shown = 0;
  s.zero();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s.proxy.setSearchText(QString::fromLatin1(keys[k]));
    s.settle();
    // Grabbing the viewport paints every visible tile into a pixmap on each iteration, not only
    // the tiles that changed.
    QPixmap frame = s.view.viewport()->grab();
    benchmark::DoNotOptimize(frame);
    const double took = ms(std::chrono::steady_clock::now() - start);
    worst = std::max(worst, took);
    // Summed over iterations, then reported as the average number of rows the filter kept.
    shown += s.proxy.rowCount();
    k = (k + 1) % keys.size();
  }
  state.counters["worst_ms"] = worst;
  state.counters["rows_kept"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
  state.counters["tiles_painted"] =
      benchmark::Counter(static_cast<double>(s.delegate->paintCount()), benchmark::Counter::kAvgIterations);
  // The search is cleared so the later benchmarks see the whole list.
  s.proxy.setSearchText({});
  s.settle();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// A fetch replacing all 20,000 products, laid out and painted: one model reset, no row signals.
void BM_WholeListReplaced(benchmark::State& state) {
  Screen& s = screen();
  // Two lists with different tags, so every name changes on each replacement; iterations alternate
  // between them.
  const std::array<std::vector<ProductModel>, 2> fetched{products(kProducts, " a"), products(kProducts, " b")};
  std::size_t n = 0;
  s.zero();
  for (auto _ : state) {
    // The copy is made with the timer paused, so only the assign, layout and paint are timed.
    state.PauseTiming();
    std::vector<ProductModel> copy = fetched[n++ % 2];
    state.ResumeTiming();
    s.list.assign(std::move(copy));
    s.settle();
    QPixmap frame = s.view.viewport()->grab();
    benchmark::DoNotOptimize(frame);
  }
  const auto avg = [](long long v) {
    return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations);
  };
  state.counters["resets"] = avg(s.resets);
  state.counters["row_signals"] = avg(s.inserts + s.removes + s.dataChanges + s.layoutChanges);
  state.counters["tiles_painted"] = avg(s.delegate->paintCount());
}
BENCHMARK(BM_WholeListReplaced)->Unit(benchmark::kMillisecond);

// One product on screen changes (its price, say): one dataChanged, one tile repainted.
void BM_OneProductChanged(benchmark::State& state) {
  Screen& s = screen();
  s.view.scrollToTop();
  s.settle();
  // The tile under (10, 10) after scrolling to the top is the first one on screen; its list row
  // comes through the proxy, because the proxy's row order can differ from the list's.
  const QModelIndex first = s.view.indexAt(QPoint(10, 10));
  const auto row = static_cast<std::size_t>(s.proxy.mapToSource(first).row());
  // a is the stored product and b a renamed copy; iteration 0 writes b, iteration 1 writes a back,
  // so every replacement is a real change.
  ProductModel a = s.list[row];
  ProductModel b = a;
  b.itemName += " (new price)";
  long long n = 0;
  s.zero();
  for (auto _ : state) {
    s.list.replaceAt(row, (n++ % 2) != 0 ? a : b);
    s.settle();
  }
  const auto avg = [](long long v) {
    return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations);
  };
  state.counters["dataChanged"] = avg(s.dataChanges);
  state.counters["other_signals"] = avg(s.resets + s.inserts + s.removes + s.layoutChanges);
  state.counters["tiles_painted"] = avg(s.delegate->paintCount());
}
BENCHMARK(BM_OneProductChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

// Offscreen unless a platform is set. Any missed goal makes the exit code 1, and the screen is
// destroyed while the application still exists.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!kelvora::bench::runWithGoals(
          argc, argv,
          {{"BM_SearchKeystroke",
            {"List search keystroke to repaint (20,000 products)", kelvora::bench::atMost(16, "ms")}},
           {"BM_WholeListReplaced", {"Whole list of 20,000 replaced (one reset)", kelvora::bench::noGoal()}},
           {"BM_OneProductChanged", {"One product changed, one tile repainted", kelvora::bench::atMost(16, "ms")}}}))
    return 1;
  theScreen.reset();
  return 0;
}
