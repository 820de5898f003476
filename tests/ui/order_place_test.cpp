// The home page: order-type buttons from the register, sections, the printer warning, the dine-in floor
// with its status filter, colours, ages and dialogs, and where a tap on a table or an order leads.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "common/hidden_lists.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "common/terminal.h"
#include "core/clock.h"
#include "core/date_time.h"
#include "core/models/app_order_model.h"
#include "core/table/table_status.h"
#include "printing/print_queue.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/register_service.h"
#include "services/serial_number_service.h"
#include "services/service_registry.h"
#include "services/table_service.h"
#include "services/ticket_group_service.h"
#include "services/timer_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/banner_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/floor_model.h"
#include "ui/screens/order_place/main_drawer.h"
#include "ui/screens/order_place/online_manage_state.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/screens/order_place/order_section.h"
#include "ui/screens/order_place/status_tile_delegate.h"
#include "ui/screens/order_place/table_dialogs.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"
#include "ui/signed_in_terminal.h"

namespace kelvora {
namespace {

using fixtures::staffMap;
using Flags = test::RegisterFlags;

// A signed-in terminal whose back office cannot be reached, with the navigator in a shown window.
struct Home : test::TestTerminal, test::GatedWindow {
  // The terminal starts at one fixed local time, so every order time and age in these tests is
  // predictable. adminAccess defaults to true, so the table group button and the add-table buttons
  // show unless a test asks for a non-admin sign-in.
  explicit Home(Flags flags = {}, bool admin = true)
      : TestTerminal(
            test::TerminalOptions{.now = *parseIso8601("2026-12-15T12:00:00.000"), .instantRegisterWait = true}) {
    // The terminal always has its print queue: the printer pages the warning opens use it.
    registry.add<PrintQueue>(registry);
    // The ready steps run after the print queue is added and before sign-in, so the services exist
    // when the staff signs in. showGate then puts the navigator in a shown window, so the clicks
    // below land on widgets that are laid out.
    registry.runReadySteps();
    test::signIn(registry, {.flags = flags, .adminAccess = admin});
    showGate(registry);
  }
  RegisterService& reg() { return registry.get<RegisterService>(); }
  OrderService& orders() { return registry.get<OrderService>(); }
  TableService& tables() { return registry.get<TableService>(); }

  // The argument may be an order type, which picks the section the page opens on. With no argument
  // the page opens on the dine-in floor.
  OrderPlaceScreen* open(const RouteArgument& argument = {}) {
    return openPage<OrderPlaceScreen>(QStringLiteral("/order-place"), argument);
  }
  // This is null whenever the top page is not the order-place screen, for example while the
  // register is locked.
  OrderPlaceScreen* screen() const { return qobject_cast<OrderPlaceScreen*>(navigator->currentPage()); }
  // This is the argument of the page on top of the stack, such as the OrderId that a tap hands to
  // billing or payment.
  const RouteArgument& topArgument() const { return navigator->entries().back().argument; }

  // The order has a single whole-table guest and is timed at the terminal clock. countId defaults
  // to S90, so tests that do not check bill numbers can call this without picking one.
  PosOrderModel order(OrderType type, const std::string& countId = "S90") {
    return orders().addOrder(PosOrderModel::createWithWholeTable(countId, type, clock.now()));
  }
};

// The visible rows of a tile view, as the titles it paints.
QStringList titles(const QAbstractItemModel* model) {
  QStringList out;
  // Only column 0 is read. When a filter proxy sits in front of the tiles, rowCount is the number
  // of rows that survive the filter, so the list holds only what is painted.
  for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, 0).data(TitleRole).toString();
  return out;
}

void tap(TileView* view, int row) {
  // visualRect is in viewport coordinates, so the click goes to the viewport at the centre of that
  // row's tile.
  const QRect r = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

TEST(OrderPlaceButtons, TheRegistersFlagsDecideTheTypeButtons) {
  // Two of the five flags are on, so exactly two type buttons are expected, in the order Take Out
  // then Delivery.
  Home h(Flags{.dineIn = false, .takeOut = true, .delivery = true, .webApp = false, .thirdParty = false});
  auto* screen = h.open();
  ASSERT_NE(screen, nullptr);
  QStringList labels;
  // The labels are collected in the order the screen keeps its buttons.
  for (auto* b : screen->typeButtons()) labels << b->label();
  EXPECT_EQ(labels, (QStringList{"Take Out", "Delivery"}));
  // Still the dine-in floor by default, with no type button highlighted until one is tapped.
  EXPECT_EQ(screen->currentSection(), screen->dineIn());
  for (auto* b : screen->typeButtons()) EXPECT_FALSE(b->isHighlighted()) << b->label().toStdString();
  // Tapping a type button both switches the section and moves the highlight onto that button
  // alone.
  QTest::mouseClick(screen->typeButton(OrderType::DELIVERY), Qt::LeftButton);
  EXPECT_EQ(screen->currentSection(), screen->section(OrderType::DELIVERY));
  EXPECT_TRUE(screen->typeButton(OrderType::DELIVERY)->isHighlighted());
  EXPECT_FALSE(screen->typeButton(OrderType::TAKE_OUT)->isHighlighted());

  // The buttons follow the register.
  auto map = fixtures::registerMap("register-central-1", json::array{staffMap("alice", "alice123", "1111")});
  // This swaps in a register built from a full fixture map. The screen rebuilds its buttons from
  // that register, so five buttons means one for each flag.
  test::seed(h.reg().currentRegister).set(std::make_shared<const RegisterModel>(*RegisterModel::fromMap(map)));
  EXPECT_EQ(screen->typeButtons().size(), 5u);
}

TEST(OrderPlaceButtons, AnOrderTypeArgumentShowsItsSectionAlsoAfterTheLock) {
  Home h;
  auto* screen = h.open(OrderType::DELIVERY);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->currentSection(), screen->section(OrderType::DELIVERY));
  EXPECT_TRUE(screen->typeButton(OrderType::DELIVERY)->isHighlighted());
  EXPECT_FALSE(screen->typeButton(OrderType::DINE_IN)->isHighlighted());

  // Locked and unlocked: the page is built anew, with the same argument.
  test::seed(h.reg().locked).set(true);
  // While the register is locked the navigator has no page, so the old screen pointer is not used
  // after this.
  EXPECT_EQ(h.navigator->currentPage(), nullptr);
  test::seed(h.reg().locked).set(false);
  // The screen is fetched again, because the one opened before the lock is no longer the current
  // page.
  auto* rebuilt = h.screen();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->currentSection(), rebuilt->section(OrderType::DELIVERY));
}

TEST(OrderPlaceSections, PaidTakeOutOrdersLeaveTheSectionWhateverTheirState) {
  Home h;
  auto* screen = h.open(OrderType::TAKE_OUT);
  auto* section = screen->section(OrderType::TAKE_OUT);
  const auto a = h.order(OrderType::TAKE_OUT, "S1");
  const auto b = h.order(OrderType::TAKE_OUT, "S2");
  h.order(OrderType::DELIVERY, "S3");
  // S3 is a delivery order, so only S1 and S2 count in the take-out section.
  EXPECT_EQ(section->orderCount(), 2);
  // The "New Order" tile first, then the open orders in store order.
  const auto* tiles = section->view()->model();
  ASSERT_EQ(tiles->rowCount(), 3);
  // Row 0 is always the New Order tile, so the first order sits at row 1.
  EXPECT_TRUE(tiles->index(0, 0).data(NewOrderTileRole).toBool());
  EXPECT_EQ(tiles->index(1, 0).data(IdRole).toString().toStdString(), a.localId);

  // KOT sent and bill printed: still open, still shown.
  h.orders().updateOrder(
      a.copyWith({.kotTime = std::optional(h.clock.now()), .printBillTime = std::optional(h.clock.now())}));
  EXPECT_EQ(section->orderCount(), 2);
  // An order with both kotTime and printBillTime set takes the band colour that the blue-table
  // test shows a billed table keeping.
  EXPECT_EQ(tiles->index(1, 0).data(BandColorRole).value<QColor>().rgba(), 0xFF1565C0u);
  // Once it is paid, order a leaves the section and b moves up into row 1.
  h.orders().updateOrder(a.copyWith({.isPaid = true}));
  EXPECT_EQ(section->orderCount(), 1);
  EXPECT_EQ(tiles->index(1, 0).data(IdRole).toString().toStdString(), b.localId);
}

TEST(OrderPlaceSections, ANewOrderTakesTheNextBillNumberAndOpensTheBillingPage) {
  Home h;
  auto* screen = h.open(OrderType::TAKE_OUT);
  auto* view = screen->section(OrderType::TAKE_OUT)->view();
  // A tap on row 0, the New Order tile, creates the order and opens billing in one step.
  tap(view, 0);
  ASSERT_EQ(h.orders().orderList.size(), 1u);
  const auto first = h.orders().orderList[0];
  // A fresh terminal hands out S1 first.
  EXPECT_EQ(first.countId, "S1");
  EXPECT_EQ(first.orderType, OrderType::TAKE_OUT);
  ASSERT_EQ(first.guestList.size(), 1u);
  EXPECT_EQ(first.guestList[0].name, "Whole Table");
  EXPECT_TRUE(first.guestList[0].isWholeTable);
  // The new order's selected guest is its only guest, the whole table.
  EXPECT_EQ(first.guestId, first.guestList[0].localId);
  EXPECT_EQ(h.navigator->currentRoute(), "/billing");
  EXPECT_EQ(h.topArgument(), RouteArgument(OrderId{first.localId}));

  h.navigator->back();
  QApplication::processEvents();
  // After going back, the screen is read again from the navigator instead of reusing the earlier
  // pointer.
  screen = h.screen();
  // The section is switched through the state here, not by tapping the type button.
  screen->state().selectOrderType(OrderType::DELIVERY);
  tap(screen->section(OrderType::DELIVERY)->view(), 0);
  ASSERT_EQ(h.orders().orderList.size(), 2u);
  // The counter goes on to S2 even though the order type changed, so bill numbers are shared
  // across types.
  EXPECT_EQ(h.orders().orderList[1].countId, "S2");
  EXPECT_EQ(h.orders().orderList[1].orderType, OrderType::DELIVERY);
}

// While the stored orders cannot be read (the file could not give them at the start), no new order is
// started: it could not be stored, a table linked to it would point at nothing, and no bill number is spent.
TEST(OrderPlaceSections, NoNewOrderIsStartedWhileTheStoredOrdersCannotBeRead) {
  test::TempDir dir;
  {
    // A first terminal on the same folder stores one order and flushes it. The block then ends
    // that terminal before the second one opens the folder.
    test::TestTerminal first(test::TerminalOptions{.folder = dir.path()});
    first.registry.runReadySteps();
    first.registry.get<OrderService>().addOrder(
        PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, first.clock.now()));
    ASSERT_TRUE(first.store->flush());
  }
  test::TestTerminal t(test::TerminalOptions{.folder = dir.path(), .instantRegisterWait = true});
  // The helper hides the stored lists in the file before the second terminal reads it. If that
  // fails, the assertion prints the helper's error.
  test::HiddenLists hidden(t.storeFile());
  ASSERT_TRUE(hidden.hidden()) << hidden.error();
  t.registry.runReadySteps();
  test::signIn(t.registry);
  auto& orders = t.registry.get<OrderService>();
  // The wait ends only when reading is over, so the refusals below come from the failed read and
  // not from a read still under way.
  ASSERT_TRUE(test::waitUntil([&] { return !orders.readingStored.get(); }));
  // The counters are taken before any attempt and compared at the end, to show that no bill number
  // was used.
  const auto counters = *t.registry.get<SerialNumberService>().serialNumber.get();
  QStringList routes, refusals;
  // The state is built on its own with a callback that records each route. This lets the test
  // check navigation without a screen.
  OrderPlaceState state(t.registry, [&](const QString& route, const RouteArgument&) { routes << route; });
  QObject::connect(&state, &OrderPlaceState::refused, [&](const QString& text) { refusals << text; });

  // startOrder returns false and does not navigate.
  EXPECT_FALSE(state.startOrder(OrderType::TAKE_OUT));
  const TableModel table{"t1", "1", std::nullopt};
  // A table with no orderId is free, so opening it would start a new order; this gives the second
  // refusal.
  state.openTable(table);
  EXPECT_TRUE(routes.isEmpty());
  // There is one refusal for each attempt: one from startOrder and one from openTable.
  ASSERT_EQ(refusals.size(), 2);
  for (const auto& text : refusals) {
    EXPECT_TRUE(text.startsWith("No new order can be started: the stored orders cannot be read now"))
        << text.toStdString();
  }
  EXPECT_TRUE(orders.orderList.empty());
  EXPECT_EQ(*t.registry.get<SerialNumberService>().serialNumber.get(), counters);

  // An app order is not accepted either: the back office would have it accepted with nothing here to cook.
  AppOrderModel appOrder;
  appOrder.id = "ao-1";
  int asked = 0;
  QStringList toasts;
  // The question callback only counts calls, and the second callback records each toast. The
  // refusal comes before any question is asked, so asked stays 0.
  OnlineManageState online(
      t.registry.get<OnlineOrderService>(), orders, t.registry.get<SerialNumberService>(),
      [&](const QString&, std::function<void()>) { ++asked; }, [&](const QString& text) { toasts << text; });
  online.accept(appOrder);
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_TRUE(toasts[0].startsWith("This app order cannot be accepted now: the stored orders cannot be read now"))
      << toasts[0].toStdString();
}

TEST(OrderPlaceSections, AnOrderTileOpensPaymentOnceAGuestHasPaidElseBilling) {
  Home h;
  auto* screen = h.open(OrderType::TAKE_OUT);
  auto order = h.order(OrderType::TAKE_OUT);
  // Ann is added to a copy of the guest list only. It is stored after the first tap, so that first
  // tap still sees no paid guest and opens billing.
  auto guest = GuestModel::create("Ann", h.clock.now());
  guest.isPaid = true;
  auto guests = order.guestList;
  guests.push_back(guest);
  // Row 1 is the order's tile, just after the New Order tile.
  tap(screen->section(OrderType::TAKE_OUT)->view(), 1);
  EXPECT_EQ(h.navigator->currentRoute(), "/billing");
  h.navigator->back();
  // Storing the paid guest is what makes the next tap on the same tile go to payment instead of
  // billing.
  h.orders().updateOrder(order.copyWith({.guestList = guests}));
  QApplication::processEvents();
  tap(h.screen()->section(OrderType::TAKE_OUT)->view(), 1);
  EXPECT_EQ(h.navigator->currentRoute(), "/payment");
  EXPECT_EQ(h.topArgument(), RouteArgument(OrderId{order.localId}));
}

TEST(OrderPlaceTopBar, ThePrinterWarningFollowsPrintersAndTicketGroups) {
  Home h;
  auto* screen = h.open();
  // With no printer set up, the warning shows from the start.
  EXPECT_TRUE(screen->printerWarning()->isVisibleTo(screen));
  auto& printers = h.registry.get<PrinterService>();
  printers.addPrinter(
      PrinterModel::create("127.0.0.1:9100", PrinterPaperSize::mm80, PrinterConnectionType::network, h.clock.now()));
  // A printer, yet the kitchen group has none.
  EXPECT_TRUE(screen->printerWarning()->isVisibleTo(screen));
  auto& groups = h.registry.get<TicketGroupService>();
  // The terminal comes with at least one ticket group. Group 0 is the one given the printer below.
  ASSERT_FALSE(groups.ticketGroups.empty());
  // copyWith with a printer gives the group that printer. Only then does the warning hide.
  groups.updateTicketGroup(groups.ticketGroups[0].copyWith(printers.printers[0]));
  EXPECT_FALSE(screen->printerWarning()->isVisibleTo(screen));
  // Removing the only printer brings the warning back.
  printers.removePrinter(printers.printers[0].id);
  EXPECT_TRUE(screen->printerWarning()->isVisibleTo(screen));
  // Tapping the warning opens the printer setup page.
  QTest::mouseClick(screen->printerWarning(), Qt::LeftButton);
  EXPECT_EQ(h.navigator->currentRoute(), "/printer-manage");
}

TEST(OrderPlaceTopBar, TheTableGroupButtonIsForAdminStaffOnTheDineInFloor) {
  {
    // Without admin access the button stays hidden and group cards get no add button.
    Home h(Flags{}, /*admin=*/false);
    auto* screen = h.open();
    EXPECT_FALSE(screen->tableGroupButton()->isVisibleTo(screen));
    // numberedTables(2) gives a group with two tables.
    h.tables().addTableGroup("Terrace", OrderPlaceState::numberedTables(2));
    ASSERT_EQ(screen->dineIn()->cards().size(), 1u);
    EXPECT_EQ(screen->dineIn()->cards()[0]->addButton(), nullptr);
  }
  Home h;
  auto* screen = h.open();
  EXPECT_TRUE(screen->tableGroupButton()->isVisibleTo(screen));
  // No group has been added yet, so the floor shows a hint label pointing to the table button.
  auto* hint = screen->dineIn()->findChild<QLabel*>();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->text().contains("table button")) << hint->text().toStdString();
  // On any section other than dine-in, the table group button is hidden again.
  screen->state().selectOrderType(OrderType::TAKE_OUT);
  EXPECT_FALSE(screen->tableGroupButton()->isVisibleTo(screen));
  // The staff button shows the display name of the signed-in staff from the sign-in fixture.
  EXPECT_EQ(screen->staffButton()->label(), "Alice Martin");
}

TEST(OrderPlaceTopBar, StaffMenuEndsTheShiftOrSignsOut) {
  Home h;
  auto* screen = h.open();
  QStringList entries;
  for (auto* a : screen->staffMenu()->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{"End Shift", "Logout"}));
  // Action 0 is End Shift, which opens the shift-end page.
  screen->staffMenu()->actions()[0]->trigger();
  EXPECT_EQ(h.navigator->currentRoute(), "/shift-end");
  h.navigator->back();
  // The menu is read from the screen fetched after going back, and action 1 is Logout.
  h.screen()->staffMenu()->actions()[1]->trigger();
  EXPECT_EQ(h.reg().posUser.get(), nullptr);
  // Logout clears posUser and returns the gate to staff sign-in, not to the register step.
  EXPECT_EQ(h.gate->step(), AuthGuard::Step::StaffSignIn);
}

TEST(OrderPlaceTopBar, TwoQuickSyncTapsRestartTheTurn) {
  Home h;
  auto* screen = h.open();
  auto* sync = screen->syncButton();
  QTest::mouseClick(sync, Qt::LeftButton);
  EXPECT_EQ(sync->turn()->state(), QAbstractAnimation::Running);
  // The turn is moved to 600 ms in. A currentTime below 600 after the second tap then shows that
  // the turn restarted rather than ran on.
  sync->turn()->setCurrentTime(600);
  QTest::mouseClick(sync, Qt::LeftButton);
  EXPECT_EQ(sync->turn()->state(), QAbstractAnimation::Running);
  EXPECT_LT(sync->turn()->currentTime(), 600);
  // The restart keeps the same duration, kTurnMs.
  EXPECT_EQ(sync->turn()->duration(), SpinningSyncButton::kTurnMs);
}

TEST(OrderPlaceTopBar, MenuBannerSwipesAndChipsOpenAndCloseTheMenu) {
  Home h;
  auto* screen = h.open();
  auto& state = screen->state();
  EXPECT_TRUE(screen->menuBanner()->isVisibleTo(screen));
  // Opening the menu also hides the banner that opened it.
  QTest::mouseClick(screen->menuBanner(), Qt::LeftButton);
  EXPECT_TRUE(state.menuOpen());
  EXPECT_FALSE(screen->menuBanner()->isVisibleTo(screen));
  // While open, the body takes no taps: a tap only closes the menu.
  h.tables().addTableGroup("Hall", OrderPlaceState::numberedTables(1));
  auto* view = screen->dineIn()->cards()[0]->view();
  // With the menu open, the widget at body point (200, 300) must be neither the tile view nor
  // inside it. That shows the body's taps are taken before they reach the tiles.
  QWidget* hit = screen->body()->childAt(QPoint(200, 300));
  ASSERT_NE(hit, nullptr);
  EXPECT_FALSE(hit == view->viewport() || view->isAncestorOf(hit));
  const QPoint at = hit->mapFrom(screen->body(), QPoint(200, 300));
  // A press and a release at that point close the menu, and the route staying on order-place shows
  // that no table was opened.
  QTest::mousePress(hit, Qt::LeftButton, {}, at);
  QTest::mouseRelease(hit, Qt::LeftButton, {}, at);
  EXPECT_FALSE(state.menuOpen());
  EXPECT_EQ(h.navigator->currentRoute(), "/order-place");
  state.setMenuOpen(true);
  // A status chip tap while the menu is open also just closes it.
  QTest::mouseClick(screen->statusChip(TableStatusType::KOT), Qt::LeftButton);
  EXPECT_FALSE(state.menuOpen());
  // A swipe down opens it, a swipe up closes it.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  // The drag from (5, 5) to (8, 200) moves 195 px down and only 3 px sideways, so it counts as a
  // swipe down.
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(8, 200));
  EXPECT_TRUE(state.menuOpen());
}

TEST(DineInFloor, TableNamesContinueFromTheTableCount) {
  Home h;
  auto* screen = h.open();
  {
    // The dialog is built on the screen's state and shown over the screen, as the table group
    // button would.
    auto* dialog = new AddTableGroup(screen->state());
    showAppDialog(screen, dialog);
    // Refused: a one-letter name, an empty count.
    dialog->nameField()->setText("T");
    // save returns false and marks both fields. The name has one character where two are needed,
    // and the count is empty.
    EXPECT_FALSE(dialog->save());
    EXPECT_EQ(dialog->nameField()->errorText(), QString("Minimum 2 chars required"));
    EXPECT_EQ(dialog->countField()->errorText(), QString("Required"));
    // The count takes three digits at most.
    QTest::keyClicks(dialog->countField()->lineEdit(), "12a34");
    EXPECT_EQ(dialog->countField()->text(), "123");
    // setText skips the key filter and puts a valid count straight into the field.
    dialog->countField()->setText("3");
    dialog->nameField()->setText("Terrace");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  }
  ASSERT_EQ(h.tables().tableGroups.size(), 1u);
  const auto group = h.tables().tableGroups[0];
  auto names = [&] {
    QStringList n;
    for (const auto& t : h.tables().tableGroups[0].tables) n << QString::fromStdString(t.name);
    return n;
  };
  // A new group names its tables from 1 up to its count.
  EXPECT_EQ(names(), (QStringList{"1", "2", "3"}));
  ASSERT_EQ(screen->dineIn()->cards().size(), 1u);
  auto* card = screen->dineIn()->cards()[0];
  // The header reads the name, then the table count in brackets, then a trailing space.
  EXPECT_EQ(card->headerText(), "Terrace (3) ");

  // This helper opens the card's AddTable dialog with the add button. It finds the dialog as the
  // topmost one and saves the given count.
  auto addTables = [&](const char* count) {
    ASSERT_NE(card->addButton(), nullptr);
    QTest::mouseClick(card->addButton(), Qt::LeftButton);
    auto* dialog = AppDialog::topmost(screen);
    ASSERT_NE(dialog, nullptr);
    auto* add = qobject_cast<AddTable*>(dialog->content());
    ASSERT_NE(add, nullptr);
    add->countField()->setText(count);
    QTest::mouseClick(add->saveButton(), Qt::LeftButton);
  };
  // With 3 tables, adding 2 names them from the count: 4 and 5.
  addTables("2");
  EXPECT_EQ(names(), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(card->headerText(), "Terrace (5) ");
  // Table "2" removed by a long press: the next one is named from the count, so "5" again.
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  const auto two = h.tables().tableGroups[0].tables[1];
  // The first argument is the group's index, 0 for the only group.
  screen->askRemoveTable(0, two);
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to delete this (Terrace - 2) table?"});
  // The removal takes effect only after a short wait and a pass of the event loop, once the answer
  // is in.
  QTest::qWait(1);
  QApplication::processEvents();
  EXPECT_EQ(names(), (QStringList{"1", "3", "4", "5"}));
  // Four tables are left, so the new table is named count + 1 = 5, giving a second "5".
  addTables("1");
  EXPECT_EQ(names(), (QStringList{"1", "3", "4", "5", "5"}));

  // "0" makes a group without tables.
  h.screen()->state().addTableGroup("Patio", 0);
  EXPECT_TRUE(h.tables().tableGroups[1].tables.empty());
}

TEST(DineInFloor, AGroupsHeaderFoldsItsTablesAwayAndBack) {
  Home h;
  auto* screen = h.open();
  h.tables().addTableGroup("Hall", OrderPlaceState::numberedTables(3));
  auto* card = screen->dineIn()->cards()[0];
  EXPECT_TRUE(card->view()->isVisibleTo(card));
  // The header click hides the tile view and leaves the header text as it was, count included.
  QTest::mouseClick(card->header(), Qt::LeftButton);
  EXPECT_FALSE(card->view()->isVisibleTo(card));
  EXPECT_EQ(card->headerText(), "Hall (3) ");
  QTest::mouseClick(card->header(), Qt::LeftButton);
  EXPECT_TRUE(card->view()->isVisibleTo(card));
}

TEST(DineInFloor, ALongPressAsksBeforeRemovingATableAndLeavesItsOrder) {
  Home h;
  auto* screen = h.open();
  h.tables().addTableGroup("Hall", OrderPlaceState::numberedTables(2));
  auto* view = screen->dineIn()->cards()[0]->view();
  tap(view, 0);  // seats a new order at table 1
  const std::string orderId = h.orders().orderList[0].localId;
  h.navigator->back();
  QApplication::processEvents();
  // The view is read from the screen shown after going back.
  view = h.screen()->dineIn()->cards()[0]->view();
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  const QRect r = view->visualRect(view->model()->index(0, 0));
  // The press is held for kLongPressMs plus 100 ms, so it is past the long-press threshold before
  // the release.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, r.center());
  QTest::qWait(TileView::kLongPressMs + 100);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, r.center());
  QApplication::processEvents();
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to delete this (Hall - 1) table?"});
  EXPECT_EQ(h.navigator->currentRoute(), "/order-place");  // a long press is no tap
  ASSERT_EQ(h.tables().tableGroups[0].tables.size(), 1u);
  // Table 1 was removed, so table 2 is the one left.
  EXPECT_EQ(h.tables().tableGroups[0].tables[0].name, "2");
  // The order seated at the removed table is still in the store.
  EXPECT_TRUE(h.orders().populate(orderId).has_value());
}

TEST(DineInFloor, AFreeTableStartsADineInOrderAndALinkedOneOpensItsOrder) {
  Home h;
  auto* screen = h.open();
  h.tables().addTableGroup("Hall", OrderPlaceState::numberedTables(2));
  // Row 1 is table 2, which is free, so the tap starts a dine-in order and links it to that table.
  tap(screen->dineIn()->cards()[0]->view(), 1);
  ASSERT_EQ(h.orders().orderList.size(), 1u);
  const auto order = h.orders().orderList[0];
  EXPECT_EQ(order.orderType, OrderType::DINE_IN);
  EXPECT_EQ(order.countId, "S1");
  // The table now holds the new order's localId.
  EXPECT_EQ(h.tables().tableGroups[0].tables[1].orderId, order.localId);
  EXPECT_EQ(h.navigator->currentRoute(), "/billing");
  EXPECT_EQ(h.topArgument(), RouteArgument(OrderId{order.localId}));

  // The same table again: its order, on billing, then on payment once a guest has paid.
  h.navigator->back();
  QApplication::processEvents();
  // A second tap on a linked table opens that order. No new order is created.
  tap(h.screen()->dineIn()->cards()[0]->view(), 1);
  EXPECT_EQ(h.orders().orderList.size(), 1u);
  EXPECT_EQ(h.topArgument(), RouteArgument(OrderId{order.localId}));
  EXPECT_EQ(h.navigator->currentRoute(), "/billing");
  h.navigator->back();
  auto guests = order.guestList;
  // The whole table is the order's only guest, so marking it paid is enough to send the next tap
  // to payment.
  guests[0].isPaid = true;
  h.orders().updateOrder(order.copyWith({.guestList = guests}));
  QApplication::processEvents();
  tap(h.screen()->dineIn()->cards()[0]->view(), 1);
  EXPECT_EQ(h.navigator->currentRoute(), "/payment");

  // Its order gone from the store: the table opens as a free one, with a new order linked.
  h.navigator->back();
  // The table still holds the old id, but that id no longer finds an order.
  h.orders().removeOrder(order.localId);
  QApplication::processEvents();
  tap(h.screen()->dineIn()->cards()[0]->view(), 1);
  ASSERT_EQ(h.orders().orderList.size(), 1u);
  // Because the link pointed at nothing, a new order was started and the table was linked to it.
  EXPECT_NE(h.orders().orderList[0].localId, order.localId);
  EXPECT_EQ(h.tables().tableGroups[0].tables[1].orderId, h.orders().orderList[0].localId);
}

TEST(DineInFloor, TheStatusFilterKeepsOnlyTablesOfThatStatus) {
  Home h;
  auto* screen = h.open();
  // There are three orders, one for each status. Running has no times set, KOT has kotTime, and
  // billed has both kotTime and printBillTime.
  auto running = h.order(OrderType::DINE_IN, "S1");
  auto kot = h.order(OrderType::DINE_IN, "S2");
  kot = kot.copyWith({.kotTime = std::optional(h.clock.now())});
  h.orders().updateOrder(kot);
  auto billed = h.order(OrderType::DINE_IN, "S3");
  h.orders().updateOrder(
      billed.copyWith({.kotTime = std::optional(h.clock.now()), .printBillTime = std::optional(h.clock.now())}));
  // Table 1 has no order, and tables 2 to 4 link the running, KOT and billed orders in that order.
  h.tables().addTableGroup("Hall", {TableModel{"t1", "1", std::nullopt}, TableModel{"t2", "2", running.localId},
                                    TableModel{"t3", "3", kot.localId}, TableModel{"t4", "4", billed.localId}});
  auto* card = screen->dineIn()->cards()[0];
  // The tester checks the proxy on every filter change below and fails at once if it breaks.
  QAbstractItemModelTester tester(card->proxy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(titles(card->view()->model()), (QStringList{"Table 1", "Table 2", "Table 3", "Table 4"}));

  auto* chip = screen->statusChip(TableStatusType::KOT);
  QTest::mouseClick(chip, Qt::LeftButton);
  // The selected chip's text ends with "*", while the others end with a space.
  EXPECT_EQ(chip->text(), "KOT *");
  EXPECT_EQ(screen->statusChip(TableStatusType::PRINT_BILL)->text(), "PRINT BILL ");
  EXPECT_EQ(titles(card->view()->model()), QStringList{"Table 3"});
  // The KOT's order gets its bill printed: it leaves the KOT filter.
  h.orders().updateOrder(kot.copyWith({.printBillTime = std::optional(h.clock.now())}));
  // With printBillTime set as well, that order counts as PRINT BILL, so the KOT filter is left
  // empty without any new tap.
  EXPECT_TRUE(titles(card->view()->model()).isEmpty());
  QTest::mouseClick(screen->statusChip(TableStatusType::BLANK), Qt::LeftButton);
  // BLANK keeps only the table with no order.
  EXPECT_EQ(titles(card->view()->model()), QStringList{"Table 1"});
  // Tapping the selected chip again clears the filter, so all four tables come back.
  QTest::mouseClick(screen->statusChip(TableStatusType::BLANK), Qt::LeftButton);
  EXPECT_EQ(screen->statusChip(TableStatusType::BLANK)->text(), "BLANK ");
  EXPECT_EQ(titles(card->view()->model()).size(), 4);
}

TEST(DineInFloor, ATableStaysBlueAfterItsBillUntilItsOrderIsDeleted) {
  Home h;
  auto* screen = h.open();
  h.tables().addTableGroup("Hall", OrderPlaceState::numberedTables(1));
  // Tapping the only table seats a new dine-in order there.
  tap(screen->dineIn()->cards()[0]->view(), 0);
  h.navigator->back();
  QApplication::processEvents();
  auto order = h.orders().orderList[0];
  // The tile model of group 0 on the floor now on screen, read directly so colours can be checked
  // without painting.
  const auto* tiles = h.screen()->floor().tilesOf(0);
  auto colour = [&] { return tiles->index(0, 0).data(BandColorRole).value<QColor>().rgba(); };
  EXPECT_EQ(colour(), 0xFF2E7D32u);  // running
  // A running order shows no KOT marker; kotTime is what turns it on.
  EXPECT_FALSE(tiles->index(0, 0).data(KotMarkerRole).toBool());
  order = order.copyWith({.kotTime = std::optional(h.clock.now())});
  h.orders().updateOrder(order);
  EXPECT_EQ(colour(), 0xFFEF6C00u);
  EXPECT_TRUE(tiles->index(0, 0).data(KotMarkerRole).toBool());
  // The KOT marker only marks: a tap on it opens nothing.
  auto* view = h.screen()->dineIn()->cards()[0]->view();
  // markerRect finds the marker inside the tile's rect, so the click lands on the marker and not
  // elsewhere on the tile.
  const QRect marker = view->tileDelegate()->markerRect(view->visualRect(view->model()->index(0, 0)));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, marker.center());
  EXPECT_EQ(h.navigator->currentRoute(), "/order-place");
  order = order.copyWith({.printBillTime = std::optional(h.clock.now())});
  h.orders().updateOrder(order);
  EXPECT_EQ(colour(), 0xFF1565C0u);
  h.orders().updateOrder(order.copyWith({.isPaid = true}));
  EXPECT_EQ(colour(), 0xFF1565C0u);  // paid, still seated and blue
  h.orders().removeOrder(order.localId);
  // Once the order is removed, AgeFromRole goes invalid, which is what leaves the age line empty.
  EXPECT_EQ(colour(), 0xFF37474Fu);  // its order gone: blank, without an age
  EXPECT_FALSE(tiles->index(0, 0).data(AgeFromRole).isValid());
}

TEST(DineInFloor, AgesReadFromTheOneSecondClock) {
  Home h;
  auto* screen = h.open();
  h.tables().addTableGroup("Hall", OrderPlaceState::numberedTables(2));
  tap(screen->dineIn()->cards()[0]->view(), 0);
  h.navigator->back();
  QApplication::processEvents();
  screen = h.screen();
  auto* view = screen->dineIn()->cards()[0]->view();
  auto* delegate = view->tileDelegate();
  auto& timer = h.registry.get<TimerService>();
  // A tick refreshes the ages at once, without waiting the one second.
  timer.tick();
  // The order was seated at the clock time, so its age reads "now". Table 2 has no order and shows
  // no age.
  EXPECT_EQ(delegate->ageText(view->model()->index(0, 0)), "now ago ");
  EXPECT_EQ(delegate->ageText(view->model()->index(1, 0)), "");
  h.clock.advance(std::chrono::minutes(5));
  QTest::qWait(300);  // the grid's delayed first layout and paint settle
  // The paint counts are cleared only after the first layout has settled, so just the tick's
  // paints are counted.
  delegate->resetPaintCounts();
  timer.tick();  // marks the one age line
  QApplication::processEvents();
  EXPECT_EQ(delegate->ageText(view->model()->index(0, 0)), "5m ago ");
  // No tile was repainted in full, and at least one age-only paint happened. The tick repaints
  // just the age line.
  EXPECT_EQ(delegate->tilePaints(), 0);
  EXPECT_GE(delegate->agePaints(), 1);
}

TEST(DineInFloor, OneOrderChangeTouchesOnlyItsTable) {
  Home h;
  std::vector<TableModel> hall;
  for (int i = 0; i < 10; ++i) {
    // Order i gets bill number S(i+1) and is linked to table t(i), named i+1.
    const auto o = h.order(OrderType::DINE_IN, "S" + std::to_string(i + 1));
    hall.push_back(TableModel{"t" + std::to_string(i), std::to_string(i + 1), o.localId});
  }
  // Hall is added first, so Terrace is group 1 in the floor model.
  h.tables().addTableGroup("Hall", OrderPlaceState::numberedTables(4));
  h.tables().addTableGroup("Terrace", hall);
  // A FloorModel of its own is built over the services, with no screen involved.
  FloorModel floor(h.tables(), h.orders());
  QAbstractItemModelTester tester(floor.tilesOf(1), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy hallChanges(floor.tilesOf(0), &QAbstractItemModel::dataChanged);
  QSignalSpy terraceChanges(floor.tilesOf(1), &QAbstractItemModel::dataChanged);
  QSignalSpy resets(floor.tilesOf(1), &QAbstractItemModel::modelReset);
  // hall[6] is the seventh table, so its tile is row 6 of Terrace.
  auto seventh = *h.orders().populate(*hall[6].orderId);
  h.orders().updateOrder(seventh.copyWith({.kotTime = std::optional(h.clock.now())}));
  // A single dataChanged is emitted, starting and ending at row 6. Hall gets nothing, and there is
  // no reset.
  ASSERT_EQ(terraceChanges.count(), 1);
  EXPECT_EQ(terraceChanges[0][0].value<QModelIndex>().row(), 6);
  EXPECT_EQ(terraceChanges[0][1].value<QModelIndex>().row(), 6);
  EXPECT_EQ(hallChanges.count(), 0);
  EXPECT_EQ(resets.count(), 0);
  // A change that does not alter what the tile shows repaints nothing.
  h.orders().updateOrder(h.orders().populate(seventh.localId)->copyWith({.applyServiceTax = false}));
  EXPECT_EQ(terraceChanges.count(), 1);
}

TEST(OrderPlaceDrawer, ShowsTheBranchAndOpensItsPagesInOrder) {
  Home h;
  auto* screen = h.open();
  screen->openDrawer();
  EXPECT_TRUE(screen->drawerOpen());
  // The name comes from the branch that the sign-in fixture selects.
  EXPECT_EQ(screen->drawer()->branchName(), "Kelvora Bistro Central");
  QStringList titlesShown;
  for (auto* t : screen->drawer()->tiles()) titlesShown << t->text();
  EXPECT_EQ(titlesShown,
            (QStringList{"Product List", "All Order", "Ongoing Order", "Shift Data", "Kitchen Display", "Ticket Group",
                         "Printer Settings", "Customer List", "Download", "Branch", "Marketplace"}));
  // Tile 8 is the ninth entry, Download.
  QTest::mouseClick(screen->drawer()->tiles()[8], Qt::LeftButton);
  EXPECT_EQ(h.navigator->currentRoute(), "/download");
}

TEST(OrderPlaceDrawer, KotButtonOpensTheKotPage) {
  Home h;
  auto* screen = h.open();
  // The KOT button opens the KOT page directly.
  QTest::mouseClick(screen->kotButton(), Qt::LeftButton);
  EXPECT_EQ(h.navigator->currentRoute(), "/kot");
}

}  // namespace
}  // namespace kelvora
