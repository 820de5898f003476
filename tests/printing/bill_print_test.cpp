// The bill and the shift report as the terminal prints them: read from the signed-in state and the
// account settings, with the logo fetched from the back office, or not built at all.
#include <gtest/gtest.h>

#include <QImage>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "common/temp_dir.h"
#include "core/clock.h"
#include "core/order/order_price_summary_model.h"
#include "core/print/bill_layout.h"
#include "core/shift/shift_report_data.h"
#include "net/api_manager.h"
#include "print_terminal.h"
#include "printing/document_renderer.h"
#include "printing/print_queue.h"
#include "services/all_services.h"
#include "services/new_branch_service.h"
#include "services/printer_service.h"
#include "services/register_service.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/table_service.h"
#include "services/timer_service.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

// One fixed instant is used for creating the printer and the orders, and for the shift start
// below.
const TimePoint kNow = test::kPrintNow;

// A signed-in terminal printing on the virtual printer.
struct Terminal : test::PrintTerminal {
  // By default the API address cannot be reached, so only tests that pass the server's address
  // make back-office calls. One 80 mm network printer is added at the given address.
  explicit Terminal(const std::string& printerAddress, std::string apiUrl = test::kUnreachableApi)
      : PrintTerminal(std::move(apiUrl)) {
    registry.get<PrinterService>().addPrinter(
        PrinterModel::create(printerAddress, PrinterPaperSize::mm80, PrinterConnectionType::network, kNow));
  }

  // Seeds the branch, register and staff name straight into the services without any network call;
  // the bill header reads them from there.
  void signIn() {
    test::seed(registry.get<NewBranchService>().selectedBranch)
        .set(std::make_shared<const BranchModel>(fixtures::makeBranch("b1", "Kelvora Bistro Central")));
    test::seed(registry.get<RegisterService>().currentRegister)
        .set(std::make_shared<const RegisterModel>(fixtures::makeRegister("r1")));
    auto staff = std::make_shared<StaffModel>();
    staff->billingUserName = "Mira Café";
    test::seed(registry.get<RegisterService>().posUser).set(staff);
  }
  // The settings carry the logo address and caption. Leaving out clientUser makes the bill refuse
  // with a settings reason.
  void setSettings(const std::string& logo, bool withClientUser = true) {
    json::object settings{{"iconLogoCaption", json::object{{"logo", logo}, {"caption", "Fresh every day"}}}};
    if (withClientUser) settings["clientUser"] = json::object{{"client_user_subdomain", "bistro"}};
    test::seed(registry.get<SettingsService>().settings).set(std::make_shared<const json::object>(std::move(settings)));
  }
};

// A whole-table dine-in order S7 with one fired soup line, 300 in cash, marked as paid.
PosOrderModel paidOrder() {
  auto order = PosOrderModel::createWithWholeTable("S7", OrderType::DINE_IN, kNow);
  order.guestList[0].firedPds = {
      ProductQty::create("p1", "v1", "Soup", "Bowl", 120, 120, 2, true, 6, CourseType::STARTER)};
  order.guestList[0].cash = 300;
  order.isPaid = true;
  return order;
}

// Seats the order at table 4 of the "Terrace" group.
void seat(Terminal& t, const PosOrderModel& order) {
  // Table 4 in the Terrace group points at the order's localId, which is how the header shows
  // "Table No : Terrace 4".
  t.registry.get<TableService>().addTableGroup("Terrace", {TableModel{"t4", "4", order.localId}});
}

TEST(BillPrint, ReadsTheSignedInStateAndPrintsWithTheLogoFromTheBackOffice) {
  test::BackofficeProcess backoffice;
  ASSERT_TRUE(backoffice.start()) << "stand-in back office";
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "virtual printer";
  Terminal t(printer.address());
  t.signIn();
  const std::string logo = backoffice.origin() + "/media/logo.png";
  t.setSettings(logo);
  const PosOrderModel order = paidOrder();
  seat(t, order);

  const auto header = t.queue->billHeader(order);
  ASSERT_TRUE(header) << header.error().toStdString();
  // The expected rows include the settings caption, an address built from the subdomain "bistro",
  // the staff name, the table and the logo as an image row.
  const auto rows = documentLines(generateBill(order, OrderPriceSummaryModel::fromOrder(order, {}), *header));
  for (const std::string& line : std::vector<std::string>{
           "Kelvora Bistro Central", "Fresh every day", "https://bistro.morvane.shop", "Biller : Mira Café",
           "Table No : Terrace 4", "Status : Paid", "[IMAGE " + logo + "]"}) {
    EXPECT_NE(std::ranges::find(rows, line), rows.end()) << line;
  }

  // Printing runs asynchronously: the test waits until the job is counted as sent or failed, and
  // then until the printer holds one page.
  ASSERT_TRUE(t.queue->generateAndPrintBill(order));
  ASSERT_TRUE(test::waitUntil([&] { return t.sent.size() + t.failed.size() == 1; }));
  ASSERT_TRUE(t.failed.empty()) << t.failed.front().reason.toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; })) << printer.log().toStdString();

  // The printed page is the bill drawn with the logo the back office serves.
  const auto cached = t.queue->images().find(logo);
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->size(), QSize(160, 160));
  const PrintDocument bill = generateBill(order, OrderPriceSummaryModel::fromOrder(order, {}), *header);
  // Rendering with the cached logo must be taller than rendering without it, which shows the image
  // is drawn. The printed page must then match that render pixel for pixel.
  const QImage withLogo = renderDocument(bill, 1.6, [&](const std::string&) { return cached; });
  const QImage withoutLogo = renderDocument(bill, 1.6);
  ASSERT_GT(withLogo.height(), withoutLogo.height());
  const QImage got = printer.page(printer.pages()[0]).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(got, printedBitmap(withLogo).convertToFormat(QImage::Format_ARGB32));
}

// A logo that cannot be had (not there, not an image, no address) leaves the bill printed without it.
TEST(BillPrint, ALogoThatCannotBeFetchedIsLeftOut) {
  test::BackofficeProcess backoffice;
  ASSERT_TRUE(backoffice.start());
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  // The four logos are a missing file, a JSON route, a closed port and an empty address. Each must
  // still print, matching a render made with no image lookup.
  const std::string logos[] = {backoffice.origin() + "/media/missing.png", backoffice.origin() + "/control/state",
                               "http://127.0.0.1:1/logo.png", ""};
  for (const auto& logo : logos) {
    SCOPED_TRACE(logo);
    Terminal t(printer.address());
    t.signIn();
    t.setSettings(logo);
    const PosOrderModel order = paidOrder();
    const auto pagesBefore = printer.pages().size();
    ASSERT_TRUE(t.queue->generateAndPrintBill(order));
    ASSERT_TRUE(test::waitUntil([&] { return t.sent.size() + t.failed.size() == 1; }));
    ASSERT_TRUE(t.failed.empty());
    ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == pagesBefore + 1; }));
    const auto header = t.queue->billHeader(order);
    const QImage expected =
        renderDocument(generateBill(order, OrderPriceSummaryModel::fromOrder(order, {}), *header), 1.6);
    EXPECT_EQ(printer.page(printer.pages().back()).convertToFormat(QImage::Format_ARGB32),
              printedBitmap(expected).convertToFormat(QImage::Format_ARGB32));
  }
}

// A bill refused because the account settings never arrived (the network was down when the page opened)
// asks for them again, so that trying again a moment later prints.
TEST(BillPrint, ABillWithoutTheAccountSettingsAsksForThemSoThatARetryWorks) {
  test::BackofficeProcess backoffice;
  ASSERT_TRUE(backoffice.start());
  // The printer address is on port 1, so only the bill header is used in this test.
  Terminal t("127.0.0.1:1", backoffice.apiUrl());
  t.signIn();
  auto login =
      t.api->request("client_user_login_email_password", RequestType::post,
                     {.data = json::object{{"email", "owner@kelvora-demo.test"}, {"password", "Bistro#2024"}}});
  ASSERT_TRUE(test::waitFor(login));
  ASSERT_TRUE(login.result() && *login.result()->isSuccess());
  t.api->setSession({"demo-client", "branch-central", std::string(login.result()->body()->at("token").as_string())});
  const PosOrderModel order = paidOrder();

  // No settings were seeded, so the first header is refused and a settings request is started.
  // Once the settings arrive from the back office, the second header carries the caption from its
  // seed.
  const auto refused = t.queue->billHeader(order);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().contains(QStringLiteral("asked for again now"))) << refused.error().toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return t.registry.get<SettingsService>().settings.get() != nullptr; }));
  const auto header = t.queue->billHeader(order);
  ASSERT_TRUE(header) << header.error().toStdString();
  EXPECT_EQ(header->caption, "Fresh food, friendly people");
}

TEST(BillPrint, RelativeLogoAddressesAreTheBackOfficesOwn) {
  test::BackofficeProcess backoffice;
  ASSERT_TRUE(backoffice.start());
  Terminal t("127.0.0.1:1");
  // With the base URL set, the relative logo path resolves against the test server. whenSettled
  // reports, through its flag, whether the image loaded.
  t.queue->images().setBaseUrl(QUrl(QString::fromStdString(backoffice.apiUrl())));
  bool loaded = false, answered = false;
  t.queue->images().whenSettled("/media/logo.png", t.queue, [&](bool ok) {
    loaded = ok;
    answered = true;
  });
  ASSERT_TRUE(test::waitUntil([&] { return answered; }));
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(t.queue->images().find("/media/logo.png"));
}

// Each case first signs in fully, then removes one piece. The refusal must start with the bill
// prefix and name the piece. It must also start no job, and even after pending events run nothing
// is sent or failed.
TEST(BillPrint, NotBuiltWithoutBranchRegisterStaffOrSettings) {
  const struct {
    const char* name;
    std::function<void(Terminal&)> unset;
    const char* reason;
  } cases[] = {
      {"no branch", [](Terminal& t) { test::seed(t.registry.get<NewBranchService>().selectedBranch).set(nullptr); },
       "branch"},
      {"no register", [](Terminal& t) { test::seed(t.registry.get<RegisterService>().currentRegister).set(nullptr); },
       "register"},
      {"no staff", [](Terminal& t) { test::seed(t.registry.get<RegisterService>().posUser).set(nullptr); }, "staff"},
      {"no settings", [](Terminal& t) { test::seed(t.registry.get<SettingsService>().settings).set(nullptr); },
       "settings"},
      {"no clientUser", [](Terminal& t) { t.setSettings("", false); }, "settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal t("127.0.0.1:1");
    t.signIn();
    t.setSettings("");
    c.unset(t);
    const auto printed = t.queue->generateAndPrintBill(paidOrder());
    ASSERT_FALSE(printed);
    EXPECT_TRUE(printed.error().startsWith("The bill was not printed: ")) << printed.error().toStdString();
    EXPECT_TRUE(printed.error().contains(QString::fromLatin1(c.reason))) << printed.error().toStdString();
    EXPECT_EQ(t.queue->runningJobs(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.sent.empty() && t.failed.empty());
  }
}

TEST(ShiftReportPrint, ReadsTheShiftAndTheSignedInNamesOrIsNotBuilt) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  Terminal t(printer.address());
  ShiftTotals totals;
  totals.openingCash = 100;
  totals.cashPayment = 240;

  // Nothing open or signed in: not built, nothing sent.
  const auto refused = t.queue->generateAndPrintShift(totals);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().startsWith("The shift report was not printed: ")) << refused.error().toStdString();
  ShiftReportData unnamed;
  EXPECT_FALSE(t.queue->generateAndPrintShift(unnamed));
  EXPECT_EQ(t.queue->runningJobs(), 0);

  t.signIn();
  const auto shift = std::make_shared<ShiftModel>();
  // The shift opens eight hours before the fixed instant. The expected page is rendered from the
  // same totals with the branch, register and staff names and the timer's current time.
  shift->startTime = kNow - std::chrono::hours(8);
  shift->openingCash = 100;
  test::seed(t.registry.get<ShiftService>().shift).set(shift);
  ASSERT_TRUE(t.queue->generateAndPrintShift(totals));
  ASSERT_TRUE(test::waitUntil([&] { return t.sent.size() + t.failed.size() == 1; }));
  ASSERT_TRUE(t.failed.empty()) << t.failed.front().reason.toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; }));
  const ShiftReportData data = shiftReportData(totals, "Kelvora Bistro Central", "Counter 1", "Mira Café",
                                               shift->startTime, t.registry.get<TimerService>().now.get());
  EXPECT_EQ(printer.page(printer.pages()[0]).convertToFormat(QImage::Format_ARGB32),
            printedBitmap(renderDocument(generateShiftReport(data), 1.6)).convertToFormat(QImage::Format_ARGB32));

  // Without a printer it is said to be unprinted, not handed to nobody.
  auto& printers = t.registry.get<PrinterService>();
  // Once every printer is removed, the refusal gives this exact message instead of queueing a job.
  for (const auto& p : printers.printers.items()) printers.removePrinter(p.id);
  const auto nowhere = t.queue->generateAndPrintShift(totals);
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error(),
            QStringLiteral("The shift report was not printed: no printer is set up. Add one under Printers."));
}

}  // namespace
}  // namespace kelvora
