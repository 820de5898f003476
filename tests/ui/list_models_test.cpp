// The model/view seam: the adapters over ObservableList pass Qt's model tester through every kind of
// change, emit signals in proportion to the change, the proxy filters only when its filter changes,
// and the tile delegate repaints only what changed.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QColor>
#include <QListView>
#include <QLoggingCategory>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/observable.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/models/tile_delegate.h"

namespace kelvora {
namespace {

// Every field has a default, so designated initialisers such as Dish{.name = "Lassi"} leave the
// others empty, with status ACTIVE and price 0.
struct Dish {
  std::string name{};
  std::string category{};
  std::vector<std::string> meals{};  // none: served at every meal time
  std::string status = "ACTIVE";
  int price = 0;
};

// The role function handed to both ObservableListModel and the proxy tests: the price is returned
// as text under SubtitleRole and as an int under SortRole, so sorting compares numbers, for
// example 320 above 240 rather than by their text.
QVariant dishData(const Dish& d, int role) {
  switch (role) {
    case TitleRole:
      return QString::fromStdString(d.name);
    case SubtitleRole:
      return QString::number(d.price);
    case CategoryRole:
      return QString::fromStdString(d.category);
    case MealTimeRole: {
      // An empty meals list gives an invalid QVariant, not an empty QStringList; the mealTime
      // filter case expects such a dish to be kept for any meal time.
      if (d.meals.empty()) return {};
      QStringList meals;
      for (const auto& m : d.meals) meals << QString::fromStdString(m);
      return meals;
    }
    case StatusRole:
      return QString::fromStdString(d.status);
    case SortRole:
      return d.price;
    case BandColorRole:
      // Every dish gets the same band colour, so no test here can tell rows apart by this role.
      return QColor(0x2E7D32);
    default:
      return {};
  }
}

// Collects what Qt's model tester finds wrong, so that a broken contract fails the test by name.
class ModelTesterLog {
 public:
  // The store is static and shared, so it is cleared first to keep messages from an earlier test
  // out of this one.
  ModelTesterLog() {
    messages().clear();
    // qInstallMessageHandler takes a plain function pointer, so the lambda captures nothing and
    // reaches the store through the static messages() instead of a member.
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& text) {
      // The testers run in Warning mode, so their failures arrive here as warnings in the
      // qt.modeltest category; debug and info output and every other category are dropped, not
      // passed on to previous_.
      if (type != QtDebugMsg && type != QtInfoMsg && ctx.category != nullptr &&
          QByteArrayView(ctx.category) == QByteArrayView("qt.modeltest")) {
        messages().push_back(text);
      }
    });
  }
  // Restores the earlier handler; each test declares the log before its testers, so it is
  // destroyed after them and still catches anything they report.
  ~ModelTesterLog() { qInstallMessageHandler(previous_); }
  static std::vector<QString>& messages() {
    static std::vector<QString> m;
    return m;
  }

 private:
  QtMessageHandler previous_;
};

// The order matters to the tests: row 1 is Paneer Tikka, row 2 Filter Coffee, row 3 Chicken
// Biryani, and Chicken Biryani is the only SOLD_OUT dish.
std::vector<Dish> menu() {
  return {{"Masala Dosa", "south", {"BREAKFAST"}, "ACTIVE", 120},
          {"Paneer Tikka", "grill", {"LUNCH", "DINNER"}, "ACTIVE", 260},
          {"Filter Coffee", "drinks", {}, "ACTIVE", 40},
          {"Chicken Biryani", "rice", {"LUNCH", "DINNER"}, "SOLD_OUT", 320},
          {"Veg Biryani", "rice", {"LUNCH"}, "ACTIVE", 240}};
}

// Every kind of change the list makes, in the order a screen might see them.
void everyChange(ObservableList<Dish>& list) {
  list.assign(menu());
  list.add({"Lassi", "drinks", {}, "ACTIVE", 60});
  list.insert(0, {"Idli", "south", {"BREAKFAST"}, "ACTIVE", 80});
  // After the add and the insert at 0 the list is Idli, Masala Dosa, Paneer Tikka, Filter Coffee,
  // Chicken Biryani, Veg Biryani, Lassi, so the roti lands between Paneer Tikka and Filter Coffee,
  // making eight.
  list.insert(3, {"Tandoori Roti", "grill", {}, "ACTIVE", 30});
  // Row 2 holds Paneer Tikka at this point, so the dosa special replaces it and leaves Masala Dosa
  // at row 1.
  list.replaceAt(2, {"Masala Dosa Special", "south", {"BREAKFAST"}, "ACTIVE", 150});
  list.removeAt(0);
  // With seven elements left this removes row 6, which is Lassi.
  list.removeAt(list.size() - 1);
  list.removeFirst([](const Dish& d) { return d.name == "Filter Coffee"; });
  list.refresh();
  // Clearing and then adding to the empty list covers the step from zero rows to one before the
  // final reload.
  list.clear();
  list.add({"Gulab Jamun", "dessert", {}, "ACTIVE", 90});
  list.assign(menu());
}

TEST(ListModelAdapter, PassesTheModelTesterThroughEveryKindOfChange) {
  ModelTesterLog log;
  ObservableList<Dish> list;
  // The same list feeds a list model here and a table model below, so one change must keep both
  // consistent.
  ObservableListModel<Dish> model(list, dishData);
  std::vector<TableColumn<Dish>> columns{
      {QStringLiteral("Item"),
       [](const Dish& d, int role) {
         return role == Qt::DisplayRole ? QVariant(QString::fromStdString(d.name)) : QVariant();
       }},
      {QStringLiteral("Price"),
       [](const Dish& d, int role) { return role == Qt::DisplayRole ? QVariant(d.price) : QVariant(); }}};
  ObservableTableModel<Dish> table(list, columns);
  ListFilterProxy proxy;
  proxy.setSourceModel(&model);
  // Sorting before any change makes the proxy keep its order through every insert, removal and
  // reset that follows.
  proxy.sort(0);
  QAbstractItemModelTester listTester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  QAbstractItemModelTester tableTester(&table, QAbstractItemModelTester::FailureReportingMode::Warning);
  QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);

  everyChange(list);
  // Once filtered, the list is the menu again, so only Chicken Biryani and Veg Biryani are shown.
  proxy.setSearchText(QStringLiteral("biryani"));
  // Row 1 is Paneer Tikka; its replacement now matches the search, so a row must enter the proxy
  // through a data change.
  list.replaceAt(1, {"Paneer Biryani", "rice", {"LUNCH"}, "ACTIVE", 280});
  list.add({"Egg Biryani", "rice", {}, "ACTIVE", 200});
  // Row 3 is Chicken Biryani, a row the proxy is showing, so removing it must also remove it from
  // the filtered view.
  list.removeAt(3);

  // The streamed message is evaluated only when the expectation fails, so front() is reached only
  // when messages exist.
  EXPECT_TRUE(log.messages().empty()) << log.messages().front().toStdString();
  ASSERT_EQ(model.rowCount(), static_cast<int>(list.size()));
  EXPECT_EQ(table.rowCount(), static_cast<int>(list.size()));
  EXPECT_EQ(table.columnCount(), 2);
  EXPECT_EQ(table.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Price"));
  for (int row = 0; row < model.rowCount(); ++row) {
    EXPECT_EQ(model.index(row).data().toString().toStdString(), list[static_cast<std::size_t>(row)].name);
    EXPECT_EQ(table.index(row, 1).data().toInt(), list[static_cast<std::size_t>(row)].price);
  }
}

// A selection or an open editor holds a persistent index: it must follow its element, which needs
// the row changes to begin while the list is still as it was.
TEST(ListModelAdapter, PersistentIndexesFollowTheirElementAndAreDroppedWithIt) {
  ObservableList<Dish> list;
  list.assign(menu());
  ObservableListModel<Dish> model(list, dishData);
  // In the menu Filter Coffee is row 2 and Paneer Tikka row 1.
  QPersistentModelIndex coffee(model.index(2));
  QPersistentModelIndex tikka(model.index(1));
  QString removedWhileAboutTo;
  // The slot reads the row while it is being removed, so it gets the old element only if the
  // signal fires before the list has dropped it.
  QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex&, int first, int) {
    removedWhileAboutTo = model.index(first).data().toString();
  });

  // Inserting at 0 shifts Filter Coffee from row 2 to row 3.
  list.insert(0, {"Idli", "south", {}, "ACTIVE", 80});
  EXPECT_EQ(coffee.row(), 3);
  EXPECT_EQ(coffee.data().toString(), QStringLiteral("Filter Coffee"));

  list.removeAt(2);  // Paneer Tikka, now at row 2
  EXPECT_EQ(removedWhileAboutTo, QStringLiteral("Paneer Tikka"));
  EXPECT_FALSE(tikka.isValid());
  // Removing a row above it moves Filter Coffee back from row 3 to row 2.
  EXPECT_EQ(coffee.row(), 2);
  EXPECT_EQ(coffee.data().toString(), QStringLiteral("Filter Coffee"));
}

// A listener subscribed before the model (a service keeping its list tidy) changes the list again from
// within a notification: the model still keeps Qt's contract and ends up showing the list.
TEST(ListModelAdapter, KeepsTheContractWhenAnotherListenerChangesTheListAgain) {
  ModelTesterLog log;
  ObservableList<Dish> list;
  list.assign(menu());
  bool busy = false;
  // The busy flag makes the listener ignore the changes it makes itself, so each outside change
  // causes at most one nested change.
  auto tidy = list.subscribe([&](const ListChange& c) {
    if (busy) return;
    busy = true;
    if (c.kind == ListChange::Kind::Inserted) list.removeAt(0);                      // a bounded list
    if (c.kind == ListChange::Kind::Replaced) list.insert(0, Dish{.name = "Note"});  // shifts the replaced row
    if (c.kind == ListChange::Kind::Removed) list.assign(menu());                    // a reload
    busy = false;
  });
  // The model is built after the listener has subscribed.
  ObservableListModel<Dish> model(list, dishData);
  ListFilterProxy proxy;
  proxy.setSourceModel(&model);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
  QStringList changedNames;
  // Names are read at the moment the signal fires, so Curd Rice appears only if the signal names
  // the row it holds then.
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& tl, const QModelIndex& br) {
    for (int row = tl.row(); row <= br.row(); ++row) changedNames << model.index(row).data().toString();
  });

  list.add(Dish{.name = "Lassi"});
  // Row 2 holds Chicken Biryani, because the first add made the listener remove Masala Dosa; the
  // Note inserted in reply then moves Curd Rice to row 3.
  list.replaceAt(2, Dish{.name = "Curd Rice"});
  // Removing Paneer Tikka makes the listener reload the menu, so the list ends as the five menu
  // dishes.
  list.removeAt(1);

  EXPECT_TRUE(log.messages().empty()) << log.messages().front().toStdString();
  EXPECT_TRUE(changedNames.contains(QStringLiteral("Curd Rice")));
  ASSERT_EQ(model.rowCount(), static_cast<int>(list.size()));
  EXPECT_EQ(proxy.rowCount(), static_cast<int>(list.size()));
  for (int row = 0; row < model.rowCount(); ++row) {
    EXPECT_EQ(model.index(row).data().toString().toStdString(), list[static_cast<std::size_t>(row)].name);
  }
}

// The defaulted operator== compares every count at once, so any signal a case does not expect,
// such as a reset where a row insert was expected, fails it; removes counts signals, not rows.
struct SignalCounts {
  int resets = 0;
  int inserts = 0;
  int insertedRows = 0;
  int removes = 0;
  int dataChanges = 0;
  int changedRows = 0;
  int layoutChanges = 0;
  bool operator==(const SignalCounts&) const = default;
};

// gtest finds this by argument-dependent lookup and uses it to print counts in failure messages
// instead of raw bytes.
void PrintTo(const SignalCounts& c, std::ostream* os) {
  *os << "{resets " << c.resets << ", inserts " << c.inserts << " (" << c.insertedRows << " rows), removes "
      << c.removes << ", dataChanged " << c.dataChanges << " (" << c.changedRows << " rows), layoutChanged "
      << c.layoutChanges << "}";
}

struct SignalCase {
  const char* name;
  std::function<void(ObservableList<Dish>&)> change;
  SignalCounts expected;
};

class ListModelSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ListModelSignals, AreInProportionToTheChange) {
  ObservableList<Dish> list;
  // The model is built after the list is filled and the signals are connected after that, so only
  // the case's own change is counted.
  list.assign(menu());
  ObservableListModel<Dish> model(list, dishData);
  SignalCounts seen;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++seen.resets; });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
    ++seen.inserts;
    seen.insertedRows += last - first + 1;
  });
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++seen.removes; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& tl, const QModelIndex& br) {
    ++seen.dataChanges;
    seen.changedRows += br.row() - tl.row() + 1;
  });
  QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++seen.layoutChanges; });

  GetParam().change(list);

  EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, ListModelSignals,
    ::testing::Values(
        // A fetch replaces the whole list: one reset, nothing row by row.
        SignalCase{"wholeReplacement",
                   [](auto& l) {
                     // Twenty thousand elements are still expected to give one reset, not a signal
                     // per row.
                     std::vector<Dish> many(20000, Dish{"Dish", "c", {}, "ACTIVE", 1});
                     l.assign(std::move(many));
                   },
                   {.resets = 1}},
        SignalCase{"clear", [](auto& l) { l.clear(); }, {.resets = 1}},
        SignalCase{"oneReplaced",
                   [](auto& l) { l.replaceAt(3, Dish{"Mutton Biryani"}); },
                   {.dataChanges = 1, .changedRows = 1}},
        SignalCase{"added", [](auto& l) { l.add(Dish{"Lassi"}); }, {.inserts = 1, .insertedRows = 1}},
        SignalCase{"twoInserted",
                   [](auto& l) {
                     l.insert(0, Dish{"Idli"});
                     // Row 2 is counted in the list already shifted by Idli; each insert is
                     // expected as its own signal of one row.
                     l.insert(2, Dish{"Vada"});
                   },
                   {.inserts = 2, .insertedRows = 2}},
        SignalCase{"removed", [](auto& l) { l.removeAt(1); }, {.removes = 1}},
        SignalCase{"refreshed", [](auto& l) { l.refresh(); }, {.dataChanges = 1, .changedRows = 5}},
        SignalCase{"outOfRange", [](auto& l) { l.replaceAt(99, Dish{"x"}); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListModelAdapter, ATableRowChangesAcrossEveryColumnInOneSignal) {
  ObservableList<Dish> list;
  list.assign(menu());
  auto text = [](const Dish& d, int role) {
    return role == Qt::DisplayRole ? QVariant(QString::fromStdString(d.name)) : QVariant();
  };
  ObservableTableModel<Dish> table(
      list, {{QStringLiteral("A"), text}, {QStringLiteral("B"), text}, {QStringLiteral("C"), text}});
  QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
  // Row 4 is Veg Biryani; across three columns the one signal must run from column 0 to column 2.
  list.replaceAt(4, Dish{"Curd Rice"});
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), table.index(4, 0));
  EXPECT_EQ(changed[0][1].toModelIndex(), table.index(4, 2));
  EXPECT_EQ(table.index(4, 2).data().toString(), QStringLiteral("Curd Rice"));
}

// Reads column 0 of each row in row order, so the result shows both which rows a model keeps and
// their order.
QStringList shown(const QAbstractItemModel& model) {
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row) names << model.index(row, 0).data().toString();
  return names;
}

struct FilterCase {
  const char* name;
  ListFilter filter;
  QStringList expected;
};

class ListFilterProxyKeeps : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ListFilterProxyKeeps, TheRowsThatPassEverySetField) {
  ObservableList<Dish> list;
  list.assign(menu());
  ObservableListModel<Dish> model(list, dishData);
  ListFilterProxy proxy;
  proxy.setSourceModel(&model);
  proxy.setFilter(GetParam().filter);
  EXPECT_EQ(shown(proxy), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ListFilterProxyKeeps,
    ::testing::Values(
        FilterCase{"noFilter", {}, {"Masala Dosa", "Paneer Tikka", "Filter Coffee", "Chicken Biryani", "Veg Biryani"}},
        FilterCase{"searchAnyCase", {.search = "BIRYANI"}, {"Chicken Biryani", "Veg Biryani"}},
        FilterCase{"everySearchWord", {.search = "  veg  bir "}, {"Veg Biryani"}},
        FilterCase{"searchNoMatch", {.search = "pizza"}, {}},
        FilterCase{"category", {.category = "rice"}, {"Chicken Biryani", "Veg Biryani"}},
        // Filter Coffee names no meal time, so it is served at every one.
        FilterCase{"mealTime", {.mealTime = "DINNER"}, {"Paneer Tikka", "Filter Coffee", "Chicken Biryani"}},
        FilterCase{"status", {.status = "SOLD_OUT"}, {"Chicken Biryani"}},
        FilterCase{"allTogether",
                   {.search = "biryani", .category = "rice", .mealTime = "LUNCH", .status = "ACTIVE"},
                   {"Veg Biryani"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListFilterProxy, FiltersAgainOnlyWhenTheFilterChanges) {
  ObservableList<Dish> list;
  list.assign(menu());
  ObservableListModel<Dish> model(list, dishData);
  ListFilterProxy proxy;
  proxy.setSourceModel(&model);
  QSignalSpy changed(&proxy, &ListFilterProxy::filterChanged);

  proxy.setSearchText(QStringLiteral("bir"));
  // Setting the same text again and an empty category that is already empty are expected to cause
  // neither a new filter run nor another filterChanged.
  proxy.setSearchText(QStringLiteral("bir"));
  proxy.setCategory(QString());  // already empty
  EXPECT_EQ(proxy.filterRuns(), 1);
  EXPECT_EQ(changed.count(), 1);

  // The list's own changes pass through the kept filter without filtering everything again.
  list.add({"Egg Biryani", "rice", {}, "ACTIVE", 200});
  list.add({"Lassi", "drinks", {}, "ACTIVE", 60});
  // Row 0 was Masala Dosa; its replacement now matches "bir", while Lassi does not, and with no
  // sort the kept rows stay in list order: rows 0, 3, 4 and 5.
  list.replaceAt(0, {"Mushroom Biryani", "rice", {}, "ACTIVE", 220});
  EXPECT_EQ(shown(proxy), (QStringList{"Mushroom Biryani", "Chicken Biryani", "Veg Biryani", "Egg Biryani"}));
  // The run count staying at 1 shows each changed row was checked on its own instead of the whole
  // list being filtered again.
  EXPECT_EQ(proxy.filterRuns(), 1);

  // A new status is a real filter change, giving a second run, and together with "bir" it leaves
  // only Chicken Biryani.
  proxy.setStatus(QStringLiteral("SOLD_OUT"));
  EXPECT_EQ(proxy.filterRuns(), 2);
  EXPECT_EQ(shown(proxy), QStringList{"Chicken Biryani"});
}

TEST(ListFilterProxy, SortsBySortRoleAndTakesAScreensOwnPredicate) {
  ObservableList<Dish> list;
  list.assign(menu());
  ObservableListModel<Dish> model(list, dishData);
  ListFilterProxy proxy;
  proxy.setSourceModel(&model);
  // Descending by SortRole is descending by price: 320 first, 40 last.
  proxy.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(shown(proxy).front(), QStringLiteral("Chicken Biryani"));
  EXPECT_EQ(shown(proxy).back(), QStringLiteral("Filter Coffee"));

  // Cheap dishes only, on top of the usual filter.
  proxy.setPredicate([](const QAbstractItemModel& source, int row, const ListFilter& filter) {
    return source.index(row, 0).data(SortRole).toInt() < 250 &&
           ListFilterProxy::defaultAccepts(source, row, filter,
                                           filter.search.split(QLatin1Char(' '), Qt::SkipEmptyParts));
  });
  // Names containing "a" are Masala Dosa, Paneer Tikka, Chicken Biryani and Veg Biryani; the price
  // limit drops 260 and 320, leaving 240 then 120 in descending order.
  proxy.setSearchText(QStringLiteral("a"));
  EXPECT_EQ(shown(proxy), (QStringList{"Veg Biryani", "Masala Dosa"}));
}

// Changing one element of a long list repaints that one tile, not the screen.
TEST(TileDelegate, RepaintsOnlyTheChangedTile) {
  ObservableList<Dish> list;
  std::vector<Dish> many;
  // Two thousand tiles in a 1280 by 800 view leave many of them off screen, so a full repaint
  // would cost far more than one tile.
  for (int i = 0; i < 2000; ++i) many.push_back({"Dish " + std::to_string(i), "c", {}, "ACTIVE", i});
  list.assign(std::move(many));
  ObservableListModel<Dish> model(list, dishData);
  ListFilterProxy proxy;
  proxy.setSourceModel(&model);
  QListView view;
  view.resize(1280, 800);
  view.setViewMode(QListView::IconMode);
  view.setUniformItemSizes(true);
  // The delegate is parented to the view, which deletes it.
  auto* delegate = new TileDelegate(TileDelegate::Shape::Tile, &view);
  view.setItemDelegate(delegate);
  view.setModel(&proxy);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // A forced repaint gives the paint count of one full screen, and requiring more than 20 shows
  // many tiles were drawn.
  view.viewport()->repaint();
  const long long wholeScreen = delegate->paintCount();
  ASSERT_GT(wholeScreen, 20);

  delegate->resetPaintCount();
  list.replaceAt(7, {"Dish seven, now dearer", "c", {}, "ACTIVE", 999});
  // Posted update requests are delivered and processed before counting, so any pending repaint is
  // included in the count.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(delegate->paintCount(), 1);
}

}  // namespace
}  // namespace kelvora
