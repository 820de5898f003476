/*
 * Runs the whole application shell on the test terminal's store, clock and client. The fixture
 * builds an App without prebuilt services, starts it and waits for its ready signal; each test
 * then inspects the window, navigator, registry or store. The tests cover the route table, and
 * navigator pushes, replaces, backs and returnTo with route arguments. They also cover the single
 * sign-in gate, which keeps the route stack but builds no page while a step is unmet. The last
 * group covers pointer activity feeding the register's last-activity time, and the boxes, strip,
 * close prompt and toast raised when stored data cannot be read or saved.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "store/sqlite_db.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/shell/activity_filter.h"
#include "ui/shell/app.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
namespace {

// The app builds the services itself, on the harness's store, clock and client.
struct Shell : test::TestTerminal {
  // Owned by the fixture so that teardown can destroy the App first, while the store, clock and
  // client it was built on still exist.
  std::unique_ptr<App> app;

  // Switches off the harness's own services, because App registers its services itself on the
  // harness's store, clock and client inside start().
  Shell() : TestTerminal(test::TerminalOptions{.services = false}) {}
  // Tests that change the store before the app runs do so before calling this, so the ready steps
  // read their changes.
  void start() {
    app = std::make_unique<App>(*store, clock, *api, AppOptions{.windowed = true, .initialRoute = {}});
    // The counter is attached before start(), so a ready signal raised during start() is still
    // counted.
    test::SignalCounter ready(app.get(), &App::ready);
    app->start();
    EXPECT_TRUE(ready.waitFor(1));
  }
  // Destroys the App at the very start of teardown, before anything the base fixture holds is
  // released.
  ~Shell() override { app.reset(); }
};

TEST(RouteTable, HoldsEveryNamedPageOnce) {
  const auto pages = getPages();
  // The list size and the set size are both checked: two pages sharing a name would leave the set
  // at 27 while the list still held 28.
  EXPECT_EQ(pages.size(), 28u);
  QSet<QString> names;
  for (const auto& p : pages) {
    EXPECT_TRUE(p.name.startsWith('/')) << p.name.toStdString();
    names.insert(p.name);
  }
  EXPECT_EQ(names.size(), 28);
  // Spot-checks the routes that the other tests push or expect to land on.
  for (const char* r : {"/order-place", "/billing", "/payment", "/shift-start", "/shift-end", "/kot", "/download",
                        "/admin-sign-in", "/customer-list", "/discover-printer"}) {
    EXPECT_TRUE(names.contains(QString::fromLatin1(r))) << r;
  }
}

TEST(AppShell, OpensTheInitialRouteAndRunsReadyStepsAfterTheFirstFrame) {
  Shell s;
  s.start();
  EXPECT_EQ(s.app->window()->windowTitle(), "Kelvora Point Of Sale");
  // With initialRoute left empty, the navigator opens on the order place page.
  EXPECT_EQ(s.app->navigator().currentRoute(), "/order-place");
  EXPECT_TRUE(s.app->registry().readyStepsRan());
  EXPECT_EQ(s.app->registry().size(), 24u);      // the 23 services and the print queue
  EXPECT_EQ(s.store->read("ORDER_LIST"), "[]");  // loaded (and initialised) by the ready steps
}

TEST(AppShell, NavigatorPushesReplacesAndGoesBackWithOneArgument) {
  Shell s;
  s.start();
  Navigator& nav = s.app->navigator();
  // OrderId and OrderType both travel as RouteArgument. orderIdOf and orderTypeOf read them back,
  // and an entry pushed with no argument gives no order id.
  EXPECT_TRUE(nav.push("/billing", OrderId{"order-1"}));
  EXPECT_TRUE(nav.push("/payment"));
  EXPECT_TRUE(nav.replace("/kot", OrderType::DELIVERY));
  // replace swaps the top entry, so /payment is gone and /kot sits third.
  EXPECT_EQ(nav.routeStack(), (std::vector<QString>{"/order-place", "/billing", "/kot"}));
  EXPECT_EQ(nav.entries()[1].argument, RouteArgument(OrderId{"order-1"}));
  EXPECT_EQ(orderTypeOf(nav.entries()[2].argument), OrderType::DELIVERY);
  EXPECT_FALSE(orderIdOf(nav.entries()[0].argument));
  // An unknown route returns false and leaves the stack as it was.
  EXPECT_FALSE(nav.push("/no-such-page"));
  nav.back();
  nav.back();
  nav.back();  // the first page stays
  EXPECT_EQ(nav.routeStack(), std::vector<QString>{"/order-place"});
  EXPECT_EQ(nav.depth(), 1);

  // Leaving order after order for the order place page closes what was opened on the way: the stack
  // does not grow with the day's orders, and the page shows the type it was given.
  for (const OrderType type : {OrderType::TAKE_OUT, OrderType::DELIVERY}) {
    ASSERT_TRUE(nav.push("/billing", OrderId{"order-1"}));
    ASSERT_TRUE(nav.push("/payment", OrderId{"order-1"}));
    // returnTo pops back to the named route and gives it the new argument in place of the old one.
    // Each pass therefore ends at depth one, holding that pass's type.
    EXPECT_TRUE(nav.returnTo("/order-place", type));
    EXPECT_EQ(nav.routeStack(), std::vector<QString>{"/order-place"});
    EXPECT_EQ(orderTypeOf(nav.entries()[0].argument), type);
  }
}

TEST(AppShell, OneGateForTheWholeWindowAndNoPageBehindAnUnmetStep) {
  Shell s;
  s.start();
  Navigator& nav = s.app->navigator();
  ASSERT_TRUE(nav.push("/shift-end"));
  ASSERT_TRUE(nav.push("/download"));
  // A single AuthGuard is the window's central widget; the pages sit behind it rather than each
  // page having its own gate.
  EXPECT_EQ(s.app->window()->findChildren<AuthGuard*>().size(), 1);
  EXPECT_EQ(s.app->window()->centralWidget(), &s.app->gate());
  // The harness has no admin signed in, so the gate stops at the first step.
  EXPECT_EQ(s.app->gate().step(), AuthGuard::Step::AdminSignIn);
  // Not signed in: the stack is kept, yet none of its pages exists.
  EXPECT_EQ(nav.routeStack(), (std::vector<QString>{"/order-place", "/shift-end", "/download"}));
  // Every entry's page pointer is null: the routes are remembered, but no widget is constructed
  // behind an unmet step.
  for (const auto& e : nav.entries()) EXPECT_TRUE(e.page.isNull()) << e.route.toStdString();
}

TEST(AppShell, PointerHoverCountsAsActivity) {
  Shell s;
  s.start();
  auto& reg = s.app->registry().get<RegisterService>();
  const auto before = reg.lastActivity.get();
  // Advancing first gives the hover its own time, so an unchanged lastActivity would show the
  // hover was not counted.
  s.clock.advance(std::chrono::minutes(3));
  QWindow* window = s.app->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::mouseMove(window, QPoint(100, 100));  // a hover: no button pressed
  // Drains pending events so the moved pointer reaches the activity filter before lastActivity is
  // read.
  QApplication::processEvents();
  EXPECT_EQ(reg.lastActivity.get(), before + std::chrono::minutes(3));
  s.clock.advance(std::chrono::minutes(1));
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(120, 120));
  // The click adds the further minute: 3 + 1 = 4 minutes after the starting value.
  EXPECT_EQ(reg.lastActivity.get(), before + std::chrono::minutes(4));
}

TEST(AppShell, UnreadableSavedDataIsReportedOnceAndKept) {
  Shell s;
  // Written and flushed before start(), so the ready steps find text on disk that does not parse.
  s.store->write("ORDER_LIST", "[{broken");
  s.store->flush();
  s.start();
  QMessageBox* box = nullptr;
  // Takes the visible QMessageBox among the top-level widgets; if several are visible, the last
  // one found is used.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
  }
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("ORDER_LIST"));
  box->close();
  // The unreadable text is left as it was, not replaced with an empty list.
  EXPECT_EQ(s.store->read("ORDER_LIST"), "[{broken");
}

// Matches the title exactly, so "Changes not saved" and "Changes not saved yet" are counted apart.
QList<QMessageBox*> visibleBoxes(const QString& title) {
  QList<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->windowTitle() == title) boxes << b;
  }
  return boxes;
}

TEST(AppShell, ChangesThatCannotBeSavedAreToldOnceAndAgainWhenTheyAreSaved) {
  Shell s;
  s.store.reset();
  const RecordStoreOptions quick{std::chrono::milliseconds(20), std::chrono::milliseconds(5),
                                 std::chrono::milliseconds(40)};
  // Reopens the same file with the short timings before start(), because App is handed the store
  // when it is constructed.
  s.store = std::move(*RecordStore::open(s.dir.path() / "records.db", quick));
  s.start();
  ASSERT_TRUE(s.store->flush());
  auto other = SqliteDb::open(s.store->file().string());
  // A second connection holding a BEGIN IMMEDIATE transaction keeps SQLite's write lock, so the
  // app's store cannot save until the COMMIT below.
  ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
  s.store->write("SHIFT", "null");
  ASSERT_TRUE(test::waitUntil([] { return !visibleBoxes("Changes not saved").isEmpty(); }));
  const QString folder = QString::fromStdString(s.dir.path().string());
  // The message names the data folder, so the user knows where the unsaved changes are.
  EXPECT_TRUE(visibleBoxes("Changes not saved").front()->text().contains(folder));
  s.store->write("SHIFT", R"({"id":"s1"})");
  EXPECT_FALSE(s.store->flush());  // failing again is not told again
  QApplication::processEvents();
  EXPECT_EQ(visibleBoxes("Changes not saved").size(), 1);
  // The box is told once; the strip at the top stays until the changes are saved.
  visibleBoxes("Changes not saved").front()->close();
  // Found by its object name; it stays shown while changes are unsaved, even after the box is
  // closed.
  auto* strip = s.app->window()->findChild<QWidget*>(QStringLiteral("notSavingBar"));
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isVisible());
  // Closing now would lose them: it asks, and keeping the terminal open keeps it open.
  EXPECT_FALSE(s.app->window()->close());
  ASSERT_EQ(visibleBoxes("Changes not saved yet").size(), 1);
  auto* ask = visibleBoxes("Changes not saved yet").front();
  for (auto* b : ask->buttons()) {
    if (b->text() == "Keep Open") b->click();
  }
  QApplication::processEvents();
  EXPECT_TRUE(s.app->window()->isVisible());

  // Releasing the lock lets the store's next attempt succeed. That attempt brings the toast and
  // hides both the box and the strip.
  ASSERT_TRUE(other->exec("COMMIT"));
  ASSERT_TRUE(test::waitUntil([&] {
    Toast* toast = Toast::current(s.app->window());
    return toast != nullptr && toast->text() == "Changes are saved again.";
  }));
  EXPECT_TRUE(visibleBoxes("Changes not saved").isEmpty());
  EXPECT_FALSE(strip->isVisible());
}

TEST(ActivityFilterEvents, CoverPressMoveReleaseAndHoverOnly) {
  // Touch begin, update and end count as activity alongside mouse press, move, release and hover;
  // key, paint, resize and timer events do not.
  for (auto t : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease, QEvent::HoverMove,
                 QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd}) {
    EXPECT_TRUE(ActivityFilter::isPointerActivity(t)) << t;
  }
  for (auto t : {QEvent::KeyPress, QEvent::Paint, QEvent::Resize, QEvent::Timer}) {
    EXPECT_FALSE(ActivityFilter::isPointerActivity(t)) << t;
  }
}

}  // namespace
}  // namespace kelvora
