// The back-office pages: the order history tables (amounts, paging, search, export, print, upload,
// the back office's list), the product list with its ticket-group drop-down, the tax and category
// lists, and the test screens.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "common/fault_vfs.h"
#include "core/json.h"
#include "services/category_service.h"
#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/tax_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "store/sqlite_db.h"
#include "ui/backoffice_fixture.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/fetch_status.h"
#include "ui/common/icon_button.h"
#include "ui/common/toast.h"
#include "ui/screens/backoffice/demo_screen.h"
#include "ui/screens/backoffice/manage_category_screen.h"
#include "ui/screens/backoffice/manage_product_screen.h"
#include "ui/screens/backoffice/ongoing_order_list_screen.h"
#include "ui/screens/backoffice/order_history_model.h"
#include "ui/screens/backoffice/order_list_screen.h"
#include "ui/screens/backoffice/other_screen.h"
#include "ui/screens/backoffice/tax_list_screen.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/screens/printers/test_page_prints.h"

namespace kelvora {
namespace {

using test::Office;

// A take-out order of one line at `price`, for a named guest.
PosOrderModel takeOut(const std::string& countId, double price, std::string guest = "Walk-in", std::string phone = "") {
  auto order = PosOrderModel::createWithWholeTable(countId, OrderType::TAKE_OUT, test::kOfficeNow);
  order.guestList[0].name = std::move(guest);
  order.guestList[0].contactNo = std::move(phone);
  // The single fired line is quantity 1 at `price`, so an order built with 104.25 totals 104.25
  // before any charges.
  order.guestList[0].firedPds = {fixtures::line("p", "v", 1, price)};
  return order;
}

// Finds the column by its header text rather than by position, so a reordered table still matches.
// An unknown header records a failure and returns an empty string, so the test carries on.
QString cell(QTableView* table, int row, const QString& header) {
  auto* model = table->model();
  for (int c = 0; c < model->columnCount(); ++c) {
    if (model->headerData(c, Qt::Horizontal).toString() == header) return model->index(row, c).data().toString();
  }
  ADD_FAILURE() << "no column " << header.toStdString();
  return {};
}

TEST(OngoingOrderList, ShowsZeroDiscountAndTheUnroundedGrandTotal) {
  Office o;
  auto& orders = o.t.get<OrderService>();
  auto order = takeOut("S1", 104.25, "Priya Raman", "5550142");
  // The bill is marked rounded, yet the expected grand total stays 104.25, the unrounded sum of
  // the one line.
  order.roundedBill = true;
  // Being paid is what the Is Complete column is expected to show as Yes.
  order.isPaid = true;
  orders.addOrder(order);
  OngoingOrderListScreen screen(o.context());
  auto* table = screen.table();
  ASSERT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(cell(table, 0, "Bill No"), "S1");
  EXPECT_EQ(cell(table, 0, "Order Type"), "TAKE OUT");
  EXPECT_EQ(cell(table, 0, "Customer Name"), "Priya Raman");
  EXPECT_EQ(cell(table, 0, "Customer No"), "5550142");
  EXPECT_EQ(cell(table, 0, "Discount"), "0.00");
  EXPECT_EQ(cell(table, 0, "Grand Total"), "104.25");
  EXPECT_EQ(cell(table, 0, "Is Complete"), "Yes");
  // The last column is the per-row actions column.
  EXPECT_EQ(table->model()->headerData(table->model()->columnCount() - 1, Qt::Horizontal).toString(), "Actions");
}

TEST(OngoingOrderList, PagesThroughTheStoredOrdersAndSearches) {
  Office o;
  auto& orders = o.t.get<OrderService>();
  // Prices equal the index, and only order 17 has a named guest and a phone, so searches below can
  // single it out.
  for (int i = 1; i <= 25; ++i) {
    orders.addOrder(
        takeOut("S" + std::to_string(i), i, i == 17 ? "Tomás Ortega" : "Walk-in", i == 17 ? "5550177" : ""));
  }
  OngoingOrderListScreen screen(o.context());
  auto& model = screen.state().model();
  // With the default of ten rows, 25 orders make pages of 10, 10 and 5, hence three pages.
  EXPECT_EQ(model.rowCount(), 10);
  EXPECT_EQ(model.pageCount(), 3);
  EXPECT_EQ(screen.pageLabel()->text(), "Page 1 of 3 · 25 orders");
  EXPECT_FALSE(screen.previousPage()->isEnabled());
  // Two clicks reach the third page, which holds orders 21 to 25 in the order they were added, so
  // its first row is S21.
  screen.nextPage()->click();
  screen.nextPage()->click();
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(cell(screen.table(), 0, "Bill No"), "S21");
  EXPECT_FALSE(screen.nextPage()->isEnabled());
  // A page size of 25 puts every stored order on one page.
  model.setPageSize(25);
  EXPECT_EQ(model.rowCount(), 25);

  // A new order reaches the table through the store's revision.
  orders.addOrder(takeOut("S26", 26));
  // total() counts every stored order, not just the rows on the current page.
  EXPECT_EQ(model.total(), 26u);

  // The counter is cumulative, so each later waitFor names the running count of finished searches.
  test::SignalCounter searched(&screen.state(), &OrderHistoryState::searchFinished);
  // The leading and trailing spaces and the upper case are still expected to match "Tomás Ortega".
  QTest::keyClicks(screen.searchField()->lineEdit(), QStringLiteral("  ORTEGA "));
  screen.searchButton()->click();
  ASSERT_TRUE(searched.waitFor(1));
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(cell(screen.table(), 0, "Bill No"), "S17");
  // A fragment of the phone number, 5550177, also finds order 17.
  screen.state().setSearch(QStringLiteral("0177"));
  ASSERT_TRUE(searched.waitFor(2));
  EXPECT_EQ(model.rowCount(), 1);
  screen.searchField()->lineEdit()->clear();
  // Clearing the search brings back all 26 orders. It also counts as the third finished search,
  // which is why the next wait is for four.
  screen.state().setSearch({});
  EXPECT_EQ(model.total(), 26u);

  // A change to the orders runs the search again and keeps the page it is on; a new search starts on the first.
  model.setPageSize(10);
  screen.state().setSearch(QStringLiteral("walk"));
  ASSERT_TRUE(searched.waitFor(4));
  // "walk" matches each Walk-in guest: orders 1 to 26 except 17, which makes 25.
  EXPECT_EQ(model.total(), 25u);
  screen.nextPage()->click();
  // S27 is another Walk-in order. Adding it reruns the search, the fifth finish, and the total
  // becomes 26 while the page stays at 1.
  orders.addOrder(takeOut("S27", 27));
  ASSERT_TRUE(searched.waitFor(5));
  EXPECT_EQ(model.total(), 26u);
  EXPECT_EQ(model.page(), 1);
  // A different search text returns to page 0.
  screen.state().setSearch(QStringLiteral("walk-in"));
  ASSERT_TRUE(searched.waitFor(6));
  EXPECT_EQ(model.page(), 0);
}

// A search reads the stored orders whose text may hold the typed text: one of them that cannot be read is
// said, naming it; one whose text cannot hold it is passed over without a word.
TEST(OngoingOrderList, ASearchSaysWhichOrderItCouldNotRead) {
  Office o;
  auto& orders = o.t.get<OrderService>();
  for (int i = 1; i <= 4; ++i) {
    auto order = takeOut("S" + std::to_string(i), i, i == 2 ? "Tomás Ortega" : "Walk-in", "");
    order.isPaid = true;
    orders.addOrder(order);
  }
  // The orders are flushed to the SQLite file first, so the direct edits below change what the
  // screen will read.
  ASSERT_TRUE(o.t.store->flush());
  {
    auto db = SqliteDb::open(o.t.storeFile().string());
    ASSERT_TRUE(db);
    // S3's stored text is cut short but still contains Ortega, so the search has to read it, and
    // that read fails.
    ASSERT_TRUE(db->exec(R"(UPDATE record_element SET value = '{"count_id":"S3","name":"Ortega"' )"
                         R"(WHERE value LIKE '%"S3"%')"));
    // S4's text is cut short and contains no Ortega, so it is passed over without being reported.
    ASSERT_TRUE(db->exec(R"(UPDATE record_element SET value = '{"count_id":' WHERE value LIKE '%"S4"%')"));
  }
  OngoingOrderListScreen screen(o.context());
  test::SignalCounter searched(&screen.state(), &OrderHistoryState::searchFinished);
  screen.state().setSearch(QStringLiteral("ortega"));
  ASSERT_TRUE(searched.waitFor(1));
  ASSERT_EQ(screen.state().model().rowCount(), 1);
  EXPECT_EQ(cell(screen.table(), 0, "Bill No"), "S2");
  const QString status = screen.statusLabel()->text();
  // Only S3 is counted as unreadable.
  EXPECT_TRUE(status.startsWith(QStringLiteral("1 orders could not be read and were not searched: ")))
      << status.toStdString();
  // S3 is the third stored order, so its zero-based path is ORDER_LIST[2].
  EXPECT_TRUE(status.contains(QStringLiteral("ORDER_LIST[2]"))) << status.toStdString();
}

// The red line about an order that cannot be read belongs to the page that holds it.
TEST(OngoingOrderList, APageThatReadsDropsTheProblemOfTheOneBefore) {
  Office o;
  auto& orders = o.t.get<OrderService>();
  // Four paid orders; the second one, S2 at index 1, is broken below.
  for (int i = 1; i <= 4; ++i) orders.addOrder(takeOut("S" + std::to_string(i), i).copyWith({.isPaid = true}));
  ASSERT_TRUE(o.t.store->flush());
  {
    auto db = SqliteDb::open(o.t.storeFile().string());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec(R"(UPDATE record_element SET value = '{"count_id":' WHERE value LIKE '%"S2"%')"));
  }
  OngoingOrderListScreen screen(o.context());
  // With two rows a page, the first page holds S1 and S2, so the status names ORDER_LIST[1].
  screen.state().model().setPageSize(2);
  EXPECT_TRUE(screen.statusLabel()->text().contains(QStringLiteral("ORDER_LIST[1]")))
      << screen.statusLabel()->text().toStdString();
  // The second page holds S3 and S4, which both read, so the status no longer mentions an order
  // path.
  screen.nextPage()->click();
  EXPECT_EQ(cell(screen.table(), 0, "Bill No"), "S3");
  EXPECT_FALSE(screen.statusLabel()->text().contains(QStringLiteral("ORDER_LIST")))
      << screen.statusLabel()->text().toStdString();
}

TEST(OrderHistoryModelTest, AnOrderThatCannotBeReadIsShownAsSuchAndNamed) {
  std::vector<PosOrderModel> orders{takeOut("S1", 1), takeOut("S2", 2), takeOut("S3", 3)};
  OrderHistorySource source;
  // The fake source reports three orders but serves them only through the read callback below.
  source.count = [&] { return orders.size(); };
  source.read = [&](std::size_t first, std::size_t last) -> ReadResult<std::vector<PosOrderModel>> {
    // Any range that includes index 1 fails with a path. Rows 0 and 2 can therefore only show if
    // the model reads them by ranges that leave index 1 out.
    if (first <= 1 && last > 1) return std::unexpected(ReadError{"ORDER_LIST[1].guests[0]", "expected a map"});
    return std::vector<PosOrderModel>(orders.begin() + static_cast<std::ptrdiff_t>(first),
                                      orders.begin() + static_cast<std::ptrdiff_t>(last));
  };
  // Column 1 is expected to show each order's count id as its bill number.
  source.billNumber = BillNumberOf::CountId;
  OrderHistoryModel model(source);
  // Qt's model tester checks the model's consistency as it is built and changed; in Fatal mode a
  // broken rule aborts the test.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.index(0, 1).data().toString(), "S1");
  EXPECT_EQ(model.index(1, 1).data().toString(), "(unreadable)");
  EXPECT_EQ(model.index(2, 1).data().toString(), "S3");
  EXPECT_TRUE(model.readProblem().contains("ORDER_LIST[1].guests[0]")) << model.readProblem().toStdString();
}

// A source that cannot be read at all (the stored list the file could not give at start-up) says so rather
// than show no orders.
TEST(OrderHistoryModelTest, ASourceThatCannotBeReadSaysSoRatherThanShowNoOrders) {
  OrderHistorySource source;
  // A count of zero together with a failing read must still leave a read problem, so an unreadable
  // list is told apart from an empty one.
  source.count = [] { return std::size_t{0}; };
  source.read = [](std::size_t, std::size_t) -> ReadResult<std::vector<PosOrderModel>> {
    return std::unexpected(ReadError{"ORDER_LIST", "the stored orders cannot be read from the file now"});
  };
  source.billNumber = BillNumberOf::CountId;
  OrderHistoryModel model(source);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_TRUE(model.readProblem().contains("ORDER_LIST")) << model.readProblem().toStdString();
}

TEST(OngoingOrderList, ExportWritesTheMatchingOrdersAsSafeCsvAndSaysWhere) {
  Office o;
  test::TempDir documents;
  auto& orders = o.t.get<OrderService>();
  // A name beginning with = is expected in the file with a leading apostrophe, so a spreadsheet
  // takes it as text. The phone's leading + is expected unchanged.
  orders.addOrder(takeOut("S1", 12.5, "=HYPERLINK(\"http://evil\")", "+15550100"));
  orders.addOrder(takeOut("S2", 8, "Ann, the second", ""));
  OngoingOrderListScreen screen(o.context());
  auto& state = screen.state();
  // The export folder is a Documents folder inside the temporary directory, so the file lands
  // under that directory.
  state.setExportFolder(QString::fromStdString((documents.path() / "Documents").string()));
  test::SignalCounter done(&state, &OrderHistoryState::exportFinished);
  screen.exportButton()->click();
  // While the export runs the button shows busy, and a second exportCsv call is refused.
  EXPECT_TRUE(screen.exportButton()->isBusy());
  EXPECT_FALSE(state.exportCsv());  // one export at a time
  ASSERT_TRUE(done.waitFor(1));
  EXPECT_FALSE(screen.exportButton()->isBusy());
  const QString path = state.lastExportPath();
  EXPECT_TRUE(path.startsWith(QString::fromStdString(documents.path().string())));
  EXPECT_TRUE(screen.statusLabel()->text().contains(QStringLiteral("Exported 2 orders to")));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines end in CRLF. Three non-empty lines are expected: the header and one line per order.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("Bill No,Order Type,Date Time,Customer Name,Customer No,Sub Total"));
  EXPECT_TRUE(lines[1].startsWith(
      R"x(S1,TAKE OUT,"December 14, 2026 7:05:09 PM","'=HYPERLINK(""http://evil"")",+15550100,12.50)x"))
      << lines[1].toStdString();
  // A comma inside a name makes the field quoted.
  EXPECT_TRUE(lines[2].contains(R"("Ann, the second")"));
}

TEST(OngoingOrderList, AnExportThatCannotBeWrittenSaysSo) {
  Office o;
  test::TempDir dir;
  // A plain file is made here, so a folder path beneath it can never be created and the export
  // write must fail.
  const auto blocker = dir.path() / "file";
  QFile f(QString::fromStdString(blocker.string()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  o.t.get<OrderService>().addOrder(takeOut("S1", 1));
  OngoingOrderListScreen screen(o.context());
  screen.state().setExportFolder(QString::fromStdString((blocker / "sub").string()));
  // The failed write returns false and sets an error status that begins with the expected message.
  EXPECT_FALSE(screen.state().exportCsv());
  EXPECT_TRUE(screen.state().status().error);
  EXPECT_TRUE(screen.statusLabel()->text().startsWith("The export could not be written"));
}

TEST(OngoingOrderList, TheSettingsIconUploadsOnceAtATimeAndSaysWhenItFailed) {
  Office o;
  auto order = takeOut("S1", 10);
  order.isPaid = true;
  o.t.get<OrderService>().addOrder(order);
  OngoingOrderListScreen screen(o.context());
  // The next request gets an HTTP 500 with an error message.
  o.t.script().answer(500, R"({"status":"error","message":"Upload refused"})");
  test::SignalCounter finished(&screen.state(), &OrderHistoryState::uploadFinished);
  screen.settingsButton()->click();
  // The icon is disabled while an upload runs, and a second upload() call returns false.
  EXPECT_FALSE(screen.settingsButton()->isEnabled());
  EXPECT_FALSE(screen.state().upload());
  ASSERT_TRUE(finished.waitFor(1));
  // Despite the second call, only one request reached the scripted API.
  EXPECT_EQ(o.t.script().requests().size(), 1u);
  EXPECT_TRUE(screen.settingsButton()->isEnabled());
  EXPECT_TRUE(screen.state().status().error);
  EXPECT_FALSE(screen.statusLabel()->text().isEmpty());

  // With a success answer the same icon completes the upload and reports it in the status line.
  o.t.script().answer(200, R"({"status":"success","response":[]})");
  screen.settingsButton()->click();
  ASSERT_TRUE(finished.waitFor(2));
  EXPECT_EQ(screen.statusLabel()->text(), "Paid orders uploaded.");
}

TEST(OrderList, ShowsTheBackOfficesOrdersAndKeepsThemWhenAFetchFails) {
  Office o;
  auto first = takeOut("S1", 20, "Ann");
  // The back office's list comes from the scripted API as a success envelope holding one order
  // map.
  o.t.script().answer(200, toJsonText(json::object{{"status", "success"}, {"response", json::array{first.toMap()}}}));
  OrderListScreen screen(o.context());
  ASSERT_TRUE(test::waitUntil([&] { return screen.state().model().rowCount() == 1; }));
  // This list uses the order's local id as its bill number, where the ongoing list shows the count
  // id.
  EXPECT_EQ(cell(screen.table(), 0, "Bill No"), QString::fromStdString(first.localId));
  EXPECT_EQ(screen.table()->model()->columnCount(), 11);

  // A connection failure on the next fetch must leave the one loaded row in place and report an
  // error.
  o.t.script().fail(ApiError{ApiError::Kind::connection, "connection refused"});
  screen.state().refresh();
  ASSERT_TRUE(test::waitUntil([&] { return !screen.state().fetch().busy(); }));
  EXPECT_EQ(screen.state().model().rowCount(), 1);
  EXPECT_TRUE(screen.state().status().error);
  EXPECT_TRUE(screen.statusLabel()->text().startsWith("The orders could not be loaded"));

  // TRY AGAIN fetches again, and goes once the list is in.
  ASSERT_TRUE(screen.retryButton()->isVisibleTo(&screen));
  const auto second = takeOut("S2", 30, "Bo");
  o.t.script().answer(
      200, toJsonText(json::object{{"status", "success"}, {"response", json::array{first.toMap(), second.toMap()}}}));
  // A successful retry loads both orders, hides the button and clears the error.
  screen.retryButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return screen.state().model().rowCount() == 2; }));
  EXPECT_FALSE(screen.retryButton()->isVisibleTo(&screen));
  EXPECT_FALSE(screen.state().status().error);
}

TEST(OrderList, PrintSendsTheShownPageToTheBillingPrinters) {
  // A local printer process receives the pages, so the test can count and inspect what was
  // printed.
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  Office o;
  o.t.get<OrderService>().addOrder(takeOut("S1", 20, "Ann"));
  OngoingOrderListScreen screen(o.context());
  // With no billing printer configured, printing the shown page returns false and says so in the
  // status line.
  EXPECT_FALSE(screen.state().printShown());
  EXPECT_TRUE(screen.statusLabel()->text().startsWith("No billing printer"));
  o.t.get<PrinterService>().addPrinter(PrinterModel::create(printer.address(), PrinterPaperSize::mm80,
                                                            PrinterConnectionType::network, test::kOfficeNow));
  screen.printButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; }));
  // The received page's width is checked against the one expected for the 80 mm paper set on the
  // printer.
  EXPECT_EQ(printer.page(printer.pages()[0]).width(), 512);
}

TEST(OrderTileRoute, ADineInOrderWithOnePaidGuestOpensPayment) {
  // The whole-table order has a guest at index 0, and the guest pushed next sits at index 1.
  auto order = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, test::kOfficeNow);
  auto guest = GuestModel::create("Ann", test::kOfficeNow);
  order.guestList.push_back(guest);
  EXPECT_EQ(OrderPlaceState::routeForOrder(order), "/billing");
  // Marking the second guest paid changes the route from billing to payment.
  order.guestList[1].isPaid = true;
  EXPECT_EQ(OrderPlaceState::routeForOrder(order), "/payment");
}

TEST(ManageProduct, TheTicketGroupDropDownMovesAProductAndTheDefaultDropsItsEntry) {
  Office o;
  auto noSku = Office::product("p2", "Soup");
  // A product without an SKU shows a run of underscores as its sort code.
  noSku.sku = std::nullopt;
  o.seedProducts({Office::product("p1", "Pizza"), noSku});
  auto& groups = o.t.get<TicketGroupService>();
  auto& map = o.t.get<TicketProductService>();
  const auto grill = groups.addTicketGroup(0xFFFF0000, "Grill");
  ManageProductScreen screen(o.context());
  auto* table = screen.table();
  ASSERT_EQ(table->model()->rowCount(), 2);
  // The Sl column numbers rows from 1.
  EXPECT_EQ(cell(table, 1, "Sl"), "2");
  EXPECT_EQ(cell(table, 0, "Sort Code"), "PZ1");
  EXPECT_EQ(cell(table, 1, "Sort Code"), "_____");
  // Category is expected to read as the literal text null for this fixture.
  EXPECT_EQ(cell(table, 0, "Category"), "null");
  EXPECT_EQ(cell(table, 0, "Price"), "100.00");
  EXPECT_EQ(cell(table, 0, "Tax"), "5.00");  // 5 % of 100, an amount
  EXPECT_EQ(cell(table, 0, "Final Price"), "105.00");
  // Without a mapping a product shows the default Main Kitchen group.
  EXPECT_TRUE(cell(table, 0, "Ticket Group").startsWith("Main Kitchen"));

  // Every confirmation is answered yes while this object lives, and each asked message is
  // recorded.
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Opens the row's menu, checks that it lists the default group first and then Grill, triggers
  // the named action, closes the menu and lets pending events run.
  auto choose = [&](int row, const QString& group) {
    QMenu* menu = screen.openTicketGroupMenu(row);
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (auto* action : menu->actions()) names << action->text();
    EXPECT_EQ(names, (QStringList{"Main Kitchen", "Grill"}));
    for (auto* action : menu->actions()) {
      if (action->text() == group) action->trigger();
    }
    menu->close();
    test::settle();
  };
  choose(0, QStringLiteral("Grill"));
  // Choosing Grill stores a p1 entry holding Grill's id.
  ASSERT_NE(map.ticketProductMap.find("p1"), nullptr);
  EXPECT_EQ(*map.ticketProductMap.find("p1"), grill.id);
  EXPECT_TRUE(cell(table, 0, "Ticket Group").startsWith("Grill"));
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to change ticket group?"});

  // Choosing the default removes p1's entry rather than storing the default's id, leaving the map
  // empty.
  choose(0, QStringLiteral("Main Kitchen"));
  EXPECT_EQ(map.ticketProductMap.find("p1"), nullptr);
  EXPECT_EQ(map.ticketProductMap.size(), 0u);
  EXPECT_TRUE(cell(table, 0, "Ticket Group").startsWith("Main Kitchen"));
}

TEST(TaxList, ShowsTheRateOrFlatAmountAndKeepsTheListWhenASyncFails) {
  struct Case {
    ServiceTaxModel tax;
    const char* value;
  };
  const Case cases[] = {
      {{"Service", "service_charge", 10, false, 0, 0, "dine_in", false, 0}, "10.00 %"},
      {{"GST", "gst", 99, true, 2.5, 2.5, "take_out", false, 0}, "5.00 %"},
      {{"Packing", "flat", 0, false, 0, 0, "delivery", true, 20}, "20.00 Flat"},
  };
  // The first case is a plain rate, shown as 10.00 %. The GST case is split 2.5 + 2.5, so it shows
  // 5.00 % and not its 99. The flat case shows its amount, 20.00 Flat.
  for (const auto& c : cases) EXPECT_EQ(TaxListState::taxValue(c.tax), c.value);

  Office o;
  test::seed(o.t.get<TaxService>().serviceTaxList).assign({cases[0].tax, cases[1].tax});
  TaxListScreen screen(o.context());
  ASSERT_EQ(screen.table()->model()->rowCount(), 2);
  // Stored type and scope keys are shown as words: service_charge becomes Service Charge and
  // take_out becomes Take Out.
  EXPECT_EQ(cell(screen.table(), 0, "Tax Type"), "Service Charge");
  EXPECT_EQ(cell(screen.table(), 1, "Applied On"), "Take Out");
  o.t.script().fail(ApiError{ApiError::Kind::connection, "connection refused"});
  test::SignalCounter ended(&screen.state().fetch(), &ListFetch::finished);
  screen.state().sync();
  // The sync button is disabled while the fetch runs.
  EXPECT_FALSE(screen.syncButton()->isEnabled());
  screen.state().sync();  // ignored while the first runs
  ASSERT_TRUE(ended.waitFor(1));
  // Only the first sync started a fetch, and the failed fetch left both rows in place.
  EXPECT_EQ(screen.state().fetch().started(), 1);
  EXPECT_EQ(screen.table()->model()->rowCount(), 2);
  EXPECT_EQ(screen.fetchStatus()->message(), TaxListState::kFetchFailed);

  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Even with the prompt answered yes, the service list still holds both taxes once pending events
  // have run.
  screen.state().askDelete();
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you really went to delete this tax?"});
  test::settle();
  EXPECT_EQ(o.t.get<TaxService>().serviceTaxList.size(), 2u);
}

TEST(ManageCategory, NumbersTheCategories) {
  Office o;
  std::vector<CategoryModel> categories(2);
  categories[0].id = "c1";
  categories[0].name = "Starters";
  categories[1].id = "c2";
  categories[1].name = "Soups";
  test::seed(o.t.get<CategoryService>().categoryList).assign(categories);
  ManageCategoryScreen screen(o.context());
  ASSERT_EQ(screen.table()->model()->rowCount(), 2);
  // The second category shows Sl 2, numbering from 1.
  EXPECT_EQ(cell(screen.table(), 1, "Sl"), "2");
  EXPECT_EQ(cell(screen.table(), 1, "Category Name"), "Soups");
}

TEST(OtherScreen, ListsTheMapAndAddsNumberedEntries) {
  Office o;
  OtherScreen screen(o.context());
  // The screen starts with no lines. The button click and the direct addEntry call each add a
  // numbered entry, giving p1 - t1 and then p2 - t2.
  EXPECT_TRUE(screen.lines().isEmpty());
  screen.addEntryButton()->click();
  screen.addEntry();
  EXPECT_EQ(screen.lines(), (QStringList{"p1 - t1", "p2 - t2"}));
}

// An erase the disk refused is not told as done: the data stays on disk until the store's retry succeeds.
TEST(OtherScreen, ClearStorageSaysWhetherTheStoreWasErased) {
  // The fault layer is made before the terminal; its rate is then set per pass, 1.0 for the
  // refused pass and 0.0 for the written one.
  test::FaultVfs vfs;
  Office o;
  OtherScreen screen(o.context());
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // The refused pass runs first, so the second pass checks that a later erase that is written
  // reports success.
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "refused" : "written");
    vfs.setFaultRate(fails ? 1.0 : 0.0);
    screen.clearButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return Toast::current(&screen) != nullptr; }));
    EXPECT_FALSE(screen.clearButton()->isBusy());
    Toast* toast = Toast::current(&screen);
    const QString told = toast ? toast->text() : QString();
    // Exactly one of the two messages is expected, depending on whether writes were refused.
    EXPECT_EQ(told.startsWith("Stored data not erased yet: "), fails) << told.toStdString();
    EXPECT_EQ(told == "Stored data erased.", !fails) << told.toStdString();
    // The toast is deleted so the next pass finds the new one through Toast::current.
    delete toast;
  }
}

TEST(DemoScreen, PrintSendsATestPageToEveryBillingPrinter) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  Office o;
  DemoScreen screen(o.context());
  // print() returns false while no billing printer is configured.
  EXPECT_FALSE(screen.print());
  EXPECT_TRUE(screen.statusLabel()->text().startsWith("No billing printer"));
  o.t.get<PrinterService>().addPrinter(PrinterModel::create(printer.address(), PrinterPaperSize::mm58,
                                                            PrinterConnectionType::network, test::kOfficeNow));
  screen.printButton()->click();
  EXPECT_TRUE(screen.printButton()->isBusy());
  // Waits until every test print has finished, then for the printer to receive one page, before
  // checking the status text.
  ASSERT_TRUE(test::waitUntil([&] { return !screen.tests().anyBusy(); }));
  EXPECT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; }));
  EXPECT_TRUE(screen.statusLabel()->text().contains("Test page printed")) << screen.statusLabel()->text().toStdString();
}

}  // namespace
}  // namespace kelvora
