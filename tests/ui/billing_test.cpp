// The billing screen: opening (the customer dialog after one second), the product grid's filters and
// item codes, the order panel's guards, lock, guests, lines and payment, the item-option dialogs, the
// order settings panel, and a dine-in order fired to the virtual printer.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include "common/printer.h"
#include "common/seed_for_test.h"
#include "common/terminal.h"
#include "common/wait.h"
#include "core/clock.h"
#include "core/date_time.h"
#include "core/models/printer_model.h"
#include "core/order/billing_rules.h"
#include "printing/print_queue.h"
#include "services/category_service.h"
#include "services/marketplace_service.h"
#include "services/order_service.h"
#include "services/other_charge_service.h"
#include "services/printer_service.h"
#include "services/product_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/table_service.h"
#include "services/tax_service.h"
#include "services/ticket_group_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_order_pay_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/toast.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/order/item_options.h"
#include "ui/order/order_adjustments.h"
#include "ui/order/order_charge_dialogs.h"
#include "ui/order/order_dialogs.h"
#include "ui/order/settings_section.h"
#include "ui/screens/billing/billing_product_section.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/billing/billing_section.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/billing/category_sections.h"
#include "ui/screens/billing/order_lines_model.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"
#include "ui/signed_in_terminal.h"

namespace kelvora {
namespace {

using test::waitUntil;

// Builds one add-on record in the shape the product parser reads: the id doubles as the display
// name, the price and MRP are equal and the discount is 0, so the add-on's cost is just `price`.
json::object addonMap(const std::string& id, double price) {
  return json::object{{"_id", id},
                      {"item_addon_name", id},
                      {"item_addon_type", "veg"},
                      {"item_addon_price", price},
                      {"item_addon_discount", 0},
                      {"item_addon_mrp", price},
                      {"tax_name", nullptr},
                      {"vendor_code", "X"}};
}

// Builds a product record that ProductModel::fromMap accepts. Every product has one "Regular"
// variant priced 100 and is offered at dinner, while `lunch` alone decides whether the lunch
// filter keeps it. `addons` sets how many add-on entries it carries, and `maximum` is the
// selection cap written on each of them.
json::object productMap(const std::string& id, const std::string& name, const std::string& sku,
                        const std::string& category, bool lunch, int addons = 0, int maximum = 2) {
  json::array entries;
  // Each entry holds a single add-on priced 10 times its index plus one, all under the group name
  // "Toppings". For example, p-pizza with 3 gives p-pizza-addon-0, -1 and -2 at 10, 20 and 30. The
  // item-options test sees the three under one header and checks these ids.
  for (int a = 0; a < addons; ++a) {
    entries.push_back(json::object{{"_id", id + "-e" + std::to_string(a)},
                                   {"item_addons_group_name", "Toppings"},
                                   {"item_addon_maximum_select", maximum},
                                   {"item_addons_id", addonMap(id + "-addon-" + std::to_string(a), 10.0 * (a + 1))}});
  }
  return json::object{{"_id", id},
                      {"status", true},
                      {"item_image", json::array{}},
                      {"items", json::array{}},
                      {"item_name", name},
                      {"item_cover_image", nullptr},
                      {"item_cource_starter", false},
                      {"item_cource_main_course", true},
                      {"item_cource_desert", false},
                      {"breakfast", false},
                      {"brunch", false},
                      {"lunch", lunch},
                      {"supper", false},
                      {"dinner", true},
                      {"items_varient", json::array{json::object{{"_id", id + "-v"},
                                                                 {"status", true},
                                                                 {"item_varient_name", "Regular"},
                                                                 {"item_varient_discount", 0},
                                                                 {"item_varient_price", 100},
                                                                 {"item_varient_mrp", 100}}}},
                      {"main_category_id", category},
                      {"item_sku", sku},
                      {"tax_total_percentage", 0},
                      {"tax_is_divided", nullptr},
                      {"is_veg", true},
                      {"item_addons", entries}};
}

// A signed-in terminal with a small catalogue, its back office unreachable, the navigator in a window.
struct Till : test::TestTerminal, test::GatedWindow {
  // The terminal's clock is pinned to a fixed instant, so every `clock.now()` stamp in a test is
  // equal unless the test advances the clock. The print queue is registered and wired as the KOT
  // printer before runReadySteps runs. The catalogue is seeded after sign-in and before the gate
  // window is shown.
  Till()
      : TestTerminal(
            test::TerminalOptions{.now = *parseIso8601("2026-12-15T12:00:00.000"), .instantRegisterWait = true}) {
    test::wireKotPrinter(registry.add<PrintQueue>(registry), registry);
    registry.runReadySteps();
    test::signIn(registry);
    seedCatalogue();
    showGate(registry);
  }
  // The order service is the store every assertion reads back from.
  OrderService& orders() { return registry.get<OrderService>(); }

  // Seeds four products in two categories. The starters are Paneer Tikka (lunch, SKU ABC) and
  // Tomato Soup. The mains are Pizza (lunch, three add-ons, at most 2 chosen) and Butter Naan.
  // These counts drive the expectations: the lunch filter keeps 2 rows, the main-course category
  // keeps 2, and a search for "pan" keeps 1.
  void seedCatalogue() {
    std::vector<ProductModel> products;
    for (const auto& m : {productMap("p-paneer", "Paneer Tikka", "ABC", "c-starters", true),
                          productMap("p-soup", "Tomato Soup", "SP1", "c-starters", false),
                          productMap("p-pizza", "Pizza", "PZ", "c-mains", true, 3, 2),
                          productMap("p-naan", "Butter Naan", "NA", "c-mains", false)}) {
      auto read = ProductModel::fromMap(m);
      // A record the parser rejects throws with the parser's message, so a change to the record
      // shape fails the fixture loudly instead of seeding a shorter catalogue.
      if (!read) throw std::runtime_error(read.error().message());
      products.push_back(*read);
    }
    // Replaces the service's product list wholesale with exactly these four products.
    test::seed(registry.get<ProductService>().productList).assign(products);
    std::vector<CategoryModel> categories;
    for (const auto& [id, name] : {std::pair{"c-starters", "starters"}, std::pair{"c-mains", "main course"}}) {
      // The order of this list is the order of the chips and tiles, so index 1 is "main course" in
      // the filter test. The parse result is dereferenced unchecked.
      categories.push_back(*CategoryModel::fromMap(json::object{{"_id", id}, {"category_name", name}}));
    }
    test::seed(registry.get<CategoryService>().categoryList).assign(categories);
  }

  // Dereferences the lookup unchecked, so only the four seeded ids may be passed.
  const ProductModel& product(const std::string& id) { return *registry.get<ProductService>().findProduct(id); }

  // Creates a whole-table order on "S1" and stores it. The first guest gets a contact number by
  // default, which keeps the customer dialog away; passing "" leaves it empty so the dialog is
  // asked. The returned value is the stored form, so its localId is the one later lookups use.
  PosOrderModel newOrder(OrderType type, const std::string& contact = "5550100100") {
    auto o = PosOrderModel::createWithWholeTable("S1", type, clock.now());
    o.guestList[0].contactNo = contact;
    return orders().addOrder(o);
  }
  // Reads the order back from the service on every call, so assertions see what the screen wrote.
  // The result is dereferenced, so for a deleted order tests call populate directly.
  PosOrderModel stored(const std::string& id) { return *orders().populate(id); }

  // Pushes the billing route with the order's local id as argument and returns the page the
  // navigator built for it.
  BillingScreen* open(const PosOrderModel& order) {
    return openPage<BillingScreen>(QStringLiteral("/billing"), OrderId{order.localId});
  }
};

// An order with one fired KOT and nothing unfired.
PosOrderModel fired(Till& t, PosOrderModel o) {
  // One soup at 100 goes to the fired lines only; the unfired lines are left as they were. With no
  // taxes this makes the pay label read "Pay 100.00".
  o.guestList[0].firedPds = {
      ProductQty::create("p-soup", "v", "Tomato Soup", "", 100, 100, 1, true, 0, CourseType::MAIN_COURSE)};
  // A single KOT named "KOT 1" carries a copy of the whole-table guest; the KOT strip shows it as
  // the chip "1".
  o.kotList = {KotModel::create("KOT 1", {}, {o.guestList[0]}, t.clock.now())};
  o.kotTime = t.clock.now();
  // The order is written and then read back, so the caller holds the stored version rather than
  // its local edit.
  t.orders().updateOrder(o);
  return t.stored(o.localId);
}

TEST(BillingOpening, ShowsTheStoredOrderAndAsksForTheCustomerAfterOneSecond) {
  // An empty contact number makes the customer dialog due once the one-second timer fires, not
  // when the page opens.
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT, "");
  auto* screen = t.open(order);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->state().order()->localId, order.localId);
  EXPECT_EQ(screen->customerTimer().interval(), 1000);
  EXPECT_EQ(t.dialog<NewAddCustomer>(), nullptr);  // not at once
  // Counts timeouts of the screen's own timer, so the wait ends exactly when the dialog is due,
  // without a fixed sleep.
  test::SignalCounter fired(&screen->customerTimer(), &QTimer::timeout);
  ASSERT_TRUE(fired.waitFor());
  auto* customer = t.dialog<NewAddCustomer>();
  ASSERT_NE(customer, nullptr);
  // "Required" shows from the start and "Save Customer" changes nothing while a field is empty.
  EXPECT_EQ(customer->nameField()->errorText(), QStringLiteral("Required"));
  // With both fields empty, save() returns false and the whole-table guest keeps its default name.
  EXPECT_FALSE(customer->save());
  EXPECT_EQ(t.stored(order.localId).guestList[0].name, kWholeTableName);
  // Once name and phone are both filled, save succeeds and writes both to the first guest (the
  // whole table).
  customer->nameField()->setText(QStringLiteral("Asha Rao"));
  customer->phoneField()->setText(QStringLiteral("5550100199"));
  EXPECT_TRUE(customer->save());
  EXPECT_EQ(t.stored(order.localId).guestList[0].name, "Asha Rao");
  EXPECT_EQ(t.stored(order.localId).guestList[0].contactNo, "5550100199");
}

// The service taxes come with the first sync, possibly after the page opened: the total follows them.
TEST(BillingOpening, ThePayButtonFollowsTaxesThatArriveLater) {
  Till t;
  // The fired soup alone makes the total 100, and no service tax is seeded yet.
  auto* screen = t.open(fired(t, t.newOrder(OrderType::TAKE_OUT)));
  EXPECT_EQ(screen->orderPanel()->payButton()->label(), QStringLiteral("Pay 100.00"));
  // The tax is seeded after the page opened. The label moves from 100.00 to 105.00 without
  // reopening, so the panel recomputes whenever the tax list changes.
  test::seed(t.registry.get<TaxService>().serviceTaxList)
      .assign({ServiceTaxModel{"GST", "gst", 5, false, 0, 0, "take_out", false, 0}});
  EXPECT_EQ(screen->orderPanel()->payButton()->label(), QStringLiteral("Pay 105.00"));
}

// A delivery order's customer dialog offers the marketplace names as chips; one chip is highlighted.
TEST(BillingOpening, ADeliveryOrderIsAskedWithTheMarketplaceChips) {
  // Delivery expects one chip per provider added, three in all; take-out gets no chips at all.
  const struct {
    OrderType type;
    int chips;
  } cases[] = {{OrderType::DELIVERY, 3}, {OrderType::TAKE_OUT, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Till t;
    // The same name is added twice and three chips are expected, so duplicate provider names are
    // not merged into one chip.
    for (const char* name : {"Swiggy", "Zomato", "Swiggy"}) t.registry.get<MarketplaceService>().addProvider(name);
    auto* screen = t.open(t.newOrder(c.type, ""));
    test::SignalCounter fired(&screen->customerTimer(), &QTimer::timeout);
    ASSERT_TRUE(fired.waitFor());
    auto* customer = t.dialog<NewAddCustomer>();
    ASSERT_NE(customer, nullptr);
    ASSERT_EQ(customer->providerChips().size(), static_cast<std::size_t>(c.chips));
    // For take-out only the count matters; there is no chip to tap.
    if (c.chips == 0) continue;
    // Index 1 is the second name added, so chip order follows the order of addProvider calls.
    EXPECT_EQ(customer->providerChips()[1]->label(), QStringLiteral("Zomato"));
    QTest::mouseClick(customer->providerChips()[1], Qt::LeftButton);
    // After the tap, only the tapped chip is highlighted; each index is checked and reported on
    // failure.
    for (int i = 0; i < c.chips; ++i) EXPECT_EQ(customer->providerChips()[i]->isHighlighted(), i == 1) << i;
  }
}

TEST(BillingOpening, AnOrderWithAContactNumberIsNotAsked) {
  Till t;
  // The default contact number is set, so even after the timer fires no dialog appears.
  auto* screen = t.open(t.newOrder(OrderType::TAKE_OUT));
  test::SignalCounter fired(&screen->customerTimer(), &QTimer::timeout);
  ASSERT_TRUE(fired.waitFor());
  EXPECT_EQ(t.dialog<NewAddCustomer>(), nullptr);
}

TEST(BillingOpening, LeavingGoesBackToTheOrderPlacePageWithTheHomeSectionOfTheOrder) {
  Till t;
  // The order-place page is pushed first, so `depth` counts the stack that lies beneath the
  // billing page.
  ASSERT_TRUE(t.navigator->push(QStringLiteral("/order-place")));
  const int depth = t.navigator->depth();
  auto* screen = t.open(t.newOrder(OrderType::DELIVERY));
  // The window is activated so the focused search field actually receives the Escape key.
  t.window.activateWindow();
  screen->productSection()->searchField()->setFocus();
  QTest::keyClick(screen->productSection()->searchField(), Qt::Key_Escape);
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/order-place"));
  // The route argument carries the order's type, so the order-place page returns to the section
  // the order belongs to.
  EXPECT_EQ(orderTypeOf(t.navigator->entries().back().argument), OrderType::DELIVERY);
  EXPECT_EQ(t.navigator->depth(), depth);  // the billing page closed, not one more page on the stack
  // The place name does the same.
  screen = t.open(t.newOrder(OrderType::TAKE_OUT));
  // A take-out order shows "Take Out" as its place; the place button then goes back the same way
  // Escape does.
  EXPECT_EQ(screen->state().placeName(), QStringLiteral("Take Out"));
  QTest::mouseClick(screen->orderPanel()->placeButton(), Qt::LeftButton);
  EXPECT_EQ(orderTypeOf(t.navigator->entries().back().argument), OrderType::TAKE_OUT);
}

TEST(BillingOpening, SwipesOpenTheCategoriesButNotAlongTheKotStrip) {
  Till t;
  // A fired dine-in order is used so the KOT strip has a chip to drag across.
  auto* screen = t.open(fired(t, t.newOrder(OrderType::DINE_IN)));
  // A swipe is a press at the widget's centre and a release 150 pixels to the right, with no moves
  // in between.
  auto swipe = [&](QWidget* on, int dx) {
    const QPoint from = on->rect().center();
    QTest::mousePress(on, Qt::LeftButton, {}, from);
    QTest::mouseRelease(on, Qt::LeftButton, {}, from + QPoint(dx, 0));
  };
  // A drag that starts on the KOT strip does not open the categories.
  swipe(screen->orderPanel()->kotStrip(), 150);
  EXPECT_FALSE(screen->state().categoryPanelOpen());
  // The same drag on the age label, elsewhere on the panel, opens the category overlay and shows
  // its barrier.
  swipe(screen->orderPanel()->ageLabel(), 150);
  EXPECT_TRUE(screen->state().categoryPanelOpen());
  EXPECT_TRUE(screen->categoryBarrier()->isVisible());
  // A tap beside the overlay closes it.
  QTest::mouseClick(screen->categoryBarrier(), Qt::LeftButton);
  EXPECT_FALSE(screen->state().categoryPanelOpen());
}

TEST(BillingProducts, ItemCodeEntries) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  auto* screen = t.open(order);
  // The code field takes "<sku> <quantity>" and adds a line as soon as the text is complete.
  QLineEdit* code = screen->productSection()->itemCodeField();
  // Typed key by key, "abc 3" matches SKU ABC regardless of case and adds Paneer Tikka with
  // quantity 3. The field is cleared at once, so no later key reads the same code again.
  QTest::keyClicks(code, QStringLiteral("abc 3"));
  auto lines = t.stored(order.localId).guestList[0].pds;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].productId, "p-paneer");
  EXPECT_EQ(lines[0].quantity, 3);
  EXPECT_TRUE(code->text().isEmpty());  // cleared at once
  // Each malformed entry leaves the order at its one line: no space ("ab3"), a quantity that is
  // not a number ("abc x"), or trailing characters ("abc 3x").
  for (const char* text : {"ab3", "abc x", "abc 3x"}) {
    // Clearing the field first makes each setText one whole change, starting from empty text.
    code->clear();
    // Typed as a whole text, so "abc 3x" never passes through "abc 3".
    code->setText(QString::fromLatin1(text));
    EXPECT_EQ(t.stored(order.localId).guestList[0].pds.size(), 1u) << text;
  }
}

TEST(BillingProducts, SearchIsTrimmedAndIgnoresCase) {
  Till t;
  auto* screen = t.open(t.newOrder(OrderType::TAKE_OUT));
  auto* section = screen->productSection();
  // In Fatal mode the tester aborts on any inconsistent model signal, so every filter change below
  // also checks the proxy's bookkeeping.
  QAbstractItemModelTester tester(section->proxy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(section->proxy()->rowCount(), 4);
  // Leading and trailing spaces and mixed case still match: "  PaN " keeps only Paneer Tikka out
  // of the four.
  QTest::keyClicks(section->searchField(), QStringLiteral("  PaN "));
  ASSERT_EQ(section->proxy()->rowCount(), 1);
  EXPECT_EQ(section->productAt(section->proxy()->index(0, 0))->itemName, "Paneer Tikka");
  // Clearing the search brings back all four products.
  section->searchField()->clear();
  EXPECT_EQ(section->proxy()->rowCount(), 4);
}

TEST(BillingProducts, MealTimeAndCategoryFiltersOfTheSheetAndTheOverlay) {
  Till t;
  auto* screen = t.open(t.newOrder(OrderType::TAKE_OUT));
  auto* proxy = screen->productSection()->proxy();
  // The filter sheet opens as its own dialog, found through the terminal's dialog lookup.
  screen->openFilterSheet();
  auto* sheet = t.dialog<NewCategorySection>();
  ASSERT_NE(sheet, nullptr);
  // The lunch chip keeps the two products seeded with lunch true, and the tap also closes the
  // sheet.
  QTest::mouseClick(sheet->menuTypeChip(MenuType::LUNCH), Qt::LeftButton);
  EXPECT_EQ(t.dialog<NewCategorySection>(), nullptr);  // a tap closes the sheet
  EXPECT_EQ(screen->state().selectedMenuType(), MenuType::LUNCH);
  EXPECT_EQ(proxy->rowCount(), 2);  // Paneer Tikka and Pizza
  // The selected chip again: all meal times.
  screen->openFilterSheet();
  // Tapping the chip that is already selected sets the filter back to ALL, and all four products
  // return.
  QTest::mouseClick(t.dialog<NewCategorySection>()->menuTypeChip(MenuType::LUNCH), Qt::LeftButton);
  EXPECT_EQ(screen->state().selectedMenuType(), MenuType::ALL);
  EXPECT_EQ(proxy->rowCount(), 4);
  // A category chip, then the same tile in the overlay clears it.
  screen->openFilterSheet();
  // Chip 1 is "main course" by seeding order; Pizza and Butter Naan remain.
  QTest::mouseClick(t.dialog<NewCategorySection>()->categoryChips()[1], Qt::LeftButton);
  EXPECT_EQ(proxy->rowCount(), 2);  // the main courses
  // swipe(true) opens the overlay. The tile for the chosen category is highlighted, and its label
  // reads "Main Course", capitalised from the stored "main course".
  screen->state().swipe(true);
  EXPECT_TRUE(screen->categoryPanel()->isVisible());
  auto* mains = screen->categoryPanel()->categoryTiles()[1];
  EXPECT_TRUE(mains->isHighlighted());
  EXPECT_EQ(mains->label(), QStringLiteral("Main Course"));
  // Tapping the highlighted tile clears the category instead of choosing it again, and the
  // menu-type button reads "ALL CATEGORIES".
  QTest::mouseClick(mains, Qt::LeftButton);
  EXPECT_FALSE(screen->state().selectedCategory());
  EXPECT_EQ(proxy->rowCount(), 4);
  EXPECT_EQ(screen->categoryPanel()->menuTypeButton()->label(), QStringLiteral("ALL CATEGORIES"));
  // A swipe to the left closes the overlay, the next one leaves for the take-out section.
  screen->state().swipe(false);
  // The first left swipe only closes the overlay.
  EXPECT_FALSE(screen->categoryPanel()->isVisible());
  // With the overlay closed, a left swipe leaves the page for order-place, carrying the order's
  // type.
  screen->state().swipe(false);
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/order-place"));
  EXPECT_EQ(orderTypeOf(t.navigator->entries().back().argument), OrderType::TAKE_OUT);
}

TEST(BillingGuards, FireAllPrintBillAndPaySayWhatIsMissing) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  auto* screen = t.open(order);
  auto* panel = screen->orderPanel();
  // An order with no lines at all: Fire All asks for an item first.
  QTest::mouseClick(panel->fireAllButton(), Qt::LeftButton);
  EXPECT_EQ(t.toast(), QStringLiteral("Please add Item to guest or table"));
  // Pay and Print Bill check for a KOT before anything else, so with no KOT both say the KOT is
  // empty.
  QTest::mouseClick(panel->payButton(), Qt::LeftButton);
  EXPECT_EQ(t.toast(), QStringLiteral("Your KOT is empty"));
  QTest::mouseClick(panel->printBillButton(), Qt::LeftButton);
  EXPECT_EQ(t.toast(), QStringLiteral("Your KOT is empty"));
  // An unfired line now exists, and the order still has no KOT. Pay and Print Bill now ask for
  // Fire All, so unfired lines are checked before the missing KOT is.
  screen->state().tapProduct(t.product("p-soup"));
  QTest::mouseClick(panel->payButton(), Qt::LeftButton);
  EXPECT_EQ(t.toast(), QStringLiteral("Please Fire All KOT"));
  QTest::mouseClick(panel->printBillButton(), Qt::LeftButton);
  EXPECT_EQ(t.toast(), QStringLiteral("Please Fire All KOT"));
  // None of the refusals left the billing page.
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/billing"));
}

TEST(BillingLock, LockingRefusesChangesAndUnlockingClearsThePrintedBill) {
  Till t;
  // Besides the fired KOT, the order gets a printed-bill stamp, one split guest and an unfired
  // soup line, so locking has state to clear.
  auto order = fired(t, t.newOrder(OrderType::DINE_IN));
  order.printBillTime = t.clock.now();
  order.splitGuestList = {SplitGuestModel::create("Split Guest 1", t.clock.now())};
  order.guestList[0].pds = {
      ProductQty::create("p-soup", "v", "Tomato Soup", "", 100, 100, 1, true, 0, CourseType::MAIN_COURSE)};
  t.orders().updateOrder(order);
  auto* screen = t.open(order);
  // While this object lives, every confirmation is answered yes and its question is recorded for
  // the checks below.
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(screen->orderPanel()->lockButton(), Qt::LeftButton);
  // The lock is polled for because the stored change may land after the click returns. Locking
  // clears the print stamp and the split guests.
  ASSERT_TRUE(waitUntil([&] { return !t.stored(order.localId).modify; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{QStringLiteral("Do you want to lock modify order?")});
  EXPECT_FALSE(t.stored(order.localId).printBillTime);
  EXPECT_TRUE(t.stored(order.localId).splitGuestList.empty());
  // Locked: no line, guest or product changes.
  const std::string lineId = order.guestList[0].pds[0].id;
  // On a locked order, tapping a line shows the unlock message and opens no quantity pad.
  screen->state().tapLine(lineId);
  EXPECT_EQ(t.toast(), QString::fromLatin1(kUnlockFirstMessage));
  EXPECT_EQ(t.dialog<SelectQtyWidget>(), nullptr);
  t.clock.advance(std::chrono::seconds(1));
  screen->state().removeLine(lineId);
  screen->state().addGuest();
  screen->state().tapProduct(t.product("p-naan"));
  // removeLine, addGuest and tapProduct were all refused: still one guest with one line.
  EXPECT_EQ(t.stored(order.localId).guestList.size(), 1u);
  EXPECT_EQ(t.stored(order.localId).guestList[0].pds.size(), 1u);
  // A second tap on the same button unlocks, after a question of its own.
  QTest::mouseClick(screen->orderPanel()->lockButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return t.stored(order.localId).modify; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you want to unlock modify order?"));
}

// Without a printer the bill is not stamped printed: nothing could print it.
TEST(BillingPrint, WithoutAPrinterTheBillIsNotPrintedAndSaysSo) {
  // No printer is registered in this test.
  Till t;
  const auto order = fired(t, t.newOrder(OrderType::TAKE_OUT));
  auto* screen = t.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  ConfirmationAlert::clearAskedMessages();
  QTest::mouseClick(screen->orderPanel()->printBillButton(), Qt::LeftButton);
  // The refusal comes before any question: nothing was asked, no print time was stamped, and the
  // order stays unlocked (modify is still true).
  EXPECT_EQ(t.toast(), QStringLiteral("The bill was not printed: no printer is set up. Add one under Printers."));
  EXPECT_TRUE(ConfirmationAlert::askedMessages().isEmpty());
  EXPECT_FALSE(t.stored(order.localId).printBillTime);
  EXPECT_TRUE(t.stored(order.localId).modify);
}

// While the bill waits for its logo the button is busy and a second tap prints nothing more; once the
// logo is had (or cannot be), the bill goes and the button is free again.
TEST(BillingPrint, TheButtonIsBusyUntilTheBillIsHandedToThePrinters) {
  Till t;
  std::vector<PreviewRequest> printed;
  // The preview presenter collects the print requests, so the test can count what was handed on
  // without showing anything.
  t.registry.get<PrintQueue>().setPreviewPresenter([&printed](std::vector<PreviewRequest> requests) {
    printed.insert(printed.end(), requests.begin(), requests.end());
  });
  // A network printer is registered so that the missing-printer refusal does not apply.
  t.registry.get<PrinterService>().addPrinter(
      PrinterModel::create("127.0.0.1:9", PrinterPaperSize::mm80, PrinterConnectionType::network, t.clock.now()));
  // The server accepts the logo connection and never replies, which holds the bill at the logo
  // step.
  QTcpServer silent;  // takes the logo's request and answers nothing until closed
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const std::string logo = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/logo.png";
  // Besides the logo, the settings carry a caption and the client subdomain; another test shows
  // that a bill without account settings cannot be built.
  json::object settings{{"iconLogoCaption", json::object{{"logo", logo}, {"caption", "Fresh every day"}}},
                        {"clientUser", json::object{{"client_user_subdomain", "bistro"}}}};
  test::seed(t.registry.get<SettingsService>().settings).set(std::make_shared<const json::object>(std::move(settings)));
  const auto order = fired(t, t.newOrder(OrderType::TAKE_OUT));
  auto* screen = t.open(order);
  auto* button = screen->orderPanel()->printBillButton();
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  ConfirmationAlert::clearAskedMessages();
  QTest::mouseClick(button, Qt::LeftButton);
  // Once the logo request has connected, the button is busy and the print time is already stamped,
  // so the stamp comes before the logo arrives.
  ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
  EXPECT_TRUE(button->isBusy());
  EXPECT_TRUE(t.stored(order.localId).printBillTime.has_value());
  // A tap while the button is busy asks no second question: exactly one question stays recorded.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(ConfirmationAlert::askedMessages().size(), 1);
  // The logo's server goes away: the bill goes without it.
  QTcpSocket* request = silent.nextPendingConnection();
  ASSERT_NE(request, nullptr);
  // Aborting the pending connection and closing the server makes the logo fetch fail. The bill is
  // still handed on, the button frees, and exactly one preview is produced.
  request->abort();
  silent.close();
  ASSERT_TRUE(waitUntil([&] { return !button->isBusy(); }));
  ASSERT_TRUE(waitUntil([&] { return !printed.empty(); }));
  EXPECT_EQ(printed.size(), 1u);
}

TEST(BillingLock, PrintingTheBillLocksTheOrder) {
  Till t;
  std::vector<PreviewRequest> printed;
  t.registry.get<PrintQueue>().setPreviewPresenter([&printed](std::vector<PreviewRequest> requests) {
    printed.insert(printed.end(), requests.begin(), requests.end());
  });
  auto& printers = t.registry.get<PrinterService>();
  printers.addPrinter(
      PrinterModel::create("127.0.0.1:9", PrinterPaperSize::mm80, PrinterConnectionType::network, t.clock.now()));
  const auto order = fired(t, t.newOrder(OrderType::TAKE_OUT));
  auto* screen = t.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // The account settings have not arrived: the bill cannot be built, says so, and the order stays open.
  QTest::mouseClick(screen->orderPanel()->printBillButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !t.toast().isEmpty(); }));
  EXPECT_TRUE(t.toast().startsWith(QStringLiteral("The bill was not printed"))) << t.toast().toStdString();
  // The failed attempt leaves the order unlocked and unstamped, produces no preview and leaves the
  // button free.
  EXPECT_TRUE(t.stored(order.localId).modify);
  EXPECT_FALSE(t.stored(order.localId).printBillTime);
  EXPECT_TRUE(printed.empty());
  EXPECT_FALSE(screen->orderPanel()->printBillButton()->isBusy()) << "free to try again";
  // An empty logo leaves nothing to wait for before the bill is built.
  json::object settings{{"iconLogoCaption", json::object{{"logo", ""}, {"caption", "Fresh every day"}}},
                        {"clientUser", json::object{{"client_user_subdomain", "bistro"}}}};
  test::seed(t.registry.get<SettingsService>().settings).set(std::make_shared<const json::object>(std::move(settings)));
  ConfirmationAlert::clearAskedMessages();
  QTest::mouseClick(screen->orderPanel()->printBillButton(), Qt::LeftButton);
  // After the yes, the bill is stamped printed, the order locks (modify false), the button is
  // highlighted, and the preview's title starts with "Bill".
  ASSERT_TRUE(waitUntil([&] { return t.stored(order.localId).printBillTime.has_value(); }));
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{QStringLiteral("Do you went to print bill?")});
  EXPECT_FALSE(t.stored(order.localId).modify);
  EXPECT_TRUE(screen->orderPanel()->printBillButton()->isHighlighted());
  ASSERT_TRUE(waitUntil([&] { return !printed.empty(); }));
  EXPECT_TRUE(printed[0].title.startsWith(QStringLiteral("Bill")));
  // Any line id, even one that does not exist, gets the unlock message, so the lock is checked
  // before the line is looked up.
  screen->state().tapLine("any");
  EXPECT_EQ(t.toast(), QString::fromLatin1(kUnlockFirstMessage));
}

TEST(BillingLock, TheLockOfAnAppOrderDoesNothing) {
  Till t;
  auto order = t.newOrder(OrderType::APP_ORDER);
  // A non-empty app order record is what makes this an app order for the lock button.
  order.appOrder = json::object{{"_id", "app-1"}};
  t.orders().updateOrder(order);
  auto* screen = t.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(screen->orderPanel()->lockButton(), Qt::LeftButton);
  // Queued events are flushed so that any deferred question would be recorded before the checks.
  QApplication::processEvents();
  EXPECT_TRUE(ConfirmationAlert::askedMessages().isEmpty());
  EXPECT_TRUE(t.stored(order.localId).modify);
}

TEST(BillingGuests, NumberedOnAndShownWithTheirLines) {
  Till t;
  const auto order = t.newOrder(OrderType::DINE_IN);
  auto* screen = t.open(order);
  auto* panel = screen->orderPanel();
  // Added guests are numbered after the whole table, which stays at index 0: two taps give "Guest
  // 1" and "Guest 2".
  QTest::mouseClick(panel->addGuestButton(), Qt::LeftButton);
  QTest::mouseClick(panel->addGuestButton(), Qt::LeftButton);
  auto stored = t.stored(order.localId);
  ASSERT_EQ(stored.guestList.size(), 3u);
  EXPECT_EQ(stored.guestList[2].name, "Guest 2");
  // addedGuestCount counts only the added guests, not the whole table.
  EXPECT_EQ(addedGuestCount(stored), 2);
  QTest::mouseClick(panel->addGuestButton(), Qt::LeftButton);
  EXPECT_EQ(t.stored(order.localId).guestList[3].name, "Guest 3");
  // The whole-table guest is selected: its lines show under its card, the other cards alone.
  screen->state().tapProduct(t.product("p-soup"));
  // Rows are the whole-table card, its one line, then three bare guest cards: 5 rows. A card reads
  // "name (line count) PH - contact".
  const auto& rows = panel->linesModel()->rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].text, QStringLiteral("Whole Table (1) PH - 5550100100"));
  EXPECT_EQ(rows[1].kind, OrderPanelRow::Kind::Line);
  EXPECT_EQ(rows[2].text, QStringLiteral("Guest 1 (0) PH - "));
  // Selecting Guest 1 shows its (empty) list and hides the whole table's lines.
  screen->state().selectGuest(t.stored(order.localId).guestList[1].localId);
  EXPECT_EQ(panel->linesModel()->rows().size(), 4u);
}

TEST(BillingGuests, TheGuestListFollowsAnOrderRowByRow) {
  const auto now = *parseIso8601("2026-12-15T12:00:00.000");
  // No screen here: the row builder and the model are driven directly, with a whole table and one
  // added guest.
  PosOrderModel order = withGuestAdded(PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, now), now);
  for (int i = 0; i < 100; ++i) {
    order.guestList[0].pds.push_back(
        ProductQty::create("p" + std::to_string(i), "v", "Dish", "", 10, 10, 1, true, 0, CourseType::MAIN_COURSE));
  }
  // Two guest cards plus 100 lines give 102 rows.
  OrderLinesModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setRows(orderPanelRows(order));
  ASSERT_EQ(model.rowCount(), 102);
  // The spies tell apart incremental updates and full resets, which the checks below rely on.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  // A new line (shown first under its guest): one row inserted; the card's count repainted.
  order.guestList[0].pds.push_back(
      ProductQty::create("p-new", "v", "New", "", 10, 10, 1, true, 0, CourseType::MAIN_COURSE));
  // The new line appears first under its guest: a single insertion at row 1, right after the card
  // at row 0. One dataChanged repaints the card's count, and nothing is removed.
  model.setRows(orderPanelRows(order));
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(removed.count(), 0);
  // A changed quantity: one row repainted.
  changed.clear();
  order.guestList[0].pds[50].quantity = 4;
  model.setRows(orderPanelRows(order));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  // Another guest selected: the whole table's lines go in one removal.
  order.guestId = order.guestList[1].localId;
  // With the added guest selected, the whole table's 101 lines go in one removal, leaving the two
  // cards. There is no reset, and the model ends equal to freshly built rows.
  model.setRows(orderPanelRows(order));
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(model.rows(), orderPanelRows(order));
}

TEST(BillingPayment, DropsGuestsWithoutFiredLinesAndCarriesTheOrder) {
  Till t;
  auto order = t.newOrder(OrderType::DINE_IN);
  // Guest 1 is added with no lines; `fired` then gives only the whole table a fired soup.
  order = withGuestAdded(order, t.clock.now());
  t.orders().updateOrder(order);
  order = fired(t, t.stored(order.localId));  // the whole table has fired lines, Guest 1 none
  auto* screen = t.open(order);
  // Pay drops guests that have no fired lines and clears the selected guest, then opens the
  // payment route with this order's id.
  QTest::mouseClick(screen->orderPanel()->payButton(), Qt::LeftButton);
  const auto stored = t.stored(order.localId);
  ASSERT_EQ(stored.guestList.size(), 1u);
  EXPECT_TRUE(stored.guestList[0].isWholeTable);
  EXPECT_FALSE(stored.guestId);
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/payment"));
  EXPECT_EQ(orderIdOf(t.navigator->entries().back().argument), order.localId);
}

// An app order is paid through the app: "Pay" gives way to the app order's pay button.
TEST(BillingPayment, AnAppOrderShowsTheAppPayButtonInsteadOfPay) {
  Till t;
  auto order = fired(t, t.newOrder(OrderType::APP_ORDER));
  // The app record carries its own grand total, 31.5, which the app button shows in place of the
  // fired 100.
  order.appOrder = json::object{{"_id", "app-1"}, {"order_payment_status", "cash"}, {"order_grand_total", 31.5}};
  t.orders().updateOrder(order);
  auto* screen = t.open(order);
  auto* appPay = screen->orderPanel()->appPayButton();
  ASSERT_NE(appPay, nullptr);
  EXPECT_TRUE(appPay->isVisible());
  EXPECT_FALSE(screen->orderPanel()->payButton()->isVisible());
  // The payment status "cash" is shown as the label prefix "COD".
  EXPECT_EQ(appPay->label(), QStringLiteral("COD 31.50"));
  QTest::mouseClick(appPay, Qt::LeftButton);
  // Both the app button and pay() leave the page where it is, and the stored order is unchanged.
  screen->state().pay();
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/billing"));
  EXPECT_EQ(t.stored(order.localId), order) << "nothing is readied for payment";

  // A plain order keeps "Pay".
  auto* plain = t.open(fired(t, t.newOrder(OrderType::TAKE_OUT)));
  // A plain take-out order shows Pay and hides the app button.
  EXPECT_TRUE(plain->orderPanel()->payButton()->isVisible());
  EXPECT_FALSE(plain->orderPanel()->appPayButton()->isVisible());
}

TEST(BillingPayment, WithNoGuestSelectedAProductIsRefused) {
  Till t;
  auto order = fired(t, t.newOrder(OrderType::TAKE_OUT));
  // The stored order is replaced by readyForPayment's result before the page opens. The screen
  // reads that stored form, with no guest selected.
  t.orders().updateOrder(readyForPayment(order));
  auto* screen = t.open(order);
  // With no guest selected, a product tap adds nothing and asks for a guest.
  screen->state().tapProduct(t.product("p-soup"));
  EXPECT_EQ(t.toast(), QStringLiteral("Select Whole Table or Guest"));
}

TEST(BillingItemOptions, AddonLimitsAndWhatClosingTheDialogGives) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  auto* screen = t.open(order);
  // A product with add-ons opens the option dialog instead of adding a line at once.
  screen->state().tapProduct(t.product("p-pizza"));
  auto* modifier = t.dialog<SelectModifier>();
  ASSERT_NE(modifier, nullptr);
  // The header shows minimum 0 and maximum 2; the maximum comes from item_addon_maximum_select.
  EXPECT_EQ(modifier->groupHeader(0)->text(), QStringLiteral("Toppings (Minimum 0 & Maximum 2)"));
  QTest::mouseClick(modifier->addonTile(0, 0), Qt::LeftButton);
  QTest::mouseClick(modifier->addonTile(0, 1), Qt::LeftButton);
  // With two add-ons already chosen, the third tap is refused and its tile stays unhighlighted.
  QTest::mouseClick(modifier->addonTile(0, 2), Qt::LeftButton);  // the maximum is reached
  EXPECT_FALSE(modifier->addonTile(0, 2)->isHighlighted());
  // Deselecting the first add-on frees a place, so the third can now be chosen.
  QTest::mouseClick(modifier->addonTile(0, 0), Qt::LeftButton);  // frees a place
  QTest::mouseClick(modifier->addonTile(0, 2), Qt::LeftButton);
  // The back action closes it, and closing confirms.
  QTest::keyClick(AppDialog::topmost(&t.window), Qt::Key_Escape);
  auto lines = t.stored(order.localId).guestList[0].pds;
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].addons.size(), 2u);
  EXPECT_EQ(lines[0].addons[0].id(), "p-pizza-addon-1");
  EXPECT_EQ(lines[0].addons[1].id(), "p-pizza-addon-2");
  // Nothing chosen, closed with "Done": the pizza without add-ons, a line of its own.
  screen->state().tapProduct(t.product("p-pizza"));
  // Done with nothing chosen gives a second line without add-ons; it does not merge into the first
  // pizza line.
  QTest::mouseClick(t.dialog<SelectModifier>()->doneButton(), Qt::LeftButton);
  lines = t.stored(order.localId).guestList[0].pds;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].addons.empty());
  // A tap beside the dialog does not close it.
  screen->state().tapProduct(t.product("p-pizza"));
  auto* open = AppDialog::topmost(&t.window);
  // The click at (3,3) lands near the dialog's top-left corner and leaves the same dialog topmost.
  QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(AppDialog::topmost(&t.window), open);
}

TEST(BillingItemOptions, TheQuantityPad) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  auto* screen = t.open(order);
  screen->state().tapProduct(t.product("p-soup"));
  const std::string lineId = t.stored(order.localId).guestList[0].pds[0].id;
  // A tap on the line opens the pad.
  auto* view = screen->orderPanel()->linesView();
  // Row 0 is the guest card, so row 1 is the soup. The tap 20 pixels from the right edge opens the
  // pad, while a tap near the left edge hits the delete icon.
  view->tap(1, QPoint(view->viewport()->width() - 20, 20));
  auto* pad = t.dialog<SelectQtyWidget>();
  ASSERT_NE(pad, nullptr);
  // The pad's grid offers 1000 quantity tiles.
  EXPECT_EQ(pad->grid()->model()->rowCount(), 1000);
  // A tile writes its number into the field and highlights it, and the pad stays open.
  pad->tapTile(12);
  EXPECT_EQ(pad->field()->text(), QStringLiteral("12"));
  EXPECT_EQ(pad->highlighted(), 12);
  EXPECT_EQ(AppDialog::topmost(&t.window)->content(), pad);  // a tile does not close it
  QTest::mouseClick(pad->saveButton(), Qt::LeftButton);
  EXPECT_EQ(t.stored(order.localId).guestList[0].pds[0].quantity, 12);
  // Empty: "Required"; too large for a whole number: refused with a message; the pad stays.
  screen->state().tapLine(lineId);
  // The reopened pad starts with an empty field, so saving fails with "Required".
  pad = t.dialog<SelectQtyWidget>();
  EXPECT_FALSE(pad->save());
  EXPECT_EQ(pad->field()->errorText(), QStringLiteral("Required"));
  // A value that overflows a whole number is refused with its own message.
  pad->field()->setText(QStringLiteral("99999999999999999999999"));
  EXPECT_FALSE(pad->save());
  EXPECT_EQ(pad->field()->errorText(), QStringLiteral("Too large a number"));
  // 1500 is past the tiles, and highlighted() then reports 0; Back keeps the stored 12.
  pad->field()->setText(QStringLiteral("1500"));
  EXPECT_EQ(pad->highlighted(), 0);
  QTest::mouseClick(pad->backButton(), Qt::LeftButton);
  EXPECT_EQ(t.stored(order.localId).guestList[0].pds[0].quantity, 12);
  // 0 is a number too.
  screen->state().tapLine(lineId);
  // "0" is accepted and stored as quantity 0; it is neither treated as empty nor used to remove
  // the line.
  t.dialog<SelectQtyWidget>()->field()->setText(QStringLiteral("0"));
  QTest::mouseClick(t.dialog<SelectQtyWidget>()->saveButton(), Qt::LeftButton);
  EXPECT_EQ(t.stored(order.localId).guestList[0].pds[0].quantity, 0);
}

TEST(BillingItemOptions, RemovingALineAsksFirst) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  auto* screen = t.open(order);
  screen->state().tapProduct(t.product("p-soup"));
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  auto* view = screen->orderPanel()->linesView();
  // 30 pixels from the left of row 1 is the delete icon. It asks first, and the removal lands
  // after the yes.
  view->tap(1, QPoint(30, 20));  // the delete icon
  ASSERT_TRUE(waitUntil([&] { return t.stored(order.localId).guestList[0].pds.empty(); }));
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{QStringLiteral("Do you went to remove this product?")});
}

TEST(BillingNotes, BackOnTheGuestNotesChangesNothingAndOnTheOrderNotesKeepsTheFlags) {
  Till t;
  const auto order = t.newOrder(OrderType::DINE_IN);
  auto* screen = t.open(order);
  screen->state().addGuest();
  const auto guest = t.stored(order.localId).guestList[1];
  // The result starts out holding a value, so a callback with nullopt shows up as a change.
  std::optional<KotNotesModel> result{KotNotesModel{}};
  askGuestNotes(screen, guest.kotNotes, [&](std::optional<KotNotesModel> n) { result = n; });
  auto* guestNotes = t.dialog<AddNewKotNotes>();
  ASSERT_NE(guestNotes, nullptr);
  // The flag toggles on the dialog's own copy, and Back then reports nullopt.
  QTest::mouseClick(guestNotes->tiles()->tile(KotNoteFlag::LessSalt), Qt::LeftButton);
  EXPECT_TRUE(guestNotes->tiles()->tile(KotNoteFlag::LessSalt)->isHighlighted());
  QTest::mouseClick(guestNotes->backButton(), Qt::LeftButton);
  EXPECT_FALSE(result);
  // Saved: the held copy with the text.
  askGuestNotes(screen, guest.kotNotes, [&](std::optional<KotNotesModel> n) {
    if (n) screen->state().setGuestNotes(guest.localId, *n);
  });
  guestNotes = t.dialog<AddNewKotNotes>();
  QTest::mouseClick(guestNotes->tiles()->tile(KotNoteFlag::ForKids), Qt::LeftButton);
  guestNotes->notesField()->setText(QStringLiteral("no nuts"));
  QTest::mouseClick(guestNotes->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(t.stored(order.localId).guestList[1].kotNotes.forKids);
  EXPECT_EQ(t.stored(order.localId).guestList[1].kotNotes.notes, "no nuts");

  screen->openOrderNotes();
  auto* orderNotes = t.dialog<AddKotNotes>();
  ASSERT_NE(orderNotes, nullptr);
  QTest::mouseClick(orderNotes->tiles()->tile(KotNoteFlag::HighSpicy), Qt::LeftButton);
  // An order-notes flag is stored the moment it is tapped, not on Save.
  EXPECT_TRUE(t.stored(order.localId).kotNotes.highSpicy);  // stored at once
  orderNotes->notesField()->setText(QStringLiteral("dropped"));
  // Back drops the unsaved text but keeps the flag that was already stored.
  QTest::mouseClick(orderNotes->backButton(), Qt::LeftButton);
  EXPECT_TRUE(t.stored(order.localId).kotNotes.highSpicy);
  EXPECT_EQ(t.stored(order.localId).kotNotes.notes, "");
  screen->openOrderNotes();
  // Saving the text leaves the earlier flag in place.
  t.dialog<AddKotNotes>()->notesField()->setText(QStringLiteral("window seat"));
  QTest::mouseClick(t.dialog<AddKotNotes>()->saveButton(), Qt::LeftButton);
  EXPECT_EQ(t.stored(order.localId).kotNotes.notes, "window seat");
  EXPECT_TRUE(t.stored(order.localId).kotNotes.highSpicy);
}

TEST(BillingSettings, EveryActionOfThePanel) {
  Till t;
  auto order = fired(t, t.newOrder(OrderType::DINE_IN));
  // A default discount is enough for the Discount button to show as set.
  order.discount = DiscountModel{};
  t.orders().updateOrder(order);
  // Table t4 is tied to the order, so deleting the order can be seen to free it.
  t.registry.get<TableService>().addTableGroup("Terrace", {TableModel{"t4", "4", order.localId}});
  auto* screen = t.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Each action closes the panel, so every step reopens it. The EXPECT does not stop a lambda that
  // has to return the pointer.
  auto settings = [&] {
    screen->openSettings();
    auto* panel = t.dialog<SettingsSection>();
    EXPECT_NE(panel, nullptr);
    return panel;
  };
  auto* panel = settings();
  EXPECT_TRUE(panel->button(QStringLiteral("Discount"))->isHighlighted());
  // With a discount present, Discount asks whether to remove it and then clears it.
  QTest::mouseClick(panel->button(QStringLiteral("Discount")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !t.stored(order.localId).discount; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you went to remove discount?"));
  // "Tax & Flat Fees" removes the service tax after its own question.
  QTest::mouseClick(panel->button(QStringLiteral("Tax & Flat Fees")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !t.stored(order.localId).applyServiceTax; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do tou went to remove service tax?"));
  // Rounded Bill: stored, and the panel closes.
  panel->roundedSwitch()->setChecked(false);
  EXPECT_FALSE(t.stored(order.localId).roundedBill);
  EXPECT_EQ(t.dialog<SettingsSection>(), nullptr);
  // Position: the order panel moves to the left.
  settings()->positionSwitch()->setChecked(false);
  // Events are flushed so the new layout applies before the positions are compared.
  QApplication::processEvents();
  EXPECT_FALSE(screen->state().orderPanelRight());
  EXPECT_LT(screen->orderPanel()->x(), screen->productSection()->x());
  // Add Notes: the panel closes and the notes dialog opens.
  settings()->state().addNotes();
  EXPECT_NE(t.dialog<AddKotNotes>(), nullptr);
  AppDialog::topmost(&t.window)->done();
  // Pay Entire Bill with an unfired line: refused; without: the payment page.
  screen->state().tapProduct(t.product("p-soup"));
  // With the new soup unfired, paying the entire bill is refused with the Fire All message.
  settings()->state().payEntireBill();
  EXPECT_EQ(t.toast(), QStringLiteral("Please Fire All KOT"));
  // The removal asks first and lands asynchronously, hence the wait.
  screen->state().removeLine(t.stored(order.localId).guestList[0].pds[0].id);
  ASSERT_TRUE(waitUntil([&] { return t.stored(order.localId).guestList[0].pds.empty(); }));
  settings()->state().payEntireBill();
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/payment"));
  EXPECT_EQ(orderIdOf(t.navigator->entries().back().argument), order.localId);
  t.navigator->back();
  QApplication::processEvents();
  // Course: the course page with the order.
  QPointer<SettingsSection> coursePanel = settings();
  coursePanel->state().course();
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/course-manage"));
  QApplication::processEvents();
  EXPECT_TRUE(!coursePanel || !coursePanel->isVisible()) << "the course page is not opened beneath the panel";
  t.navigator->back();
  QApplication::processEvents();
  // Delete Order: removed, the table freed, back on the floor.
  screen = qobject_cast<BillingScreen*>(t.navigator->currentPage());
  ASSERT_NE(screen, nullptr);
  panel = settings();
  QTest::mouseClick(panel->button(QStringLiteral("Delete Order")), Qt::LeftButton);
  // Deleting removes the order and frees its table. It returns to the floor with the dine-in type
  // and a stack of one page.
  ASSERT_TRUE(waitUntil([&] { return !t.orders().populate(order.localId); }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you went to remove this order?"));
  EXPECT_FALSE(t.registry.get<TableService>().tableByOrderId(order.localId));
  EXPECT_EQ(t.navigator->currentRoute(), QStringLiteral("/order-place"));
  EXPECT_EQ(orderTypeOf(t.navigator->entries().back().argument), OrderType::DINE_IN);
  EXPECT_EQ(t.navigator->depth(), 1) << "the pages of the deleted order are closed";
  QApplication::processEvents();
  // The "no longer open" toast is kept for removals made elsewhere; this page's own delete does
  // not show it.
  EXPECT_NE(t.toast(), QStringLiteral("This order is no longer open")) << "the delete was this page's own";
}

// An order removed from elsewhere while its billing page shows is said on the page.
TEST(BillingSettings, AnOrderRemovedElsewhereIsSaid) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  t.open(order);
  // Removing the order through the service while the page shows it makes the page say so once
  // events are processed.
  t.orders().removeOrder(order.localId);
  QApplication::processEvents();
  EXPECT_EQ(t.toast(), QStringLiteral("This order is no longer open"));
}

// The panel's "Discount" and "Charges" open the same dialogs as the payment screen, and their Save or
// tap changes the stored order.
TEST(BillingSettings, DiscountAndChargesOpenTheirDialogsAndChangeTheStoredOrder) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  auto* screen = t.open(order);
  // The charge is added after the page opened, and the charge dialog still lists it.
  const auto packing = t.registry.get<OtherChargeService>().addOtherCharge("Packing", 10);
  screen->openSettings();
  auto* panel = t.dialog<SettingsSection>();
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(panel->button(QStringLiteral("Discount")), Qt::LeftButton);
  auto* discount = t.dialog<AddDiscount>();
  ASSERT_NE(discount, nullptr);
  // Keys are typed into the fields' line edits, so the dialog sees the same input a user would
  // give.
  QTest::keyClicks(discount->nameField()->lineEdit(), QStringLiteral("Regulars"));
  QTest::keyClicks(discount->valueField()->lineEdit(), QStringLiteral("10"));
  QTest::mouseClick(discount->saveButton(), Qt::LeftButton);
  const auto saved = t.stored(order.localId).discount;
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->name, "Regulars");
  // Saved as flat with value 10 under the typed name.
  EXPECT_TRUE(saved->isFlat);
  EXPECT_EQ(saved->value, 10);
  // Save closes only the discount dialog; the settings panel stays topmost, with Discount shown as
  // set.
  EXPECT_EQ(t.dialog<SettingsSection>(), panel) << "Save closes the discount dialog only";
  EXPECT_TRUE(panel->button(QStringLiteral("Discount"))->isHighlighted());

  QTest::mouseClick(panel->button(QStringLiteral("Charges")), Qt::LeftButton);
  auto* charges = t.dialog<OtherChargeSelection>();
  ASSERT_NE(charges, nullptr);
  ASSERT_EQ(charges->tiles().size(), 1u);
  // Tapping the only tile adds that charge by id; once events are flushed, both the tile and the
  // panel's Charges button are highlighted, with no toast.
  QTest::mouseClick(charges->tiles()[0], Qt::LeftButton);
  ASSERT_EQ(t.stored(order.localId).otherCharges.size(), 1u);
  EXPECT_EQ(t.stored(order.localId).otherCharges[0].id, packing.id);
  QApplication::processEvents();
  EXPECT_TRUE(charges->tiles()[0]->isHighlighted());
  EXPECT_TRUE(panel->button(QStringLiteral("Charges"))->isHighlighted());
  EXPECT_TRUE(t.toast().isEmpty());
}

// An order settled meanwhile takes no discount: the dialog says so and stays open.
TEST(BillingSettings, ASettledOrderTakesNoDiscount) {
  Till t;
  const auto order = t.newOrder(OrderType::TAKE_OUT);
  auto* screen = t.open(order);
  screen->openSettings();
  QTest::mouseClick(t.dialog<SettingsSection>()->button(QStringLiteral("Discount")), Qt::LeftButton);
  auto* discount = t.dialog<AddDiscount>();
  ASSERT_NE(discount, nullptr);
  // The order becomes paid while the dialog is already open.
  t.orders().updateOrder(t.stored(order.localId).copyWith({.isPaid = true}));
  QTest::keyClicks(discount->nameField()->lineEdit(), QStringLiteral("Regulars"));
  QTest::keyClicks(discount->valueField()->lineEdit(), QStringLiteral("10"));
  // save() re-checks the stored order, so the paid flag set after the dialog opened still blocks
  // it. It returns false, stores nothing and keeps the dialog open with a toast.
  EXPECT_FALSE(discount->save());
  EXPECT_FALSE(t.stored(order.localId).discount);
  EXPECT_EQ(t.dialog<AddDiscount>(), discount);
  EXPECT_EQ(t.toast(), QStringLiteral("This order is settled: its bill can no longer change."));
}

// Once a guest paid its share, the order-wide amounts it was shared into stay as they were: a discount or a
// service tax added now would change a bill already paid, and the shift would count what nobody took.
TEST(BillingSettings, ABillAGuestPaidAShareOfKeepsItsOrderWideAmounts) {
  Till t;
  auto order = fired(t, t.newOrder(OrderType::DINE_IN));
  // A second guest paid 100 in cash for a copy of the fired lines, which makes the bill partly
  // settled.
  GuestModel paidGuest = GuestModel::create("Guest 1", t.clock.now());
  paidGuest.firedPds = order.guestList[0].firedPds;
  paidGuest.cash = 100;
  paidGuest.isPaid = true;
  order.guestList.push_back(paidGuest);
  t.orders().updateOrder(order);
  order = t.stored(order.localId);
  QStringList toasts;
  OrderSettingsHooks hooks;
  // The hooks stand in for the screen: every confirmation answers yes, and toasts are collected
  // instead of shown.
  hooks.confirm = [](const QString&, std::function<void(bool)> answer) { answer(true); };
  hooks.toast = [&](const QString& text) { toasts << text; };
  OrderSettingsState state(t.registry, order.localId, hooks);
  // The service tax, the rounding toggle and the discount are each refused with the same message,
  // and the stored order is unchanged.
  state.serviceTax();
  state.roundedBill(!order.roundedBill);
  OrderAdjustments adjustments(t.registry, order.localId, [&](const QString& text) { toasts << text; }, {});
  EXPECT_FALSE(adjustments.applyDiscount(QStringLiteral("Regulars"), true, 5));
  EXPECT_EQ(t.stored(order.localId), order);
  ASSERT_EQ(toasts.size(), 3);
  for (const auto& toast : toasts) {
    EXPECT_EQ(toast, QStringLiteral("A guest has already paid a share of this bill: its discount, charges, service "
                                    "tax and rounding can no longer change."));
  }
}

// A paid order's bill does not change from the panel (the back office may have it, the shift counts it),
// and "Delete Order" frees its table but keeps the order; an open order's delete removes it as before.
TEST(BillingSettings, APaidOrderKeepsItsBillAndOutlivesItsTable) {
  Till t;
  auto paid = fired(t, t.newOrder(OrderType::DINE_IN));
  paid.discount = DiscountModel::create("Regulars", true, 5);
  paid.isPaid = true;
  t.orders().updateOrder(paid);
  paid = t.stored(paid.localId);
  const auto open = fired(t, t.newOrder(OrderType::DINE_IN));
  auto& tables = t.registry.get<TableService>();
  tables.addTableGroup("Terrace", {TableModel{"t4", "4", paid.localId}, TableModel{"t5", "5", open.localId}});
  QStringList toasts;
  int closed = 0;
  QString replacedWith;
  // Besides confirm and toast, the hooks count closes and record the route the page would be
  // replaced with.
  OrderSettingsHooks hooks;
  hooks.confirm = [](const QString&, std::function<void(bool)> answer) { answer(true); };
  hooks.toast = [&](const QString& text) { toasts << text; };
  hooks.close = [&] { ++closed; };
  hooks.replace = [&](const QString& route, const RouteArgument&) { replacedWith = route; };

  // On a paid order, the service tax, the discount and the rounding are each refused with the
  // settled message; three toasts in all.
  OrderSettingsState state(t.registry, paid.localId, hooks);
  state.serviceTax();
  state.discount();
  state.roundedBill(!paid.roundedBill);
  EXPECT_EQ(t.stored(paid.localId), paid);
  ASSERT_EQ(toasts.size(), 3);
  for (const auto& toast : toasts)
    EXPECT_EQ(toast, QStringLiteral("This order is settled: its bill can no longer change."));

  // Deleting a paid order keeps the order, frees its table, explains why and replaces the page
  // with order-place.
  state.deleteOrder();
  EXPECT_EQ(t.stored(paid.localId), paid) << "the sale stays for the shift report and the upload";
  EXPECT_FALSE(tables.tableByOrderId(paid.localId)) << "its table is free";
  EXPECT_EQ(toasts.last(),
            QStringLiteral("A paid order is kept for the shift report and the upload; its table is free."));
  EXPECT_EQ(replacedWith, QStringLiteral("/order-place"));
  // The kept order is still reported among those paid within the last hour.
  const auto paidSince = t.orders().ordersPaidSince(t.clock.now() - std::chrono::hours(1));
  ASSERT_TRUE(paidSince);
  ASSERT_EQ(paidSince->size(), 1u);
  EXPECT_EQ(paidSince->front().localId, paid.localId);

  // The same delete on the open order removes it and frees its table.
  OrderSettingsState openState(t.registry, open.localId, hooks);
  openState.deleteOrder();
  EXPECT_FALSE(t.orders().populate(open.localId));
  EXPECT_FALSE(tables.tableByOrderId(open.localId));
}

TEST(BillingKots, TheStripShowsTheKotsNewestFirstAndOpensTheirDetails) {
  Till t;
  auto order = fired(t, t.newOrder(OrderType::DINE_IN));
  GuestModel copy = order.guestList[0];
  // The second KOT carries the whole table's fired lines as its sent lines.
  copy.pds = copy.firedPds;  // what this KOT sent for the whole table
  auto second = KotModel::create("KOT 12", {}, {copy}, t.clock.now());
  second.isComplete = true;
  order.kotList.push_back(second);
  t.orders().updateOrder(order);
  auto* screen = t.open(order);
  // The chips run newest first, and each shows the number from its KOT name: "12", then "1".
  const auto chips = screen->orderPanel()->kotChips();
  ASSERT_EQ(chips.size(), 2u);
  EXPECT_EQ(chips[0]->text(), QStringLiteral("12"));
  EXPECT_EQ(chips[1]->text(), QStringLiteral("1"));
  // The details list starts with the KOT name, then a guest line, then "quantity, tab, name" for
  // each line.
  QTest::mouseClick(chips[0], Qt::LeftButton);
  auto* details = t.dialog<KotData>();
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->texts().first(), QStringLiteral("KOT 12"));
  EXPECT_TRUE(details->texts().contains(QStringLiteral("Guest Whole Table")));
  EXPECT_TRUE(details->texts().contains(QStringLiteral("1 \tTomato Soup")));
}

TEST(BillingEndToEnd, ADineInOrderForTwoGuestsWithAddonsFiredReachesTheVirtualPrinter) {
  // Starts a virtual printer process; the assertion message names it if the process fails to
  // start.
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "kelvora-printer";
  Till t;
  // KOTs are routed to the virtual printer's address.
  test::sendKotsTo(t.registry, printer.address(), t.clock.now());
  t.registry.get<TableService>().addTableGroup("Ground Floor", {TableModel{"t1", "1", std::nullopt}});
  // From the floor: a tap on the free table opens the billing page of a new order seated there.
  ASSERT_TRUE(t.navigator->push(QStringLiteral("/order-place")));
  auto* home = qobject_cast<OrderPlaceScreen*>(t.navigator->currentPage());
  ASSERT_NE(home, nullptr);
  // Opening the free table creates a new order seated there and opens its billing page.
  home->state().openTable(t.registry.get<TableService>().tableGroups[0].tables[0]);
  QApplication::processEvents();
  auto* screen = qobject_cast<BillingScreen*>(t.navigator->currentPage());
  ASSERT_NE(screen, nullptr);
  // The customer dialog a second later.
  test::SignalCounter asked(&screen->customerTimer(), &QTimer::timeout);
  ASSERT_TRUE(asked.waitFor());
  auto* customer = t.dialog<NewAddCustomer>();
  ASSERT_NE(customer, nullptr);
  QTest::keyClicks(customer->nameField()->lineEdit(), QStringLiteral("Rao Family"));
  QTest::keyClicks(customer->phoneField()->lineEdit(), QStringLiteral("5550100123"));
  QTest::mouseClick(customer->saveButton(), Qt::LeftButton);
  const std::string id = screen->state().localId();
  // The place name joins the group name and the table name.
  EXPECT_EQ(screen->state().placeName(), QStringLiteral("Ground Floor 1"));
  auto* panel = screen->orderPanel();
  QTest::mouseClick(panel->addGuestButton(), Qt::LeftButton);
  QTest::mouseClick(panel->addGuestButton(), Qt::LeftButton);
  auto guests = t.stored(id).guestList;
  ASSERT_EQ(guests.size(), 3u);
  // Guest 1: a pizza with two toppings, picked from the grid.
  screen->state().selectGuest(guests[1].localId);
  auto* grid = screen->productSection()->grid();
  auto* proxy = screen->productSection()->proxy();
  // The pizza's row is found by id, because the row order is the proxy's.
  int pizzaRow = -1;
  for (int r = 0; r < proxy->rowCount(); ++r) {
    if (screen->productSection()->productAt(proxy->index(r, 0))->id == "p-pizza") pizzaRow = r;
  }
  ASSERT_GE(pizzaRow, 0);
  // The click lands at the centre of the pizza's cell in the viewport, as a real tap would.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(proxy->index(pizzaRow, 0)).center());
  auto* modifier = t.dialog<SelectModifier>();
  ASSERT_NE(modifier, nullptr);
  QTest::mouseClick(modifier->addonTile(0, 0), Qt::LeftButton);
  QTest::mouseClick(modifier->addonTile(0, 1), Qt::LeftButton);
  QTest::mouseClick(modifier->doneButton(), Qt::LeftButton);
  // Guest 2: two paneer tikka by item code.
  screen->state().selectGuest(guests[2].localId);
  // Guest 2 is selected, so the item code adds its line to that guest: two paneer tikka.
  QTest::keyClicks(screen->productSection()->itemCodeField(), QStringLiteral("abc 2"));
  auto order = t.stored(id);
  ASSERT_EQ(order.guestList[1].pds.size(), 1u);
  EXPECT_EQ(order.guestList[1].pds[0].addons.size(), 2u);
  ASSERT_EQ(order.guestList[2].pds.size(), 1u);
  EXPECT_EQ(order.guestList[2].pds[0].quantity, 2);

  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Fire All asks first, then builds one KOT, stamps kotTime and moves the unfired lines to
  // firedPds.
  QTest::mouseClick(panel->fireAllButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return t.stored(id).kotList.size() == 1; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you went to fire all to kitchen?"));
  order = t.stored(id);
  EXPECT_TRUE(order.kotTime);
  EXPECT_EQ(order.guestList[1].firedPds.size(), 1u);
  EXPECT_TRUE(order.guestList[1].pds.empty());
  // Waits up to 20 seconds for one printed page and shows the printer's log on failure. A page
  // taller than 200 pixels shows the ticket was rendered.
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 1; }, 20'000)) << printer.log().toStdString();
  const QImage ticket = printer.page(printer.pages().first());
  EXPECT_FALSE(ticket.isNull());
  EXPECT_GT(ticket.height(), 200);
  // The KOT strip shows it; the fired button is highlighted.
  ASSERT_EQ(panel->kotChips().size(), 1u);
  EXPECT_TRUE(panel->fireAllButton()->isHighlighted());
}

}  // namespace
}  // namespace kelvora
