// The order settings panel's table service: "Move Order", "Combine Order" and "Transfer Order" through
// the floor picker and the transfer chooser, tapped as staff tap them, and "Print Entire Bill" and
// "Print Individual Bill" on the virtual printer, whose pages show the table the order sits at now.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "common/printer.h"
#include "common/seed_for_test.h"
#include "common/terminal.h"
#include "common/wait.h"
#include "core/clock.h"
#include "core/order/order_price_summary_model.h"
#include "core/print/bill_layout.h"
#include "core/print/kot_layout.h"
#include "printing/document_renderer.h"
#include "printing/print_queue.h"
#include "services/dine_in_service.h"
#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/serial_number_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/table_service.h"
#include "services/ticket_group_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/models/list_roles.h"
#include "ui/order/settings_section.h"
#include "ui/order/transfer_chooser.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/table_picker.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"
#include "ui/signed_in_terminal.h"

namespace kelvora {
namespace {

using test::waitUntil;

// The product and variant ids are built from the name, so "Soup" gives "p-Soup" and "v-Soup". The
// price is passed twice and the course is always MAIN_COURSE.
ProductQty line(const std::string& name, double price, int64_t qty) {
  return ProductQty::create("p-" + name, "v-" + name, name, "", price, price, qty, true, 0, CourseType::MAIN_COURSE);
}

// A signed-in terminal with a floor "Hall" of four tables: S1 at table 1 (soup for the table, pizza for
// Guest 1, both fired as KOT 1), S2 at table 2 (a fired burger); tables 3 and 4 free. The panel for S1
// stands in a window, its hooks wired as the billing screen wires them.
struct Floor : test::TestTerminal {
  // The print queue is owned by the registry; this is only a borrowed pointer used to lay out and
  // send documents.
  PrintQueue* queue = nullptr;
  std::unique_ptr<Navigator> navigator;
  QWidget window;
  // Copies of the two orders as they were first added. Tests compare against these, and `a` is
  // written back to restore its unlocked state.
  PosOrderModel a, b;

  // The clock is fixed so that timestamps and bill numbers repeat across runs. A transition time
  // of zero makes dialogs open at once, so openDialog can find them straight after a click.
  Floor() : TestTerminal(test::TerminalOptions{.now = *parseIso8601("2026-12-15T19:00:00.000")}) {
    AppDialog::setTransitionDuration(0);
    queue = &registry.add<PrintQueue>(registry);
    registry.runReadySteps();
    test::signIn(registry, {.upTo = test::SignInStep::Staff});
    json::object settings{{"iconLogoCaption", json::object{{"logo", ""}, {"caption", "Fresh every day"}}},
                          {"clientUser", json::object{{"client_user_subdomain", "bistro"}}}};
    test::seed(registry.get<SettingsService>().settings).set(std::make_shared<const json::object>(settings));

    auto& serials = registry.get<SerialNumberService>();
    // Here generateBillNo yields S1 for `a` and S2 for `b`, which is why an order created later by
    // a transfer is S3.
    a = PosOrderModel::createWithWholeTable(serials.generateBillNo(), OrderType::DINE_IN, clock.now());
    a.guestList[0].firedPds = {line("Soup", 80, 1)};
    auto g1 = GuestModel::create("Guest 1", clock.now());
    g1.firedPds = {line("Pizza", 200, 2)};
    g1.cash = 100;
    a.guestList.push_back(g1);
    // KotModel::create takes the guest list, and each guest's pds is then set to its fired lines.
    // KOT 1 thus holds 1 soup for the table and 2 pizzas for Guest 1.
    auto kot = KotModel::create("KOT 1", {}, a.guestList, clock.now());
    kot.guestList[0].pds = a.guestList[0].firedPds;
    kot.guestList[1].pds = g1.firedPds;
    a.kotList = {kot};
    a.kotTime = clock.now();
    b = PosOrderModel::createWithWholeTable(serials.generateBillNo(), OrderType::DINE_IN, clock.now());
    b.guestList[0].firedPds = {line("Burger", 150, 1)};
    auto kot2 = KotModel::create("KOT 2", {}, b.guestList, clock.now());
    kot2.guestList[0].pds = b.guestList[0].firedPds;
    b.kotList = {kot2};
    orders().addOrder(a);
    orders().addOrder(b);
    // Tables 3 and 4 carry an empty order id, and that empty id is what makes them free.
    tables().addTableGroup("Hall", {TableModel{"t1", "1", a.localId}, TableModel{"t2", "2", b.localId},
                                    TableModel{"t3", "3", {}}, TableModel{"t4", "4", {}}});
    navigator = std::make_unique<Navigator>(registry, getPages());
    window.resize(1280, 800);
    window.show();
  }
  // navigator is reset in the destructor body so that it goes before window. As a member declared
  // later, window would otherwise be destroyed first.
  ~Floor() override {
    AppDialog::withdrawAskedFrom(&window);
    navigator.reset();
  }
  OrderService& orders() { return registry.get<OrderService>(); }
  TableService& tables() { return registry.get<TableService>(); }

  // The panel for `orderId` as the screens show it.
  SettingsSection* panel(const std::string& orderId) {
    // The last argument set to true and the empty braces are passed as the billing screen passes
    // them. The result is nullptr when no SettingsSection opened over the window.
    showOrderSettings(&window, registry, *navigator, orderId, true, {});
    return dialog<SettingsSection>();
  }
  QString toast() { return test::toastText(&window); }
  template <class T>
  T* dialog() {
    // Returns the open dialog of type T over the window, or nullptr. Tests use the nullptr case to
    // check that a panel has closed or that no picker appeared.
    return test::openDialog<T>(&window);
  }
  // Returns the order id of the table with that id. The result is nullopt both for a free table
  // and for an id that no group has.
  std::optional<std::string> linkOf(const std::string& tableId) {
    for (const auto& g : tables().tableGroups)
      for (const auto& t : g.tables)
        if (t.id == tableId) return t.orderId;
    return std::nullopt;
  }
};

// Taps the tile of table `name` in the picker.
bool tapTable(TablePicker* picker, const QString& name) {
  // Tiles are matched by their "Table <name>" title and clicked at the centre of their visual rect
  // in the view's viewport. A false result means no tile matched, so callers assert on it.
  for (auto* card : picker->cards()) {
    auto* view = card->view();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      const QModelIndex i = view->model()->index(row, 0);
      if (i.data(TitleRole).toString() != QStringLiteral("Table ") + name) continue;
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
      return true;
    }
  }
  return false;
}

// Titles come in card order, then row order, so a test can compare the exact contents of the
// picker, order included.
QStringList shownTables(TablePicker* picker) {
  QStringList out;
  for (auto* card : picker->cards()) {
    auto* view = card->view();
    for (int row = 0; row < view->model()->rowCount(); ++row)
      out << view->model()->index(row, 0).data(TitleRole).toString();
  }
  return out;
}

// Moving offers only free tables. Tapping table 3 relinks the order from t1 to t3, and the toast
// names the table by group and table name.
TEST(TableActionsPanel, MoveOrderPicksAFreeTableOnTheFloor) {
  Floor f;
  // Every ConfirmationAlert is answered yes, and its text is recorded in askedMessages for the
  // checks below.
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  auto* panel = f.panel(f.a.localId);
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(panel->button(QStringLiteral("Move Order")), Qt::LeftButton);
  auto* picker = f.dialog<TablePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(shownTables(picker), (QStringList{QStringLiteral("Table 3"), QStringLiteral("Table 4")}));
  ASSERT_TRUE(tapTable(picker, QStringLiteral("3")));
  // The move completes after the confirmation, outside the click, so its result is waited for
  // rather than read at once.
  ASSERT_TRUE(waitUntil([&] { return f.linkOf("t3") == f.a.localId; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you went to move this order to Hall 3?"));
  EXPECT_EQ(f.linkOf("t1"), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return f.toast() == QStringLiteral("The order moved to Hall 3"); }));
  EXPECT_EQ(f.dialog<SettingsSection>(), nullptr);  // done: the panel closed

  // A take-out order is refused before any picker shows.
  const auto takeOut =
      f.orders().addOrder(PosOrderModel::createWithWholeTable("S9", OrderType::TAKE_OUT, f.clock.now()));
  panel = f.panel(takeOut.localId);
  QTest::mouseClick(panel->button(QStringLiteral("Move Order")), Qt::LeftButton);
  // The refusal is shown while the panel stays open, and no picker is ever opened.
  EXPECT_EQ(f.toast(), QStringLiteral("Only a dine-in order can move to another table"));
  EXPECT_EQ(f.dialog<SettingsSection>(), panel);
}

TEST(TableActionsPanel, CombineOrderIsRefusedWhileLockedThenJoinsTheChosenTable) {
  Floor f;
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // modify=false locks the order. Writing back the stored copy `a` later unlocks it again.
  f.orders().updateOrder(f.a.copyWith({.modify = false}));
  auto* panel = f.panel(f.a.localId);
  QTest::mouseClick(panel->button(QStringLiteral("Combine Order")), Qt::LeftButton);
  EXPECT_EQ(f.toast(), QStringLiteral("Please unlock modify order and try again"));
  EXPECT_EQ(f.dialog<SettingsSection>(), panel);  // no picker

  f.orders().updateOrder(f.a);
  QTest::mouseClick(panel->button(QStringLiteral("Combine Order")), Qt::LeftButton);
  auto* picker = f.dialog<TablePicker>();
  ASSERT_NE(picker, nullptr);
  // Combining offers only other occupied tables: table 1 is its own, and tables 3 and 4 are free.
  EXPECT_EQ(shownTables(picker), QStringList{QStringLiteral("Table 2")});  // not its own, not free ones
  ASSERT_TRUE(tapTable(picker, QStringLiteral("2")));
  // After the combine, `b` no longer exists, t2 is free and `a` holds both KOTs.
  ASSERT_TRUE(waitUntil([&] { return !f.orders().populate(f.b.localId); }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(),
            QStringLiteral("Do you went to combine Hall 2 with this order?"));
  EXPECT_EQ(f.linkOf("t2"), std::nullopt);
  EXPECT_EQ(f.orders().populate(f.a.localId)->kotList.size(), 2u);
  ASSERT_TRUE(waitUntil([&] { return f.toast() == QStringLiteral("Hall 2 joined this table"); }));
}

// Choosing a guest also checks that guest's lines. The picker then offers every table except the
// order's own, occupied or free. The chosen lines become a new order at that table, and the
// guest's tender moves with them.
TEST(TableActionsPanel, TransferOrderSplitsAGuestOffToAFreeTable) {
  Floor f;
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  auto* panel = f.panel(f.a.localId);
  QTest::mouseClick(panel->button(QStringLiteral("Transfer Order")), Qt::LeftButton);
  auto* chooser = f.dialog<TransferChooser>();
  ASSERT_NE(chooser, nullptr);
  const auto& guest = f.a.guestList[1];
  auto* box = chooser->guestBox(guest.localId);
  ASSERT_NE(box, nullptr);
  // The click lands 12 px from the left edge of the box, halfway down.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, box->height() / 2));
  ASSERT_TRUE(box->isChecked());
  EXPECT_TRUE(chooser->lineBox(guest.localId, guest.firedPds[0].id)->isChecked());  // its lines go along
  QTest::mouseClick(static_cast<QWidget*>(chooser->nextButton()), Qt::LeftButton);
  auto* picker = f.dialog<TablePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(shownTables(picker),
            (QStringList{QStringLiteral("Table 2"), QStringLiteral("Table 3"), QStringLiteral("Table 4")}));
  ASSERT_TRUE(tapTable(picker, QStringLiteral("4")));
  ASSERT_TRUE(waitUntil([&] { return f.linkOf("t4").has_value(); }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(),
            QStringLiteral("Do you went to transfer the chosen items to Hall 4 as a new order?"));
  // The dereference is safe because the wait above returned only once t4 had an order.
  const auto there = f.orders().populate(*f.linkOf("t4"));
  ASSERT_TRUE(there);
  EXPECT_EQ(there->countId, "S3");  // the terminal's next bill number
  // The new order holds two guests: its own whole-table guest at index 0 and the transferred guest
  // at index 1.
  ASSERT_EQ(there->guestList.size(), 2u);
  EXPECT_EQ(there->guestList[1].localId, guest.localId);
  EXPECT_EQ(there->guestList[1].cash, 100);  // its tender came along
  EXPECT_EQ(f.orders().populate(f.a.localId)->guestList.size(), 1u);
  ASSERT_TRUE(waitUntil([&] { return f.toast() == QStringLiteral("Transferred to Hall 4"); }));
}

// The bills per guest and the entire bill reach the virtual printer, and a KOT printed again after a
// move shows the new table, as decoded by the printer.
TEST(TableActionsPanel, BillsPerGuestAndTicketsAfterAMoveOnTheVirtualPrinter) {
  // The virtual printer runs as a separate process. If it cannot start, the test stops before any
  // terminal is built.
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "virtual printer";
  Floor f;
  const auto model =
      PrinterModel::create(printer.address(), PrinterPaperSize::mm80, PrinterConnectionType::network, f.clock.now());
  f.registry.get<PrinterService>().addPrinter(model);
  auto& groups = f.registry.get<TicketGroupService>();
  // The default ticket group is pointed at the virtual printer, so bills and KOTs print there.
  groups.updateTicketGroup(groups.getDefaultTicket().copyWith(model));
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // The move is made directly through DineInService, so every print below must show Hall 3 rather
  // than table 1.
  ASSERT_TRUE(f.registry.get<DineInService>().moveOrder(f.a.localId, "t3"));
  const auto order = *f.orders().populate(f.a.localId);

  auto* panel = f.panel(f.a.localId);
  QTest::mouseClick(panel->button(QStringLiteral("Print Individual Bill")), Qt::LeftButton);
  // There are two guests, so two individual bills are announced.
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you went to print 2 individual bills?"));
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 2; })) << printer.log().toStdString();
  // The panel must no longer be busy once those prints finish, so that the next button is acted
  // on.
  EXPECT_FALSE(panel->state().busy());
  QTest::mouseClick(panel->button(QStringLiteral("Print Entire Bill")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 3; })) << printer.log().toStdString();

  // billHeader can fail, and its error text is printed with the assertion.
  const auto header = f.queue->billHeader(order);
  ASSERT_TRUE(header) << header.error().toStdString();
  // The expected bills are rebuilt from the moved order, one per guest plus the whole order. Their
  // subtotals are 80, 2 × 200 = 400 and 80 + 400 = 480.
  std::vector<PosOrderModel> bills{*guestBillOrder(order, order.guestList[0].localId),
                                   *guestBillOrder(order, order.guestList[1].localId), entireBillOrder(order)};
  const std::vector<std::string> totals{"Sub Total : 80.00", "Sub Total : 400.00", "Sub Total : 480.00"};
  // Each print goes on its own connection, so the two guest bills may arrive in either order.
  std::vector<QImage> pages;
  // Converting every page to one pixel format lets images compare equal whatever format the
  // printer decoding produced.
  for (const auto& name : printer.pages()) pages.push_back(printer.page(name).convertToFormat(QImage::Format_ARGB32));
  for (std::size_t i = 0; i < bills.size(); ++i) {
    SCOPED_TRACE(i);
    const auto bill = generateBill(bills[i], OrderPriceSummaryModel::fromOrder(bills[i], {}), *header);
    const auto rows = documentLines(bill);
    EXPECT_NE(std::ranges::find(rows, "Table No : Hall 3"), rows.end());
    EXPECT_NE(std::ranges::find(rows, totals[i]), rows.end());
    const QImage expected =
        printedBitmap(renderDocument(bill, captureRatio(model.paperSize))).convertToFormat(QImage::Format_ARGB32);
    // The entire bill was printed only after both guest pages had arrived, so it must be the third
    // page.
    if (i < 2) {
      EXPECT_TRUE(pages[0] == expected || pages[1] == expected);
    } else {
      EXPECT_EQ(pages[2], expected);
    }
  }

  KotTicketInfo info;
  info.registerName = "Front";
  info.registerCountId = "1";
  info.staffName = "alice";
  // The ticket as the queue lays it out now, then sent as its preview's print button sends it.
  std::vector<PreviewRequest> previews;
  // The presenter captures preview requests instead of showing them, so the test can print the
  // ticket exactly as the preview's print button would.
  f.queue->setPreviewPresenter([&previews](std::vector<PreviewRequest> r) { previews = std::move(r); });
  ASSERT_TRUE(f.queue->sendKot(order, order.kotList[0], info));
  ASSERT_EQ(previews.size(), 1u);
  const PrintDocument ticket = previews[0].document;
  f.queue->printNow(ticket, previews[0].printer, previews[0].title);
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 4; })) << printer.log().toStdString();
  const auto rows = documentLines(ticket);
  // The reprinted KOT must mention Hall 3, the table the order sits at after the move.
  EXPECT_TRUE(std::ranges::any_of(rows, [](const std::string& r) { return r.find("Hall 3") != std::string::npos; }));
  EXPECT_EQ(
      printer.page(printer.pages()[3]).convertToFormat(QImage::Format_ARGB32),
      printedBitmap(renderDocument(ticket, captureRatio(model.paperSize))).convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace kelvora
