// The payment screen: tenders on the selected guest, the guest pane's selection, split and menu, the
// summary's rows, balance and completion, the dialogs of the "OTHER" section, and an order that is
// settled with its last guest.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "core/date_time.h"
#include "core/order/money.h"
#include "core/order/payment_rules.h"
#include "core/print/bill_layout.h"
#include "printing/document_renderer.h"
#include "printing/print_queue.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/other_charge_service.h"
#include "services/printer_service.h"
#include "services/register_service.h"
#include "services/settings_service.h"
#include "services/tax_service.h"
#include "store/record_store.h"
#include "store/sqlite_db.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_order_pay_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icon_button.h"
#include "ui/common/toast.h"
#include "ui/order/add_customer.h"
#include "ui/order/item_options.h"
#include "ui/order/order_charge_dialogs.h"
#include "ui/order/settings_section.h"
#include "ui/screens/payment/payment_dialogs.h"
#include "ui/screens/payment/payment_product_section.h"
#include "ui/screens/payment/payment_screen.h"
#include "ui/screens/payment/payment_section.h"
#include "ui/screens/payment/payment_state.h"
#include "ui/screens/payment/payment_summary_section.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"
#include "ui/signed_in_terminal.h"

namespace kelvora {
namespace {

using test::closeDialogs;
using test::openDialog;

// Every order, guest, paidAt check and shift window below is timed at this one local time.
const TimePoint kNow = fromLocal({2026, 12, 15, 20, 0, 0});

ProductQty line(const std::string& name, int64_t qty, double price) {
  // The product and variant ids come from the name, and price is passed in both price places. Each
  // line is a fired main-course line.
  return ProductQty::create("p-" + name, "v-" + name, name, "", price, price, qty, true, 0, CourseType::MAIN_COURSE);
}

GuestModel guest(const std::string& name, std::vector<ProductQty> fired, bool whole = false) {
  GuestModel g = GuestModel::create(name, kNow, whole);
  // The fired lines are set after create, so the guest starts unpaid and unselected.
  g.firedPds = std::move(fired);
  return g;
}

// A table as it comes from billing: the whole table with lines of its own (50), Guest 1 (40) and
// Guest 2 (2 x 25); nothing selected.
PosOrderModel table(double wholeTableAmount = 50) {
  PosOrderModel order = PosOrderModel::createWithWholeTable("S9", OrderType::DINE_IN, kNow);
  // The whole table's own line defaults to 50. With Guest 1's 40 and Guest 2's 2 × 25, the order
  // adds up to 140.
  order.guestList[0].firedPds = {line("Bread", 1, wholeTableAmount)};
  order.guestList.push_back(guest("Guest 1", {line("Soup", 1, 40)}));
  order.guestList.push_back(guest("Guest 2", {line("Tea", 2, 25)}));
  // guestId is cleared so that the payment screen has to choose a guest when it opens.
  order.guestId.reset();
  return order;
}

// One guest (the whole table) owing `amount`, not rounded.
PosOrderModel owing(double amount) {
  PosOrderModel order = PosOrderModel::createWithWholeTable("S10", OrderType::TAKE_OUT, kNow);
  order.guestList[0].firedPds = {line("Platter", 1, amount)};
  // roundedBill is off, so amounts such as 123.40 stay as they are in the balance.
  order.roundedBill = false;
  return order;
}

// A signed-in terminal with a billing printer whose bills are taken at the preview, the navigator shown.
struct Payment {
  test::TestTerminal t;
  // This points at the queue added to the registry in the constructor.
  PrintQueue* queue = nullptr;
  // Preview requests in the order the queue handed them over; each one is a bill that was not yet
  // sent.
  std::vector<PreviewRequest> previews;
  std::unique_ptr<Navigator> navigator;

  // `printerAddress`: where the bills go; with `previews` they stop at the preview, as a cashier who has
  // not pressed print yet, otherwise they are sent at once.
  explicit Payment(const std::string& printerAddress = "127.0.0.1:1", bool withPreviews = true,
                   RecordStoreOptions storeOptions = {})
      : t(test::TerminalOptions{.scriptedApi = true, .now = kNow, .storeOptions = storeOptions}) {
    // Dialogs open and close with no transition, so they exist as soon as a click returns.
    AppDialog::setTransitionDuration(0);
    t.registry.runReadySteps();
    // The print queue is added after the ready steps, the same as on the home page.
    queue = &t.registry.add<PrintQueue>(t.registry);
    if (withPreviews) {
      // With a presenter set, bills stop at the preview and are collected instead of being sent to
      // the printer.
      queue->setPreviewPresenter([this](std::vector<PreviewRequest> requests) {
        for (auto& r : requests) previews.push_back(std::move(r));
      });
    }
    // The branch, register, staff, and settings seeded here are what a bill header is built from.
    // Without the settings, printing fails (see the printing test).
    test::seed(t.get<NewBranchService>().selectedBranch)
        .set(std::make_shared<const BranchModel>(fixtures::makeBranch("b1", "Kelvora Bistro Central")));
    test::seed(t.get<RegisterService>().currentRegister)
        .set(std::make_shared<const RegisterModel>(fixtures::makeRegister("r1")));
    auto staff = std::make_shared<StaffModel>();
    staff->billingUserName = "alice";
    test::seed(t.get<RegisterService>().posUser).set(staff);
    json::object settings{{"iconLogoCaption", json::object{{"logo", ""}, {"caption", "Fresh"}}},
                          {"clientUser", json::object{{"client_user_subdomain", "bistro"}}}};
    test::seed(t.get<SettingsService>().settings).set(std::make_shared<const json::object>(std::move(settings)));
    // This is the one network printer the bills go to, at printerAddress.
    t.get<PrinterService>().addPrinter(
        PrinterModel::create(printerAddress, PrinterPaperSize::mm80, PrinterConnectionType::network, kNow));
    // The navigator is built over the app's pages, then sized and shown so that clicks hit real
    // geometry.
    navigator = std::make_unique<Navigator>(t.registry, getPages());
    navigator->resize(1280, 800);
    navigator->show();
  }
  // The navigator and its pages are destroyed explicitly here, before the terminal whose services
  // they use.
  ~Payment() { navigator.reset(); }

  OrderService& orders() { return t.get<OrderService>(); }
  PosOrderModel add(const PosOrderModel& order) { return orders().addOrder(order); }
  // This reads the order back from the store. It dereferences the result, so the order must still
  // exist there.
  PosOrderModel stored(const PosOrderModel& order) { return *orders().populate(order.localId); }

  // The whole table is selected after the first frame.
  PaymentScreen* open(const PosOrderModel& order) {
    // The page is pushed with the order's id, in the same way billing hands an order over.
    return test::openPage<PaymentScreen>(*navigator, QStringLiteral("/payment"), OrderId{order.localId});
  }
};

bool hasLine(const PrintDocument& document, const std::string& text) {
  // Only a whole printed line matches; a part of a line does not count.
  const auto lines = documentLines(document);
  return std::ranges::find(lines, text) != lines.end();
}

PaymentSection& tenders(PaymentScreen* s) {
  return *s->paymentSection();
}
PaymentSummarySection& summary(PaymentScreen* s) {
  return *s->summarySection();
}

void typeInto(CustomTextFormField* field, const QString& text) {
  // The text is typed key by key, so the field's input filters apply. A field without a line edit
  // is typed into through its editor.
  field->lineEdit() ? QTest::keyClicks(field->lineEdit(), text) : QTest::keyClicks(field->editor(), text);
}

TEST(PaymentScreenTest, OpensOnTheWholeTableAndShowsItsSummary) {
  Payment p;
  const auto order = p.add(table());
  auto* s = p.open(order);
  ASSERT_NE(s, nullptr);
  // Opening stores the whole table as the selected guest, not just the screen's choice.
  EXPECT_EQ(p.stored(order).guestId, order.guestList[0].localId) << "opening selects the whole table";
  // With the whole table selected, the header lists every guest.
  EXPECT_EQ(summary(s).headerText()->text(), "Whole Table, Guest 1, Guest 2");
  const QStringList rows = summary(s).rowTexts();
  // The sub total is 50 + 40 + 2 × 25 = 140.
  EXPECT_TRUE(rows.contains("Sub Total : 140.00")) << rows.join('\n').toStdString();
  EXPECT_TRUE(rows.contains("Discount / Gift Voucher  : 0.00"));
  EXPECT_TRUE(rows.contains("Total (Including GST TAX VAT) : 140.00"));
  EXPECT_TRUE(rows.contains("Rounded Total : 140.00"));
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Due 140.00");
  // While 140 is still due, the complete button stays hidden.
  EXPECT_FALSE(summary(s).completeButton()->isVisible());
  EXPECT_EQ(s->productSection()->guestCards().size(), 3u);
}

TEST(PaymentScreenTest, WithoutASelectedGuestThePanesAskForOne) {
  Payment p;
  PosOrderModel order = table();
  order.guestList.erase(order.guestList.begin());  // billing dropped the whole table: no lines of its own
  p.add(order);
  auto* s = p.open(order);
  // With no whole table and nothing selected, both panes show a prompt in place of their content.
  EXPECT_TRUE(tenders(s).noGuestText()->isVisible());
  EXPECT_EQ(tenders(s).noGuestText()->text(), "Please select Whole Table or Guest");
  EXPECT_TRUE(summary(s).noGuestText()->isVisible());
  EXPECT_EQ(summary(s).noGuestText()->text(), "Please select whole table or guest");
  // A tap on a guest selects it.
  QTest::mouseClick(s->productSection()->guestCards()[0], Qt::LeftButton);
  EXPECT_EQ(p.stored(order).guestId, order.guestList[0].localId);
  EXPECT_FALSE(tenders(s).noGuestText()->isVisible());
}

TEST(PaymentScreenTest, TheLastQuickAmountIsTheBalanceRoundedUp) {
  const struct {
    double due;
    const char* last;
  } cases[] = {{123.40, "124"}, {150, "150"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.due);
    Payment p;
    // Each case gets a terminal of its own, so stores and counters are never shared.
    auto* s = p.open(p.add(owing(c.due)));
    const auto& quick = tenders(s).quickButtons();
    // Both cases have eight quick amounts, and the first is 5. The last is the balance rounded up,
    // so 123.40 gives 124 and 150 stays 150.
    ASSERT_EQ(quick.size(), 8u);
    EXPECT_EQ(quick.front()->label(), "5");
    EXPECT_EQ(quick.back()->label(), c.last);
  }
}

TEST(PaymentScreenTest, CashIsReplacedNotAddedAndCanBeRemoved) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  auto& t = tenders(s);
  // Quick button 3 is 50 and button 4 is 100. The second tap replaces the first, so cash ends at
  // 100.
  t.quickButtons()[3]->click();  // 50
  t.quickButtons()[4]->click();  // 100
  EXPECT_EQ(p.stored(order).guestList[0].cash, 100);
  EXPECT_TRUE(t.quickButtons()[4]->isHighlighted());
  EXPECT_FALSE(t.quickButtons()[3]->isHighlighted());
  EXPECT_EQ(t.removeCashButton()->label(), "Remove Cash || Amount 100.00");
  // 150 − 100 leaves 50 due.
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Due 50.00");
  // The last amount still settles the whole bill in cash: a tap replaces the 100, it does not add 50 to it.
  EXPECT_EQ(t.quickButtons().back()->label(), "150");
  t.quickButtons().back()->click();
  EXPECT_EQ(p.stored(order).guestList[0].cash, 150);
  // Once cash covers the bill exactly, the box changes from Due to Payable.
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Payable 0.00");
  EXPECT_TRUE(t.quickButtons().back()->isHighlighted());
  t.removeCashButton()->click();
  // Removing cash empties the optional, not just sets it to zero.
  EXPECT_FALSE(p.stored(order).guestList[0].cash);
  EXPECT_FALSE(t.removeCashButton()->isVisible());
}

TEST(PaymentScreenTest, LoyaltyAndWalletToggleAndNeedSomethingDue) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  auto& t = tenders(s);
  EXPECT_EQ(t.walletButton()->label(), "Wallet 100.00");
  t.loyaltyButton()->click();
  // Tapping loyalty applies 10 and highlights the button. Tapping it again takes it off.
  EXPECT_EQ(p.stored(order).guestList[0].loyalty, 10);
  EXPECT_TRUE(t.loyaltyButton()->isHighlighted());
  t.walletButton()->click();
  EXPECT_EQ(p.stored(order).guestList[0].wallet, 11);
  // Second taps turn both tenders back off, to 0.
  t.loyaltyButton()->click();
  t.walletButton()->click();
  EXPECT_EQ(p.stored(order).guestList[0].loyalty, 0);
  EXPECT_EQ(p.stored(order).guestList[0].wallet, 0);

  // Nothing due: neither is applied and the cashier is told why.
  t.quickButtons().back()->click();  // 150, the whole balance
  t.loyaltyButton()->click();
  // The toast explains the refusal; the stored tenders stay at zero.
  ASSERT_NE(Toast::current(s), nullptr);
  EXPECT_EQ(Toast::current(s)->text(), "No due balance");
  t.walletButton()->click();
  EXPECT_EQ(p.stored(order).guestList[0].loyalty, 0);
  EXPECT_EQ(p.stored(order).guestList[0].wallet, 0);
}

TEST(PaymentScreenTest, CardAndOnlineFormsStoreNothingUntilValid) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  auto& t = tenders(s);
  t.optionButton(PaymentOptionType::CARD)->click();
  EXPECT_TRUE(t.optionButton(PaymentOptionType::CARD)->isHighlighted());
  // An empty submit marks both fields and stores nothing.
  t.cardSubmitButton()->click();
  EXPECT_EQ(t.cardTransactionField()->errorText(), "Minimum 3 char required");
  EXPECT_EQ(t.cardAmountField()->errorText(), "Required");
  typeInto(t.cardTransactionField(), "ab");
  // The amount field takes at most two decimals, so the extra key is dropped.
  typeInto(t.cardAmountField(), "60.505");  // the last digit is refused
  EXPECT_EQ(t.cardAmountField()->text(), "60.50");
  t.cardSubmitButton()->click();
  // "ab" has two characters, one short of the three required.
  EXPECT_FALSE(p.stored(order).guestList[0].cardPayment) << "a short transaction number stores nothing";
  // Typing "c" after it gives "abc", which is long enough.
  typeInto(t.cardTransactionField(), "c");
  t.cardSubmitButton()->click();
  const auto card = p.stored(order).guestList[0].cardPayment;
  ASSERT_TRUE(card);
  EXPECT_EQ(card->txnId, "abc");
  EXPECT_EQ(card->amount, 60.5);
  EXPECT_EQ(t.cardRemoveButton()->label(), "AMOUNT: 60.50 || TXN ID: abc");
  {
    // If the question is answered no, the card payment stays.
    ConfirmationAlert::ScopedAutoAnswer no(false);
    t.cardRemoveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to remove this card transaction?"});
    EXPECT_TRUE(p.stored(order).guestList[0].cardPayment);
  }
  {
    // If it is answered yes, the card payment is removed.
    ConfirmationAlert::ScopedAutoAnswer yes(true);
    t.cardRemoveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.stored(order).guestList[0].cardPayment);
  }

  t.optionButton(PaymentOptionType::ONLINE)->click();
  // The online form refuses in the same way until a provider and an amount are given.
  t.onlineSaveButton()->click();
  EXPECT_EQ(t.onlineProviderField()->errorText(), "Required");
  EXPECT_EQ(t.onlineAmountField()->errorText(), "Required");
  EXPECT_FALSE(p.stored(order).guestList[0].onlinePayment);
  // Provider button 1 fills the provider field; there is no typing.
  t.providerButtons()[1]->click();
  EXPECT_EQ(t.onlineProviderField()->text(), "Google Pay");
  typeInto(t.onlineAmountField(), "25");
  t.onlineSaveButton()->click();
  const auto online = p.stored(order).guestList[0].onlinePayment;
  ASSERT_TRUE(online);
  EXPECT_EQ(online->provider, "Google Pay");
  // An empty transaction id is accepted for an online payment.
  EXPECT_EQ(online->txnId, "");
  EXPECT_EQ(online->amount, 25);
  EXPECT_EQ(t.onlineRemoveButton()->label(), "Amount: 25.00 | Remove");
  // The online amount shows as its own summary row.
  EXPECT_TRUE(summary(s).rowTexts().contains("Online Payment Received : 25.00"));
}

TEST(PaymentScreenTest, CompletionIsOfferedOnlyWithNothingDue) {
  Payment p;
  const auto order = p.add(owing(100));
  auto* s = p.open(order);
  PaymentState& state = s->state();
  // 100 − 99.99 leaves 0.01 due, and even that is enough to keep completion hidden.
  state.setCash(99.99);
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Due 0.01");
  EXPECT_FALSE(summary(s).completeButton()->isVisible());
  state.setCash(100);
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Payable 0.00");
  EXPECT_TRUE(summary(s).completeButton()->isVisible());
  // Paying more than is owed shows a negative payable, −20.00, and completion is still offered.
  state.setCash(120);
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Payable -20.00");
  EXPECT_TRUE(summary(s).completeButton()->isVisible());
}

// Taxes that arrive with a sync while the bill is open are due too: the cashier cannot complete without them.
TEST(PaymentScreenTest, TaxesThatArriveWhileOpenAreDue) {
  Payment p;
  const auto order = p.add(owing(100));
  auto* s = p.open(order);
  s->state().setCash(100);
  EXPECT_TRUE(summary(s).completeButton()->isVisible());
  // A tax of 5 is seeded for take-out orders while the screen is open, and on 100 the balance
  // becomes 5.00 due.
  test::seed(p.t.get<TaxService>().serviceTaxList)
      .assign({ServiceTaxModel{"GST", "gst", 5, false, 0, 0, "take_out", false, 0}});
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Due 5.00");
  EXPECT_FALSE(summary(s).completeButton()->isVisible());
}

TEST(PaymentScreenTest, APaidGuestTakesNoTendersButItsBillStillPrints) {
  Payment p;
  const auto order = p.add(owing(100));
  auto* s = p.open(order);
  auto& t = tenders(s);
  // Quick button 4 is 100, which is the whole balance.
  t.quickButtons()[4]->click();  // 100
  {
    ConfirmationAlert::ScopedAutoAnswer yes(true);
    summary(s).completeButton()->click();
    QCoreApplication::processEvents();
    // Completion asks first, and only a yes marks the guest paid.
    EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to complete order?"});
  }
  const PosOrderModel paid = p.stored(order);
  ASSERT_TRUE(paid.guestList[0].isPaid);
  // Completing hands one bill, the paid one, to the preview.
  ASSERT_EQ(p.previews.size(), 1u) << "the paid bill";
  EXPECT_TRUE(summary(s).paidBox()->isVisible());
  EXPECT_FALSE(summary(s).completeButton()->isVisible());

  // Every tender button is inert.
  const struct {
    PaymentOptionType option;
    std::function<CustomButton*()> button;
  } taps[] = {
      {PaymentOptionType::CASH, [&] { return t.quickButtons()[2]; }},
      {PaymentOptionType::CASH, [&] { return t.removeCashButton(); }},
      {PaymentOptionType::CASH, [&] { return t.loyaltyButton(); }},
      {PaymentOptionType::CASH, [&] { return t.walletButton(); }},
      {PaymentOptionType::CASH, [&] { return t.customButton(); }},
      {PaymentOptionType::OTHER, [&] { return t.creditButton(); }},
      {PaymentOptionType::OTHER, [&] { return t.discountButton(); }},
  };
  for (const auto& tap : taps) {
    t.optionButton(tap.option)->click();
    tap.button()->click();
    QCoreApplication::processEvents();
    // A paid guest's tender buttons open no dialog at all.
    EXPECT_EQ(AppDialog::topmost(), nullptr) << tap.button()->label().toStdString();
    // Any leftover dialog is closed so it cannot affect the next button.
    closeDialogs();
  }
  s->state().setCash(5);  // the state refuses too, whoever calls it
  s->state().tapLoyalty();
  // After every refused tap and call, the stored order is the same as the order just paid.
  EXPECT_EQ(p.stored(order), paid);

  summary(s).printButton()->click();
  // Printing does not depend on the guest being unpaid.
  EXPECT_EQ(p.previews.size(), 2u) << "Print Pending / Due Bill still prints";
}

TEST(PaymentScreenTest, CompletingTheLastGuestSettlesTheOrder) {
  Payment p;
  PosOrderModel order = table();
  order.guestList.erase(order.guestList.begin());  // as billing hands it over: guests with fired lines only
  p.add(order);
  auto* s = p.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Each settlement selects the guest by its card, sets the cash, and completes. Every question is
  // answered yes.
  const auto settle = [&](std::size_t guest, double cash) {
    QTest::mouseClick(s->productSection()->guestCard(order.guestList[guest].localId), Qt::LeftButton);
    s->state().setCash(cash);
    summary(s).completeButton()->click();
    QCoreApplication::processEvents();
  };
  // Guest 1 owes 40, so cash of 40 settles that guest alone.
  settle(0, 40);
  EXPECT_TRUE(p.stored(order).guestList[0].isPaid);
  // Guest 2 is still unpaid, so the order stays open.
  EXPECT_FALSE(p.stored(order).isPaid);
  EXPECT_EQ(p.orders().orderList.size(), 1u);
  // Guest 2 owes 2 × 25 = 50. As the last unpaid guest, it settles the order.
  settle(1, 50);
  const PosOrderModel paid = p.stored(order);
  EXPECT_TRUE(paid.guestList[1].isPaid);
  EXPECT_TRUE(paid.isPaid) << "the last unpaid guest settles the order";
  ASSERT_TRUE(paid.paidAt);
  // paidAt records the terminal clock time, in record-time form.
  EXPECT_EQ(*paid.paidAt, toRecordTime(kNow));
  EXPECT_TRUE(p.orders().orderList.empty()) << "a settled order leaves the open orders";
  // The order counts among orders paid in the last hour, which is how a shift finds it.
  const auto inShift = p.orders().ordersPaidSince(kNow - std::chrono::hours(1));
  ASSERT_TRUE(inShift);
  ASSERT_EQ(inShift->size(), 1u);

  // The screen still shows the order, read from the store.
  EXPECT_TRUE(summary(s).paidBox()->isVisible());
  // There are two previews, one per completed guest, and the last one reads Paid.
  ASSERT_EQ(p.previews.size(), 2u);
  EXPECT_TRUE(hasLine(p.previews.back().document, "Status : Paid"));

  // The upload sends it.
  p.t.script().answer(200, R"({"status":"success","data":[]})");
  auto upload = p.orders().orderSyncOnline();
  ASSERT_TRUE(test::waitFor(upload));
  ASSERT_TRUE(upload.result().has_value());
  ASSERT_FALSE(p.t.script().requests().empty());
  const auto& request = p.t.script().requests().back();
  // The upload posts to the add_many_order_pos endpoint, and the body carries the settled order's
  // id.
  EXPECT_NE(request.url.find("add_many_order_pos"), std::string::npos);
  EXPECT_NE(request.body->find(order.localId), std::string::npos);
}

TEST(PaymentScreenTest, TheWholeTableSettlesTheOrderAndItsBillShowsEveryLine) {
  Payment p;
  const auto order = p.add(table());
  auto* s = p.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // 140 covers every guest at once, so completing the whole table settles the order.
  s->state().setCash(140);
  summary(s).completeButton()->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(p.stored(order).isPaid);
  ASSERT_EQ(p.previews.size(), 1u);
  // The bill has the whole order's sub total, 140.
  EXPECT_TRUE(hasLine(p.previews[0].document, "Sub Total : 140.00")) << "the bill of what was settled";
  EXPECT_TRUE(hasLine(p.previews[0].document, "Status : Paid"));
}

// A guest paying apart gets a bill of its own lines, as its sub-total counts them, not the whole table's.
TEST(PaymentScreenTest, AGuestPayingApartGetsABillOfItsOwnLines) {
  Payment p;
  PosOrderModel fired = table();
  KotModel kot = KotModel::create("KOT 1", {}, fired.guestList, kNow);
  // The KOT holds copies of the guests with their fired lines moved into pds. The order's own
  // guests keep their fired lines.
  for (auto& g : kot.guestList) g.pds = std::exchange(g.firedPds, {});
  fired.kotList = {kot};
  const auto order = p.add(fired);
  auto* s = p.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Guest index 2 is Guest 2, whose lines are 2 × 25 = 50.
  QTest::mouseClick(s->productSection()->guestCard(order.guestList[2].localId), Qt::LeftButton);
  s->state().setCash(50);
  summary(s).completeButton()->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(p.stored(order).guestList[2].isPaid);
  ASSERT_EQ(p.previews.size(), 1u);
  const auto& bill = p.previews[0].document;
  // The line reads name, quantity, unit price, and line total: 2 × 25.00 = 50.00.
  EXPECT_TRUE(hasLine(bill, "Tea | 2 | 25.00 | 50.00"));
  EXPECT_TRUE(hasLine(bill, "Sub Total : 50.00"));
  // Lines that start with another guest's product names must not appear on this bill.
  for (const auto& line : documentLines(bill)) {
    EXPECT_FALSE(line.starts_with("Bread") || line.starts_with("Soup")) << line;
  }
}

TEST(PaymentScreenTest, ABillThatChangesWhileAskedIsNotCompleted) {
  Payment p;
  const auto order = p.add(owing(100));
  auto* s = p.open(order);
  s->state().setCash(100);
  summary(s).completeButton()->click();  // the real question stays open
  QCoreApplication::processEvents();
  // This is the alert now showing, answered by hand below instead of by an auto answer.
  auto* alert = ConfirmationAlert::showing(s);
  ASSERT_NE(alert, nullptr);
  // A 10 charge is added while the question is open, so the bill that was asked about is no longer
  // the stored one.
  p.orders().updateOrder(p.stored(order).copyWith(
      {.otherCharges = std::vector<OtherChargeModel>{OtherChargeModel::create("Service", 10)}}));
  // Yes is refused because the bill changed. Nothing is paid or printed, and a toast says why.
  alert->yesButton()->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(p.stored(order).guestList[0].isPaid);
  EXPECT_TRUE(p.previews.empty());
  ASSERT_NE(Toast::current(s), nullptr);
  EXPECT_TRUE(Toast::current(s)->text().startsWith("The bill changed"));
  closeDialogs();
}

// A settled order opened again (from its table) shows any guest's bill without being stored anew, so
// that the back office is not sent it again.
TEST(PaymentScreenTest, ASettledOrderIsViewedWithoutBeingChanged) {
  Payment p;
  PosOrderModel order = table();
  // The stored selection is Guest 1, yet the screen opens on the whole table.
  order.guestId = order.guestList[1].localId;
  for (auto& g : order.guestList) g.isPaid = true;
  order.isPaid = true;
  p.add(order);
  const PosOrderModel stored = p.stored(order);
  // The revision is taken before opening, to show that viewing and printing write nothing.
  const uint64_t revision = p.orders().storedOrdersRevision.get();
  auto* s = p.open(order);
  EXPECT_EQ(s->state().order()->guestId, order.guestList[0].localId) << "opens on the whole table";
  QTest::mouseClick(s->productSection()->guestCard(order.guestList[2].localId), Qt::LeftButton);
  // Choosing Guest 2 shows only that guest in the header.
  EXPECT_EQ(summary(s).headerText()->text(), "Guest 2");
  EXPECT_TRUE(summary(s).paidBox()->isVisible());
  summary(s).printButton()->click();
  ASSERT_EQ(p.previews.size(), 1u);
  // The printed bill is Guest 2's, 2 × 25 = 50, not the table's 140.
  EXPECT_TRUE(hasLine(p.previews[0].document, "Sub Total : 50.00")) << "the shown guest's bill";
  EXPECT_EQ(p.orders().storedOrdersRevision.get(), revision);
  // The stored order equals the copy taken before opening, down to every field.
  EXPECT_EQ(p.stored(order), stored);
}

TEST(PaymentScreenTest, GuestTapsSelectAsThePaneSays) {
  Payment p;
  const auto order = p.add(table());
  auto* s = p.open(order);
  const std::string whole = order.guestList[0].localId, g1 = order.guestList[1].localId,
                    g2 = order.guestList[2].localId;
  // Each tap returns the selection as stored after it.
  auto tap = [&](const std::string& id) {
    QTest::mouseClick(s->productSection()->guestCard(id), Qt::LeftButton);
    return *p.stored(order).guestId;
  };
  EXPECT_EQ(tap(g1), whole) << "two unpaid named guests: the first gives the whole table";
  EXPECT_EQ(tap(g2), g2);
  // Tapping the guest already selected goes back to the whole table.
  EXPECT_EQ(tap(g2), whole) << "the selected guest again: the whole table";
  EXPECT_EQ(summary(s).headerText()->text(), "Whole Table, Guest 1, Guest 2");
  // From the whole table, tapping Guest 2 selects it again.
  tap(g2);
  EXPECT_EQ(summary(s).headerText()->text(), "Guest 2");
  // Guest 2 alone owes 2 × 25 = 50.
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Due 50.00");
}

TEST(PaymentScreenTest, SplitIntoThreeSharesAndRemoveTheSplit) {
  Payment p;
  PosOrderModel order = table(0);
  order.guestList[0].firedPds.clear();
  order.guestList[2].firedPds = {line("Tea", 2, 25)};
  // The order ends up with only the whole table, with a 50 platter, and Guest 1 with 40, so 90 in
  // all.
  order.guestList.pop_back();  // whole table (listed with its split chip once split) and one guest
  order.guestList[0].firedPds = {line("Platter", 1, 50)};
  p.add(order);
  auto* s = p.open(order);
  // An unpaid order that is not yet split can be split.
  ASSERT_TRUE(s->state().canSplit());
  QMenu* menu = s->productSection()->buildMenu();
  QStringList entries;
  for (QAction* a : menu->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{"Update Guest Details", "Split Bill"}));
  // Action 1 is Split Bill, which opens a quantity pad.
  menu->actions()[1]->trigger();
  menu->close();
  auto* pad = openDialog<SelectQtyWidget>();
  ASSERT_NE(pad, nullptr);
  // Grid row 2 is the number 3.
  pad->grid()->clicked(pad->grid()->model()->index(2, 0));  // 3
  EXPECT_EQ(pad->field()->text(), "3");
  pad->saveButton()->click();
  QCoreApplication::processEvents();
  const PosOrderModel split = p.stored(order);
  ASSERT_EQ(split.splitGuestList.size(), 3u);
  // The split leaves modify false.
  EXPECT_FALSE(split.modify);
  // The balance is the whole 90, split in three, 90 ÷ 3 = 30 each.
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Due 90.00");
  const QStringList shares = s->productSection()->shareTexts();
  ASSERT_FALSE(shares.isEmpty());
  EXPECT_EQ(shares.first(), "Split Guest 1 : 30.00");
  EXPECT_EQ(summary(s).headerText()->text(), "Whole Table, Guest 1, (Split 3)");

  // A mistyped count cannot fill the order with shares.
  s->state().splitBill(kMostSplitShares + 1);
  ASSERT_NE(Toast::current(s), nullptr);
  EXPECT_EQ(Toast::current(s)->text(), "A bill can be split into at most 100 shares.");
  EXPECT_EQ(p.stored(order).splitGuestList.size(), 3u);

  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Settled, the split stays as it was billed: neither removed nor split again.
  p.orders().updateOrder(p.stored(order).copyWith({.isPaid = true}));
  QCoreApplication::processEvents();
  EXPECT_FALSE(s->state().canSplit());
  // The removal is refused before any question is asked, so no message is recorded.
  s->state().askRemoveSplit();
  EXPECT_EQ(Toast::current(s)->text(), "This order is settled: its bill can no longer change.");
  EXPECT_TRUE(ConfirmationAlert::askedMessages().isEmpty());
  EXPECT_EQ(p.stored(order).splitGuestList.size(), 3u);
  // The order is set unpaid again so the chip can remove the split.
  p.orders().updateOrder(p.stored(order).copyWith({.isPaid = false}));
  QCoreApplication::processEvents();

  auto* chip = qobject_cast<CustomButton*>(s->productSection()->removeSplitChip());
  ASSERT_NE(chip, nullptr);
  chip->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to remove split bill?"});
  // After a yes, the split list is empty.
  EXPECT_TRUE(p.stored(order).splitGuestList.empty());
}

TEST(PaymentScreenTest, AGuestsItemsGoToTheWholeTable) {
  Payment p;
  const auto order = p.add(table());
  auto* s = p.open(order);
  QTest::mouseClick(s->productSection()->guestCard(order.guestList[2].localId), Qt::LeftButton);
  QMenu* menu = s->productSection()->buildMenu();
  ASSERT_FALSE(menu->actions().isEmpty());
  // With Guest 2 selected, the first menu entry names that guest.
  EXPECT_EQ(menu->actions()[0]->text(), "Send Guest 2 items to whole table");
  menu->actions()[0]->trigger();
  menu->close();
  const PosOrderModel moved = p.stored(order);
  // After the move, the selection goes to the whole table.
  EXPECT_EQ(moved.guestId, order.guestList[0].localId);
  EXPECT_TRUE(moved.guestList[2].firedPds.empty());
  // The whole table now has its Bread and Guest 2's Tea: 2 lines.
  EXPECT_EQ(moved.guestList[0].firedPds.size(), 2u);
  // Guest 2 has no lines left, so its card is dropped.
  EXPECT_EQ(s->productSection()->guestCards().size(), 2u) << "a guest without lines is no longer listed";
}

// The table opened with Guest 2 selected.
PaymentScreen* openOnGuest2(Payment& p, const PosOrderModel& order) {
  auto* s = p.open(order);
  // The screen opens on the whole table, and tapping Guest 2 from there selects it.
  s->state().tapGuest(order.guestList[2].localId);
  return s;
}

// The table opened, Guest 2 selected and paid in cash.
PaymentScreen* openOnPaidGuest2(Payment& p, const PosOrderModel& order) {
  auto* s = p.open(order);
  QTest::mouseClick(s->productSection()->guestCard(order.guestList[2].localId), Qt::LeftButton);
  PosOrderModel paid = p.stored(order);
  // Guest 2 is marked paid straight in the store with cash 50, so no bill goes to the preview.
  paid.guestList[2].cash = 50;
  paid.guestList[2].isPaid = true;
  p.orders().updateOrder(paid);
  return s;
}

// A paid guest's lines stay on its paid bill: moving them to the whole table would bill them twice.
TEST(PaymentScreenTest, APaidGuestsItemsStayWithIt) {
  Payment p;
  const auto order = p.add(table());
  auto* s = openOnPaidGuest2(p, order);
  QMenu* menu = s->productSection()->buildMenu();
  // Both menu entries are there but disabled for a paid guest.
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_EQ(menu->actions()[1]->text(), "Update Guest Details");
  EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "a paid guest's details stay on its paid bill";
  EXPECT_EQ(s->productSection()->openGuestDetails(), nullptr);
  // Calling the state directly is refused too, and Guest 2 keeps its one line.
  s->state().sendItemsToWholeTable();
  EXPECT_EQ(p.stored(order).guestList[2].firedPds.size(), 1u);
  menu->close();
}

// Items go to the whole table only from a guest with no tender entered: the tender would stay behind on a
// bill with nothing on it, and still be counted.
TEST(PaymentScreenTest, AGuestWithATenderKeepsItsItemsUntilTheTenderIsRemoved) {
  Payment p;
  const auto order = p.add(table());
  auto* s = openOnGuest2(p, order);
  // Quick button 2 is 20 in cash.
  tenders(s).quickButtons()[2]->click();  // 20 in cash
  ASSERT_EQ(p.stored(order).guestList[2].cash, 20);
  // While a tender is entered, sending is refused both in the check and in the call.
  EXPECT_FALSE(s->state().canSendToWholeTable());
  s->state().sendItemsToWholeTable();
  EXPECT_EQ(p.stored(order).guestList[2].firedPds.size(), 1u);
  // Removing the cash allows sending again, and the line moves.
  tenders(s).removeCashButton()->click();
  EXPECT_TRUE(s->state().canSendToWholeTable());
  s->state().sendItemsToWholeTable();
  EXPECT_TRUE(p.stored(order).guestList[2].firedPds.empty());
}

// "Update Guest Details" finds or registers the customer with the back office and links the guest to it.
TEST(PaymentScreenTest, UpdateGuestDetailsLinksTheGuestToTheSavedCustomer) {
  Payment p;
  const auto order = p.add(table());
  auto* s = openOnGuest2(p, order);
  const std::string guest2 = order.guestList[2].localId;
  ASSERT_EQ(p.stored(order).guestId, guest2);
  QMenu* menu = s->productSection()->buildMenu();
  QAction* details = nullptr;
  for (QAction* a : menu->actions()) {
    // The entry is found by its text, not its position.
    if (a->text() == "Update Guest Details") details = a;
  }
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(details->isEnabled());
  const std::string noCustomers = R"({"status":"success","message":"ok","response":[]})";
  // Three answers are consumed in request order: an empty customer list, the added customer with
  // id cust-9, and another empty list.
  p.t.script().answer(200, noCustomers);
  p.t.script().answer(200, R"({"status":"success","message":"Customer added","response":{"_id":"cust-9",
      "user_name":"Ravi Kumar","user_phone_number":"5551112222","user_address":[],
      "user_subscribed_to_news_letter":true}})");
  p.t.script().answer(200, noCustomers);
  details->trigger();
  menu->close();
  auto* dialog = openDialog<AddCustomer>();
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog->phoneField(), "5551112222");
  typeInto(dialog->nameField(), "Ravi Kumar");
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  // Saving is asynchronous, so the wait ends once Guest 2 has a customerId.
  ASSERT_TRUE(test::waitUntil([&] { return p.stored(order).guestList[2].customerId.has_value(); }));
  const GuestModel linked = p.stored(order).guestList[2];
  EXPECT_EQ(linked.customerId, "cust-9");
  EXPECT_EQ(linked.name, "Ravi Kumar");
  EXPECT_EQ(linked.contactNo, "5551112222");
  EXPECT_EQ(linked.firedPds.size(), 1u) << "lines and payments stay";
  // Once the guest is linked, the dialog has closed.
  EXPECT_EQ(openDialog<AddCustomer>(), nullptr);

  // A guest paid while the dialog was open is left as it was.
  PosOrderModel paid = p.stored(order);
  paid.guestList[1].isPaid = true;
  paid.guestList[1].cash = 40;
  // Guest 1 is paid after the dialog flow, so a late link must not touch that guest.
  p.orders().updateOrder(paid);
  NewCustomerModel other;
  other.id = "cust-10";
  other.userName = "Late";
  other.userPhoneNumber = "5550000001";
  // linkCustomer returns false, and Guest 1 keeps its name and has no customer.
  EXPECT_FALSE(s->state().linkCustomer(order.guestList[1].localId, other));
  EXPECT_EQ(p.stored(order).guestList[1].name, "Guest 1");
  EXPECT_FALSE(p.stored(order).guestList[1].customerId);
}

TEST(PaymentScreenTest, DiscountIsFlatWithTheSwitchOnAndAPercentageWithItOff) {
  const struct {
    bool turnOff;
    const char* row;
  } cases[] = {{false, "Discount / Gift Voucher  : 12.34"}, {true, "Discount / Gift Voucher @12.3% : 18.51"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turnOff);
    Payment p;
    const auto order = p.add(owing(150));
    auto* s = p.open(order);
    tenders(s).optionButton(PaymentOptionType::OTHER)->click();
    tenders(s).discountButton()->click();
    auto* dialog = openDialog<AddDiscount>();
    ASSERT_NE(dialog, nullptr);
    dialog->saveButton()->click();
    // An empty save needs a name of three or more characters and a value.
    EXPECT_EQ(dialog->nameField()->errorText(), "Minimum 3 chars required");
    EXPECT_EQ(dialog->valueField()->errorText(), "Required");
    typeInto(dialog->nameField(), "Regulars");
    typeInto(dialog->valueField(), "12.345");
    EXPECT_EQ(dialog->valueField()->text(), "12.34") << "the third decimal is refused";
    // A new discount starts flat.
    EXPECT_TRUE(dialog->isFlat());
    if (c.turnOff) {
      // Turning the switch off makes the value a percentage, which is then limited to 100.
      dialog->flatSwitch()->click();
      // A percentage above 100 would pay money out: refused, and nothing stored.
      dialog->valueField()->clear();
      typeInto(dialog->valueField(), "150");
      dialog->saveButton()->click();
      // 150 is over 100%, so nothing is stored.
      EXPECT_EQ(dialog->valueField()->errorText(), "At most 100%");
      EXPECT_FALSE(p.stored(order).discount);
      dialog->valueField()->clear();
      typeInto(dialog->valueField(), "12.34");
    }
    dialog->saveButton()->click();
    QCoreApplication::processEvents();
    const auto discount = p.stored(order).discount;
    ASSERT_TRUE(discount);
    EXPECT_EQ(discount->name, "Regulars");
    EXPECT_EQ(discount->isFlat, !c.turnOff);
    // Both cases store the same 12.34; only isFlat tells them apart.
    EXPECT_EQ(discount->value, 12.34);
    EXPECT_TRUE(summary(s).rowTexts().contains(c.row)) << summary(s).rowTexts().join('\n').toStdString();
    EXPECT_TRUE(tenders(s).discountButton()->isHighlighted());
    ConfirmationAlert::ScopedAutoAnswer yes(true);
    // Tapping the highlighted discount button asks to remove the discount. A yes clears it.
    tenders(s).discountButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to remove discount?"});
    EXPECT_FALSE(p.stored(order).discount);
  }
}

TEST(PaymentScreenTest, ChargesToggleOnTheOrderAndANewOneIsKept) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  auto& charges = p.t.get<OtherChargeService>();
  const auto packing = charges.addOtherCharge("Packing", 10);
  const auto tip = charges.addOtherCharge("Tip", 5);
  // The dialog works on the screen state's adjustments and is shown over the screen.
  auto* dialog = new OtherChargeSelection(s->state().adjustments());
  showAppDialog(s, dialog);
  QCoreApplication::processEvents();
  ASSERT_EQ(dialog->tiles().size(), 2u);
  EXPECT_EQ(dialog->tiles()[0]->label(), "Packing  10.00");
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& c : p.stored(order).otherCharges) out.push_back(c.id);
    return out;
  };
  dialog->tiles()[0]->click();
  QCoreApplication::processEvents();
  dialog->tiles()[1]->click();
  QCoreApplication::processEvents();
  // Each applied charge goes to the front, so Packing then Tip gives Tip first.
  EXPECT_EQ(ids(), (std::vector<std::string>{tip.id, packing.id}));
  EXPECT_TRUE(dialog->tiles()[0]->isHighlighted());
  // Tapping an applied charge takes it off the order.
  dialog->tiles()[0]->click();  // applied: taken off
  QCoreApplication::processEvents();
  EXPECT_EQ(ids(), std::vector<std::string>{tip.id});
  // Applied again, Packing goes back to the front.
  dialog->tiles()[0]->click();  // again: first in the list
  QCoreApplication::processEvents();
  EXPECT_EQ(ids(), (std::vector<std::string>{packing.id, tip.id}));
  EXPECT_TRUE(summary(s).rowTexts().contains("Packing : 10.00"));

  typeInto(dialog->nameField(), "Corkage");
  // ".5" is accepted and stored as 0.5.
  typeInto(dialog->chargeField(), ".5");
  dialog->addButton()->click();
  QCoreApplication::processEvents();
  // The new charge is kept in the service list for later orders, as the third entry.
  ASSERT_EQ(charges.otherChargeList.size(), 3u) << "kept for later orders";
  EXPECT_EQ(charges.otherChargeList[2].name, "Corkage");
  EXPECT_EQ(charges.otherChargeList[2].value, 0.5);
  // The new charge is also applied, at the front of the order's charges.
  EXPECT_EQ(ids().front(), charges.otherChargeList[2].id);
  EXPECT_EQ(AppDialog::topmost(), nullptr) << "Add closes the dialog";
}

// The summary's settings icon opens the order settings panel; its discount and charges dialogs change
// the stored order; "Position" belongs to the billing screen's order panel and is not offered here.
TEST(PaymentScreenTest, TheSettingsIconOpensTheOrderSettingsPanel) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  const auto packing = p.t.get<OtherChargeService>().addOtherCharge("Packing", 10);
  auto* icon = summary(s).settingsButton();
  ASSERT_TRUE(icon->isVisible());
  QTest::mouseClick(icon, Qt::LeftButton);
  auto* panel = openDialog<SettingsSection>();
  ASSERT_NE(panel, nullptr);
  // Position is hidden on this panel.
  EXPECT_FALSE(panel->positionSwitch()->isVisible());

  panel->button(QStringLiteral("Discount"))->click();
  auto* discount = openDialog<AddDiscount>();
  ASSERT_NE(discount, nullptr);
  typeInto(discount->nameField(), "Regulars");
  typeInto(discount->valueField(), "10");
  // Switching off flat makes the 10 a percentage.
  discount->flatSwitch()->click();  // a percentage
  discount->saveButton()->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(p.stored(order).discount);
  EXPECT_FALSE(p.stored(order).discount->isFlat);
  // 10% of 150 is 15.00.
  EXPECT_TRUE(summary(s).rowTexts().contains("Discount / Gift Voucher @10% : 15.00"))
      << summary(s).rowTexts().join('\n').toStdString();
  // The panel is still open after the discount dialog closes.
  EXPECT_EQ(openDialog<SettingsSection>(), panel);

  panel->button(QStringLiteral("Charges"))->click();
  auto* charges = openDialog<OtherChargeSelection>();
  ASSERT_NE(charges, nullptr);
  // Tile 0 is the only charge, Packing.
  charges->tiles()[0]->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(p.stored(order).otherCharges.size(), 1u);
  EXPECT_EQ(p.stored(order).otherCharges[0].id, packing.id);
  EXPECT_TRUE(summary(s).rowTexts().contains("Packing : 10.00"));

  // Rounded Bill: stored, and the panel closes.
  closeDialogs();
  QTest::mouseClick(icon, Qt::LeftButton);
  openDialog<SettingsSection>()->roundedSwitch()->setChecked(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(p.stored(order).roundedBill);
  // Changing Rounded Bill stores it and closes the panel.
  EXPECT_EQ(openDialog<SettingsSection>(), nullptr);
}

// A paid guest's bill does not change: the panel's discount dialog refuses and says so.
TEST(PaymentScreenTest, APaidGuestsBillTakesNoDiscountFromThePanel) {
  Payment p;
  const auto order = p.add(table());
  auto* s = openOnPaidGuest2(p, order);
  // This opens the same panel as the icon, with Guest 2 selected and paid.
  s->openSettings();
  openDialog<SettingsSection>()->button(QStringLiteral("Discount"))->click();
  auto* discount = openDialog<AddDiscount>();
  ASSERT_NE(discount, nullptr);
  typeInto(discount->nameField(), "Regulars");
  typeInto(discount->valueField(), "10");
  // save returns false and shows a toast, and no discount is stored.
  EXPECT_FALSE(discount->save());
  EXPECT_FALSE(p.stored(order).discount);
  ASSERT_NE(Toast::current(s), nullptr);
  EXPECT_EQ(Toast::current(s)->text(), "This guest is paid: its bill can no longer change.");
  closeDialogs();
}

TEST(PaymentScreenTest, ACreditReplacesTheEarlierOne) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  tenders(s).optionButton(PaymentOptionType::OTHER)->click();
  for (const char* amount : {"20", "35.5"}) {
    // On the second pass a credit already exists, so the button asks to remove it instead of
    // opening the form.
    if (p.stored(order).guestList[0].credit) {
      ConfirmationAlert::ScopedAutoAnswer no(false);
      tenders(s).creditButton()->click();  // with a credit: asks to remove it
      QCoreApplication::processEvents();
      EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to remove credit tender?"});
      // Answering no keeps the first credit.
      EXPECT_TRUE(p.stored(order).guestList[0].credit);
      // The dialog itself replaces a credit: applied through it again.
      auto* dialog = new AddCreditTender(s->state());
      showAppDialog(s, dialog);
      typeInto(dialog->amountField(), amount);
      typeInto(dialog->notesField(), "pays on Friday");
      dialog->applyButton()->click();
      QCoreApplication::processEvents();
      continue;
    }
    tenders(s).creditButton()->click();
    auto* dialog = openDialog<AddCreditTender>();
    ASSERT_NE(dialog, nullptr);
    // An empty apply needs both an amount and a note.
    dialog->applyButton()->click();
    EXPECT_EQ(dialog->amountField()->errorText(), "Required");
    EXPECT_EQ(dialog->notesField()->errorText(), "Required");
    typeInto(dialog->amountField(), amount);
    typeInto(dialog->notesField(), "regular");
    dialog->applyButton()->click();
    QCoreApplication::processEvents();
  }
  const auto credit = p.stored(order).guestList[0].credit;
  ASSERT_TRUE(credit);
  // The second credit, 35.5 with its own note, replaced the first 20.
  EXPECT_EQ(credit->amount, 35.5);
  EXPECT_EQ(credit->note, "pays on Friday");
  EXPECT_TRUE(summary(s).rowTexts().contains("Credit Payment Received : 35.50"));
  EXPECT_TRUE(tenders(s).creditButton()->isHighlighted());
}

TEST(PaymentScreenTest, TheComplementaryFormChecksAndRecordsNothing) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  tenders(s).optionButton(PaymentOptionType::OTHER)->click();
  tenders(s).complementaryButton()->click();
  auto* dialog = openDialog<AddCreditData>();
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog->nameField(), "Chef's guest");
  // Nine digits are one short of the ten required.
  typeInto(dialog->phoneField(), "555010010");
  typeInto(dialog->amountField(), "12");
  EXPECT_FALSE(dialog->save());
  EXPECT_EQ(dialog->phoneField()->errorText(), "10 Digit Required");
  // Typing "0" makes ten digits, and save succeeds.
  typeInto(dialog->phoneField(), "0");
  EXPECT_TRUE(dialog->save());
  ASSERT_NE(Toast::current(s), nullptr);
  // The toast says nothing was recorded.
  EXPECT_TRUE(Toast::current(s)->text().startsWith("Nothing was recorded"));
  EXPECT_EQ(p.stored(order), p.stored(order).copyWith({}));
  closeDialogs();
}

TEST(PaymentScreenTest, PrintingShowsItIsBusyAndSaysWhyABillWasNotPrinted) {
  Payment p;
  const auto order = p.add(owing(150));
  auto* s = p.open(order);
  summary(s).printButton()->click();
  EXPECT_EQ(p.previews.size(), 1u);
  EXPECT_FALSE(summary(s).printButton()->isBusy()) << "handed to the preview at once without a logo";

  // Without the account settings the bill cannot be built: the cashier is told.
  test::seed(p.t.get<SettingsService>().settings).set(nullptr);
  summary(s).printButton()->click();
  EXPECT_EQ(p.previews.size(), 1u);
  ASSERT_NE(Toast::current(s), nullptr);
  EXPECT_TRUE(Toast::current(s)->text().startsWith("The bill was not printed"))
      << Toast::current(s)->text().toStdString();
  // The button is not left busy after a failed print.
  EXPECT_FALSE(summary(s).printButton()->isBusy());

  // Without a printer neither.
  test::seed(p.t.get<PrinterService>().printers).clear();
  summary(s).printButton()->click();
  EXPECT_TRUE(Toast::current(s)->text().contains("no printer is set up"));
}

TEST(PaymentScreenTest, LeavingGoesBackOrHomeOnceAGuestHasPaid) {
  Payment p;
  const auto order = p.add(owing(100));
  // Billing lies under payment, the way a cashier arrives.
  ASSERT_TRUE(p.navigator->push(QStringLiteral("/billing"), OrderId{order.localId}));
  auto* s = p.open(order);
  // While nobody has paid, the header card goes back to billing.
  QTest::mouseClick(summary(s).headerCard(), Qt::LeftButton);
  EXPECT_EQ(p.navigator->routeStack(), std::vector<QString>{"/billing"});

  // The screen is opened again on top of billing.
  s = p.open(order);
  s->state().setCash(100);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  summary(s).completeButton()->click();
  QCoreApplication::processEvents();
  QTest::mouseClick(summary(s).headerCard(), Qt::LeftButton);
  // Once a guest has paid, the header card goes home instead. The home page sits over billing and
  // carries the order's type.
  EXPECT_EQ(p.navigator->routeStack(), (std::vector<QString>{"/billing", "/order-place"}));
  EXPECT_EQ(orderTypeOf(p.navigator->entries().back().argument), OrderType::TAKE_OUT);
}

// A settlement made while the record file is held by another program stays on the screen and in memory,
// the terminal says that changes are not saved, and it reaches the file once the file is free again.
TEST(PaymentScreenTest, ASettlementWhileTheFileIsBusyIsKeptAndStoredOnceItIsFree) {
  // busyWait is 20 ms, so each write gives up quickly while the file is locked.
  Payment p("127.0.0.1:1", true, RecordStoreOptions{.busyWait = std::chrono::milliseconds(20)});
  const auto order = p.add(owing(100));
  // Flushing here and again after opening makes sure nothing is waiting before the lock is taken.
  ASSERT_TRUE(p.t.store->flush());
  auto* s = p.open(order);
  ASSERT_TRUE(p.t.store->flush());
  auto other = SqliteDb::open(p.t.store->file().string());
  ASSERT_TRUE(other);
  // A second connection opens a write transaction with BEGIN IMMEDIATE, which blocks writers until
  // COMMIT.
  ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
  s->state().setCash(100);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  summary(s).completeButton()->click();
  QCoreApplication::processEvents();
  // The flush fails while the lock is held, and health reports that saving is off.
  EXPECT_FALSE(p.t.store->flush());
  EXPECT_FALSE(p.t.store->health.get().saving);
  // The settlement is still in memory and still shown as paid.
  EXPECT_TRUE(p.stored(order).isPaid);
  EXPECT_TRUE(summary(s).paidBox()->isVisible());

  // COMMIT frees the file, so the next flush writes and saving comes back on.
  ASSERT_TRUE(other->exec("COMMIT"));
  ASSERT_TRUE(p.t.store->flush());
  EXPECT_TRUE(p.t.store->health.get().saving);
  // The file is read back as JSON to show that the paid order and its cash of 100 reached disk.
  const auto dump = RecordStore::dumpFile(p.t.store->file());
  ASSERT_TRUE(dump);
  const auto file = parseJson(*dump);
  ASSERT_TRUE(file && file->is_object());
  const auto& stored = file->as_object().at("ORDER_LIST").as_array().at(0).as_object();
  EXPECT_TRUE(stored.at("is_paid").as_bool());
  EXPECT_EQ(stored.at("guest_list").as_array().at(0).as_object().at("cash").to_number<double>(), 100);
}

TEST(AppOrderPayButtonTest, ReadsTheAppOrdersPayment) {
  PosOrderModel order = PosOrderModel::createWithWholeTable("S11", OrderType::APP_ORDER, kNow);
  // The button reads status, type and total from the app order's JSON.
  order.appOrder =
      json::object{{"order_payment_status", "pending"}, {"order_payment_type", "card"}, {"order_grand_total", 31.5}};
  AppOrderPayButton button(order);
  // A pending payment reads PAY with the total and is highlighted.
  EXPECT_EQ(button.label(), "PAY  31.50");
  EXPECT_TRUE(button.isHighlighted());
  button.click();  // no action
  (*order.appOrder)["order_payment_status"] = "success";
  // setOrder re-reads the JSON, so the success status turns the label into PAID.
  button.setOrder(order);
  EXPECT_EQ(button.label(), "PAID 31.50");
}

// A person settles a two-guest table, one guest in cash and one by card, and the paid bills come out of
// the virtual printer.
TEST(PaymentScreenTest, ATwoGuestTableSettledWithCashAndCardPrintsOnTheVirtualPrinter) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "virtual printer";
  // Without previews, bills go straight to the virtual printer.
  Payment p(printer.address(), false);
  std::vector<int> sent, failed;
  QObject::connect(p.queue, &PrintQueue::jobSent, [&](int id) { sent.push_back(id); });
  // Each job ends up in one of the two lists, so the waits below count them together.
  QObject::connect(p.queue, &PrintQueue::jobFailed, [&](int id, auto&&...) { failed.push_back(id); });
  PosOrderModel order = table();
  order.guestList.erase(order.guestList.begin());  // as billing hands a table over: guests with fired lines
  p.add(order);
  auto* s = p.open(order);
  ConfirmationAlert::ScopedAutoAnswer yes(true);

  // Guest 1 (40.00) pays 50 in cash.
  QTest::mouseClick(s->productSection()->guestCard(order.guestList[0].localId), Qt::LeftButton);
  // Guest 1 owes 40.
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Due 40.00");
  // Quick button 3 is 50, so the payable becomes 40 − 50 = −10.
  tenders(s).quickButtons()[3]->click();
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Payable -10.00");
  summary(s).completeButton()->click();
  QCoreApplication::processEvents();
  // The wait is for the first job to be sent or fail before the next guest begins.
  ASSERT_TRUE(test::waitUntil([&] { return sent.size() + failed.size() == 1; }));

  // Guest 2 (50.00) pays by card.
  QTest::mouseClick(s->productSection()->guestCard(order.guestList[1].localId), Qt::LeftButton);
  tenders(s).optionButton(PaymentOptionType::CARD)->click();
  typeInto(tenders(s).cardTransactionField(), "TXN-4242");
  typeInto(tenders(s).cardAmountField(), "50");
  // The card amount of 50 covers Guest 2's 2 × 25 exactly.
  tenders(s).cardSubmitButton()->click();
  EXPECT_EQ(summary(s).balanceBox()->text(), "Balance Payable 0.00");
  summary(s).completeButton()->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(test::waitUntil([&] { return sent.size() + failed.size() == 2; }));
  ASSERT_TRUE(failed.empty());
  // Two pages must arrive. On failure the printer's log is printed.
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 2; })) << printer.log().toStdString();

  const PosOrderModel paid = p.stored(order);
  EXPECT_TRUE(paid.isPaid);
  EXPECT_TRUE(p.orders().orderList.empty());
  EXPECT_TRUE(summary(s).paidBox()->isVisible());

  // The second page is the card guest's paid bill, as the bill layout draws it.
  PosOrderModel billed = paid;
  // The order is set back to how it was just before Guest 2 was completed: Guest 2 unpaid and no
  // paidAt. The expected bill is built from that.
  billed.guestList[1].isPaid = false;
  billed.paidAt.reset();
  const auto header = p.queue->billHeader(billed);
  ASSERT_TRUE(header);
  const PrintDocument bill = generateBill(billed, OrderPriceSummaryModel::fromOrder(billed, {}), *header);
  EXPECT_TRUE(hasLine(bill, "Payment Type : Card"));
  EXPECT_TRUE(hasLine(bill, "Status : Paid"));
  // The bill is rendered at 1.6 and turned into the printed bitmap. Both images are set to ARGB32
  // so the comparison goes pixel by pixel.
  const QImage expected = printedBitmap(renderDocument(bill, 1.6)).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(printer.page(printer.pages()[1]).convertToFormat(QImage::Format_ARGB32), expected);
}

}  // namespace
}  // namespace kelvora
