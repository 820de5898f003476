// The marketplace names page, the customer list and the customer dialog; the customer pages against the
// real stand-in back office.
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "core/date_time.h"
#include "services/customer_service.h"
#include "services/marketplace_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/date_picker.h"
#include "ui/common/fetch_status.h"
#include "ui/common/icon_button.h"
#include "ui/order/add_customer.h"
#include "ui/screens/customers/customer_list_screen.h"
#include "ui/screens/customers/customer_list_state.h"
#include "ui/screens/marketplace/marketplace_screen.h"
#include "ui/screens/marketplace/marketplace_state.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"
#include "ui/signed_in_terminal.h"

namespace kelvora {
namespace {

// Drives three screens through their widgets and checks what reaches the store or the back office:
// the marketplace names page, the customer list and the add-customer dialog. Terminal builds a
// signed-in terminal and a shown navigator, either on a scripted API (empty URL) or on a running
// back office whose URL the fixture provides, and opens pages by route. Marketplace tests check
// the persisted provider names, and customer list tests check the table's columns, search
// filtering and a failed sync. Dialog tests open AddCustomer through askCustomer, capture the
// built customer through its callback and inspect the non-GET requests the server recorded. kToday
// is the fixed "today" passed to askCustomer, so the date picker's range is reproducible.
const QDate kToday(2026, 12, 15);

using test::closeDialogs;
using test::openDialog;
using test::toastText;

// A terminal's services on a back office (the stand-in, or scripted), signed in to the demo account,
// with a navigator shown.
struct Terminal {
  // Declared before navigator, so the registry and services outlive the navigator built on them.
  test::TestTerminal t;
  std::unique_ptr<Navigator> navigator;

  // An empty URL selects the scripted API; any other value points the terminal at that back
  // office.
  explicit Terminal(const std::string& apiUrl)
      : t(apiUrl.empty() ? test::TerminalOptions{.scriptedApi = true} : test::TerminalOptions{.apiUrl = apiUrl}) {
    // Runs before any page or dialog opens, so dialogs appear and close without an animated delay
    // that tests would have to wait out.
    AppDialog::setTransitionDuration(0);
    t.registry.runReadySteps();
    // Sign-in stops at the branch step, choosing the branch named Central.
    test::signIn(t.registry, {.upTo = test::SignInStep::Branch, .branchName = "Central"});
    navigator = std::make_unique<Navigator>(t.registry, getPages());
    navigator->resize(1280, 800);
    navigator->show();
  }
  // Open dialogs are closed before the navigator is destroyed.
  ~Terminal() {
    closeDialogs();
    navigator.reset();
  }
  template <class Screen>
  Screen* open(const char* route) {
    // Yields nullptr if the route does not show a Screen, which is why callers assert on the
    // result.
    return test::openPage<Screen>(*navigator, QString::fromLatin1(route));
  }
};

// -- Marketplace names --------------------------------------------------------------------------------

TEST(MarketplaceScreenTest, AddsRepeatedNamesAndRemovesEveryCardOfANameAfterAsking) {
  Terminal term("");
  auto* screen = term.open<MarketplaceScreen>("/marketplace");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->cards().empty());
  // A fresh store holds an empty JSON array under PROVIDER_NAMES.
  EXPECT_EQ(term.t.store->read("PROVIDER_NAMES"), "[]");

  // An empty name is refused under the field; spaces are a name.
  screen->tapAdd();
  // The empty add is refused before anything reaches the service.
  EXPECT_EQ(screen->nameField()->errorText(), QStringLiteral("Required"));
  EXPECT_TRUE(term.t.get<MarketplaceService>().providerNames.empty());
  // A repeated name and a single space are both accepted, and the field is cleared after each add.
  for (const char* name : {"Swiggy", "Zomato", "Swiggy", " "}) {
    QTest::keyClicks(screen->nameField()->lineEdit(), QString::fromLatin1(name));
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    EXPECT_EQ(screen->nameField()->text(), QString()) << name;
  }
  EXPECT_EQ(screen->cardNames(), (QStringList{"Swiggy", "Zomato", "Swiggy", " "}));
  // The widget pointer is kept so the test can later check that the card survives the removal as
  // the same object.
  QWidget* zomato = screen->cards()[1];

  // Deleting the second "Swiggy" removes both; the other cards stay the same widgets.
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Card 2 is the second of the two cards with the repeated name. Removing it must take both of
  // them, leaving 2 of the 4 cards.
  auto* remove = screen->cards()[2]->findChild<IconButton*>(QStringLiteral("deleteButton"));
  ASSERT_NE(remove, nullptr);
  QTest::mouseClick(remove, Qt::LeftButton);
  // Removal happens after the confirmation, so the test waits for the card count rather than
  // checking at once.
  ASSERT_TRUE(test::waitUntil([&] { return screen->cards().size() == 2; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages(),
            QStringList{QStringLiteral("Do you went to remove Swiggy provider from marketplace?")});
  EXPECT_EQ(screen->cardNames(), (QStringList{"Zomato", " "}));
  EXPECT_EQ(screen->cards()[0], zomato);
  // Flushed so the store read reflects the removal.
  term.t.store->flush();
  EXPECT_EQ(term.t.store->read("PROVIDER_NAMES"), R"(["Zomato"," "])");
}

TEST(MarketplaceScreenTest, ANoAnswerRemovesNothing) {
  Terminal term("");
  term.t.get<MarketplaceService>().addProvider("Swiggy");
  auto* screen = term.open<MarketplaceScreen>("/marketplace");
  ConfirmationAlert::ScopedAutoAnswer no(false);
  // Asked directly through the state; with the answer no, the card stays after pending events are
  // settled.
  screen->state().askRemove(0);
  test::settle();
  EXPECT_EQ(screen->cardNames(), QStringList{"Swiggy"});
}

// -- Customer list ------------------------------------------------------------------------------------

class CustomerListScreenTest : public test::SharedBackofficeTest {};

// Collects the display text of one column for every row the model currently exposes, so it
// reflects any active search filter.
QStringList column(QTableView* table, int col) {
  QStringList out;
  for (int r = 0; r < table->model()->rowCount(); ++r) out << table->model()->index(r, col).data().toString();
  return out;
}

TEST_F(CustomerListScreenTest, FetchesOnOpeningAndSearchesByPhoneEarliestMatchFirst) {
  Terminal term(server().apiUrl());
  auto* screen = term.open<CustomerListScreen>("/customer-list");
  ASSERT_NE(screen, nullptr);
  // Right after the page opens, the fetch status shows the loading message.
  EXPECT_EQ(screen->fetchStatus()->message(), FetchStatus::kLoading);
  ASSERT_TRUE(test::waitUntil([&] { return screen->table()->model()->rowCount() == 5; }));
  QTableView* table = screen->table();
  QStringList headers;
  for (int c = 0; c < table->model()->columnCount(); ++c)
    headers << table->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers,
            (QStringList{"Sl", "Name", "Mobile No \nEmail", "Birth day", "Marriage Day", "Address \nPin / Zip Code"}));
  EXPECT_EQ(column(table, 0), (QStringList{"1", "2", "3", "4", "5"}));
  // Mobile and email are joined by a newline; a customer with no email keeps the newline followed
  // by nothing.
  EXPECT_EQ(column(table, 2)[0], "9812345670\nmaya@example.test");
  EXPECT_EQ(column(table, 2)[1], "5559800123\n");
  // Dates are shown as month name and day without a year; a missing marriage day is an empty cell.
  EXPECT_EQ(column(table, 3)[0], "March 4");
  EXPECT_EQ(column(table, 4)[0], "March 4");
  EXPECT_EQ(column(table, 4)[1], "");

  // Typing "98" keeps four of the five rows, and the Sl column is renumbered 1 to 4 over the
  // filtered rows.
  QTest::keyClicks(screen->searchField()->lineEdit(), QStringLiteral("98"));
  EXPECT_EQ(column(table, 1), (QStringList{"Maya Fernandes", "Aiko Tanaka", "Jonah Becker", "Priya Nair"}));
  EXPECT_EQ(column(table, 0), (QStringList{"1", "2", "3", "4"}));
  // At "9" the same four rows remain; a second backspace empties the query and all five rows
  // return.
  QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(column(table, 1), (QStringList{"Maya Fernandes", "Aiko Tanaka", "Jonah Becker", "Priya Nair"}));  // "9"
  QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(table->model()->rowCount(), 5);
}

TEST_F(CustomerListScreenTest, AFailedSyncKeepsTheRowsSaysWhyAndTakesOneTapAtATime) {
  Terminal term(server().apiUrl());
  auto* screen = term.open<CustomerListScreen>("/customer-list");
  // The first fetch must finish so the failed sync starts from five loaded rows.
  ASSERT_TRUE(test::waitUntil([&] { return !screen->state().fetch().busy(); }));
  ASSERT_EQ(screen->table()->model()->rowCount(), 5);

  ASSERT_TRUE(server().setFailure("get_all_user", "error"));
  const int started = screen->state().fetch().started();
  // The second call comes while the first is busy and is ignored, so started() grows by exactly
  // one.
  screen->state().sync();
  screen->state().sync();  // while the first runs: ignored
  EXPECT_FALSE(screen->syncButton()->isEnabled());
  ASSERT_TRUE(test::waitUntil([&] { return !screen->state().fetch().busy(); }));
  EXPECT_EQ(screen->state().fetch().started(), started + 1);
  EXPECT_EQ(screen->fetchStatus()->message(), CustomerListState::kFetchFailed);
  EXPECT_TRUE(toastText().contains(QStringLiteral("Injected failure"))) << toastText().toStdString();
  // A failed fetch leaves the previously loaded rows in place, reports the failure message and a
  // toast, then enables the sync button again.
  EXPECT_EQ(screen->table()->model()->rowCount(), 5);
  EXPECT_TRUE(screen->syncButton()->isEnabled());
}

// -- The customer dialog ------------------------------------------------------------------------------

class AddCustomerTest : public test::BackofficeTest {
 protected:
  // Requests are cleared after sign-in so that writes() sees only the dialog's traffic.
  // askCustomer then opens the dialog with kToday, and its callback stores the saved customer in
  // result_.
  void SetUp() override {
    test::BackofficeTest::SetUp();
    term_ = std::make_unique<Terminal>(server().apiUrl());
    ASSERT_TRUE(server().clearRequests());
    askCustomer(term_->navigator.get(), term_->t.get<CustomerService>(), kToday,
                [this](const NewCustomerModel& c) { result_ = c; });
    dialog_ = openDialog<AddCustomer>();
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // The terminal and its dialogs go before the base fixture's teardown runs.
    term_.reset();
    test::BackofficeTest::TearDown();
  }

  std::vector<test::BackofficeProcess::Received> writes() {
    auto all = server().requests();
    // Only non-GET requests remain, so a lookup never counts as a write.
    std::erase_if(all, [](const auto& r) { return r.method == "GET"; });
    return all;
  }
  static json::object bodyOf(const test::BackofficeProcess::Received& r) {
    auto parsed = parseJson(r.body);
    // A body that does not parse to a JSON object yields an empty object.
    return parsed && parsed->is_object() ? parsed->get_object() : json::object{};
  }
  void search(const QString& phone) {
    // Cleared first so that the typed digits replace any earlier number.
    dialog_->phoneField()->lineEdit()->clear();
    QTest::keyClicks(dialog_->phoneField()->lineEdit(), phone);
    QTest::mouseClick(dialog_->searchButton(), Qt::LeftButton);
  }
  void saveAndWait() {
    QTest::mouseClick(dialog_->saveButton(), Qt::LeftButton);
    // Saving runs asynchronously; the state's saving flag marks when the reply has been handled.
    ASSERT_TRUE(test::waitUntil([&] { return !dialog_->state().saving(); }));
  }

  std::unique_ptr<Terminal> term_;
  AddCustomer* dialog_ = nullptr;
  std::optional<NewCustomerModel> result_;
};

TEST_F(AddCustomerTest, AnUnknownPhoneIsNotFoundAndTheFormStaysAsItWas) {
  QTest::keyClicks(dialog_->nameField()->lineEdit(), QStringLiteral("Kept Name"));
  search(QStringLiteral("5550009999"));
  // An unknown number only shows a toast; the typed name stays and the same dialog stays open.
  ASSERT_TRUE(test::waitUntil([&] { return !dialog_->state().searching(); }));
  EXPECT_EQ(toastText(), QStringLiteral("Customer not found"));
  EXPECT_EQ(dialog_->nameField()->text(), QStringLiteral("Kept Name"));
  EXPECT_EQ(openDialog<AddCustomer>(), dialog_);
}

TEST_F(AddCustomerTest, AKnownPhoneOffersItsAddressesFillsTheFormAndSavesAsAnUpdate) {
  search(QStringLiteral("9812345670"));
  // A known number opens an address picker with one card per stored address, two here.
  ASSERT_TRUE(test::waitUntil([] { return openDialog<CustomerAddressPicker>() != nullptr; }));
  auto* picker = openDialog<CustomerAddressPicker>();
  ASSERT_EQ(picker->cardTexts().size(), 2u);
  EXPECT_EQ(picker->cardTexts()[0],
            (QStringList{"Phone : 9812345670", "Name : Maya Fernandes", "Address : 221 Maple Street", "City : Riverton",
                         "State : Lakeshire", "Email : maya@example.test", "Date Of Birth : Mar 4",
                         "Date Of Marriage : Mar 4, 2019", "Loyalty Point : 120", "Wallet : 25.50"}));
  // The search counts as running until an address is picked, which holds off a second search.
  EXPECT_TRUE(dialog_->state().searching()) << "a second search waits for the picker";
  // Picking card 1 fills address and city from the second address, and the remaining fields from
  // the customer.
  picker->pick(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog_->addressField()->text(), QStringLiteral("Office 4B, 70 Harbour Plaza"));
  EXPECT_EQ(dialog_->cityField()->text(), QStringLiteral("Port Ellis"));
  EXPECT_EQ(dialog_->nameField()->text(), QStringLiteral("Maya Fernandes"));
  EXPECT_EQ(dialog_->emailField()->text(), QStringLiteral("maya@example.test"));
  EXPECT_EQ(dialog_->loyaltyField()->text(), QStringLiteral("120"));
  // The wallet is shown as "25.5" in the field, although the picker card shows two decimals.
  // Loyalty and wallet cannot be edited.
  EXPECT_EQ(dialog_->walletField()->text(), QStringLiteral("25.5"));
  EXPECT_EQ(dialog_->birthDateField()->text(), QStringLiteral("March 4"));
  EXPECT_TRUE(dialog_->loyaltyField()->lineEdit()->isReadOnly());
  EXPECT_TRUE(dialog_->walletField()->lineEdit()->isReadOnly());

  // Cleared again so that only the save's requests are counted.
  ASSERT_TRUE(server().clearRequests());
  saveAndWait();
  ASSERT_TRUE(result_) << toastText().toStdString();
  EXPECT_EQ(result_->userName, "Maya Fernandes");
  EXPECT_EQ(result_->id, "demo-client-cust-1");
  // A successful save closes the dialog, so no dialog is topmost.
  EXPECT_EQ(AppDialog::topmost(), nullptr);
  // The picked address is registered already: only the update goes, without addresses.
  const auto sent = writes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].endpoint, "update_user");
  const json::object body = bodyOf(sent[0]);
  EXPECT_EQ(body.at("_id").as_string(), "demo-client-cust-1");
  // Only update_user is sent, with an empty address list. The marriage date goes as text at
  // midnight with milliseconds.
  EXPECT_TRUE(body.at("user_address").as_array().empty());
  EXPECT_EQ(body.at("date_of_marriage").as_string(), "2019-03-04T00:00:00.000");
}

TEST_F(AddCustomerTest, ANewCustomerIsCheckedThenAddedWithItsAddressAndNoEmail) {
  // The phone field takes at most ten digits, so the eleventh keystroke is dropped.
  QTest::keyClicks(dialog_->phoneField()->lineEdit(), QStringLiteral("55533322119"));  // the eleventh is refused
  EXPECT_EQ(dialog_->phoneField()->text(), QStringLiteral("5553332211"));
  QTest::keyClicks(dialog_->nameField()->lineEdit(), QStringLiteral("No"));
  QTest::keyClicks(dialog_->emailField()->lineEdit(), QStringLiteral("noor@"));
  // A two-letter name and an incomplete email make save() return false and set both field errors,
  // while the ten-digit phone passes.
  EXPECT_FALSE(dialog_->save());
  EXPECT_EQ(dialog_->nameField()->errorText(), QStringLiteral("Minimum 3 chars required"));
  EXPECT_EQ(dialog_->emailField()->errorText(), QStringLiteral("Valid email required"));
  EXPECT_FALSE(dialog_->phoneField()->errorText());
  EXPECT_EQ(AddCustomerState::checkPhone(QStringLiteral("123")), QStringLiteral("10 digit required"));
  // checkPhone and checkEmail return an error message or nothing; mixed-case letters in an email
  // are accepted.
  EXPECT_FALSE(AddCustomerState::checkEmail(QStringLiteral("Noor@Example.TEST")));
  // A refused save sends no request.
  EXPECT_TRUE(writes().empty());

  QTest::keyClicks(dialog_->nameField()->lineEdit(), QStringLiteral("or Haddad"));
  // The email field is cleared, so the request body has no user_email key at all.
  dialog_->emailField()->lineEdit()->clear();
  QTest::keyClicks(dialog_->addressField()->lineEdit(), QStringLiteral("12 Dock Road"));
  saveAndWait();
  ASSERT_TRUE(result_) << toastText().toStdString();
  // The result carries an id even though the request body had no _id.
  EXPECT_TRUE(result_->id);
  EXPECT_EQ(result_->userName, "Noor Haddad");
  const auto sent = writes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].endpoint, "add_user");
  const json::object body = bodyOf(sent[0]);
  EXPECT_FALSE(body.contains("_id"));
  EXPECT_FALSE(body.contains("user_email"));
  EXPECT_FALSE(body.contains("wallet_balance"));
  EXPECT_TRUE(body.at("user_subscribed_to_news_letter").as_bool());
  const json::object& address = body.at("user_address").as_array().at(0).as_object();
  EXPECT_EQ(address.at("address_details").as_string(), "12 Dock Road");
  // A typed address is sent with zero latitude and longitude.
  EXPECT_EQ(address.at("address_lat").to_number<double>(), 0.0);
  EXPECT_EQ(address.at("address_lng").to_number<double>(), 0.0);
}

TEST_F(AddCustomerTest, ARefusedSaveKeepsTheDialogOpenToTryAgain) {
  QTest::keyClicks(dialog_->phoneField()->lineEdit(), QStringLiteral("5553332212"));
  QTest::keyClicks(dialog_->nameField()->lineEdit(), QStringLiteral("Retry Person"));
  // The injected add_user failure keeps the dialog open with its fields intact. After the failure
  // is reset to "none", the same dialog saves on the next try.
  ASSERT_TRUE(server().setFailure("add_user", "error"));
  saveAndWait();
  EXPECT_FALSE(result_);
  EXPECT_EQ(openDialog<AddCustomer>(), dialog_);
  EXPECT_TRUE(toastText().contains(QStringLiteral("the customer was not saved"))) << toastText().toStdString();
  EXPECT_EQ(dialog_->nameField()->text(), QStringLiteral("Retry Person"));

  ASSERT_TRUE(server().setFailure("add_user", "none"));
  saveAndWait();
  ASSERT_TRUE(result_) << toastText().toStdString();
  EXPECT_EQ(result_->userPhoneNumber, "5553332212");
}

TEST_F(AddCustomerTest, TheBirthDateIsPickedWithinAYearOfToday) {
  // Clicking the birth date field opens a DatePicker that starts on kToday.
  QTest::mouseClick(dialog_->birthDateField()->lineEdit(), Qt::LeftButton);
  auto* picker = openDialog<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->calendar()->selectedDate(), kToday);
  // The selectable range is 365 days on either side of kToday.
  EXPECT_EQ(picker->calendar()->minimumDate(), kToday.addDays(-365));
  EXPECT_EQ(picker->calendar()->maximumDate(), kToday.addDays(365));
  picker->calendar()->setSelectedDate(QDate(2026, 3, 4));
  QTest::mouseClick(picker->okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog_->birthDateField()->text(), QStringLiteral("March 4"));
  // The built model keeps the picked year in its birth date, though the field shows only month and
  // day.
  const NewCustomerModel built = dialog_->state().customerFrom(dialog_->texts());
  ASSERT_TRUE(built.dateOfBirth);
  EXPECT_EQ(built.dateOfBirth->toText(), "2026-03-04T00:00:00.000");
}

}  // namespace
}  // namespace kelvora
