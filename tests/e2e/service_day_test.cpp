// A whole service day through the real screens, against the stand-in back office and the virtual printer:
// sign-in, a shift, a dine-in table of two guests, take-out, delivery with a new customer, a web-app order,
// the inactivity lock and the end of the shift. Then what the back office holds and what came out of the
// printer are checked.
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "common/harness.h"
#include "core/json.h"
#include "core/print/print_document.h"
#include "printing/document_renderer.h"
#include "printing/print_queue.h"
#include "services/new_branch_service.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/register_service.h"
#include "services/shift_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/toast.h"
#include "ui/order/add_customer.h"
#include "ui/order/item_options.h"
#include "ui/order/order_dialogs.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/billing/billing_product_section.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/billing/billing_section.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/billing/order_lines_model.h"
#include "ui/screens/kitchen/kot_card_view.h"
#include "ui/screens/kitchen/kot_screen.h"
#include "ui/screens/kitchen/kot_state.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/online_manage.h"
#include "ui/screens/order_place/online_manage_state.h"
#include "ui/screens/order_place/online_order_tile.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_section.h"
#include "ui/screens/order_place/table_dialogs.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/screens/payment/payment_product_section.h"
#include "ui/screens/payment/payment_screen.h"
#include "ui/screens/payment/payment_section.h"
#include "ui/screens/payment/payment_state.h"
#include "ui/screens/payment/payment_summary_section.h"
#include "ui/screens/printing/print_preview_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/app.h"
#include "ui/shell/navigator.h"

namespace kelvora {
namespace {

using test::waitUntil;
using Step = AuthGuard::Step;

// One print as the preview showed it, and the page the virtual printer made of it.
struct Printed {
  // Name of the print, used in failure traces.
  QString title;
  // The document the preview showed, kept so it can be rendered again and compared with the page.
  PrintDocument document;
  // The paper's aspect ratio used for that rendering. printPreview replaces the default with the
  // preview printer's paper size.
  double ratio = 1.6;
  // The printer's identifier for the page, later turned into an image with printer_.page().
  QString page;
};

// The stand-in's stored documents of one kind, as JSON maps.
std::vector<json::object> storedDocuments(const test::BackofficeProcess& server, const std::string& kind) {
  std::vector<json::object> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(server.folder().file("backoffice.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    // SQLite may allocate a handle even when opening fails, so it is closed before returning.
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM documents WHERE kind = ? ORDER BY seq", -1, &stmt, nullptr);
  // SQLITE_TRANSIENT makes SQLite copy the text, so the string's lifetime does not matter.
  sqlite3_bind_text(stmt, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    auto parsed = parseJson(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (parsed && parsed->is_object()) out.push_back(parsed->get_object());
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// Returns an empty string when the key is missing or its value is not a string, so callers can
// compare without checking first.
std::string textOf(const json::object& map, const char* key) {
  const auto* v = map.if_contains(key);
  return v != nullptr && v->is_string() ? std::string(v->get_string()) : std::string();
}

// True when any line of the rendered document contains the text, even as part of a longer line.
bool hasLine(const PrintDocument& document, const std::string& text) {
  const auto lines = documentLines(document);
  return std::ranges::any_of(lines, [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The amount after the last space of a balance text ("Balance Due 40.00").
double amountOf(const QString& text) {
  // Takes the last space-separated word, so "Balance Due 40.00" gives 40.0. Text that does not end
  // in a number gives 0.
  return text.section(QLatin1Char(' '), -1).toDouble();
}

class ServiceDay : public test::BackofficeTest {
 protected:
  // The back office from the base fixture must be running before the terminal is pointed at its
  // API URL. Dialog transitions are set to zero so dialogs open at once. Clearing the auto-answer
  // makes every question appear, so yes() can click it. The ready spy is attached before start()
  // so the signal cannot be missed.
  void SetUp() override {
    test::BackofficeTest::SetUp();
    ASSERT_TRUE(printer_.start()) << "kelvora-printer";
    AppDialog::setTransitionDuration(0);
    ConfirmationAlert::setAutoAnswer(std::nullopt);
    // services is false, so the terminal's own services are not started by the test terminal.
    t_ = std::make_unique<test::TestTerminal>(test::TerminalOptions{.apiUrl = server().apiUrl(), .services = false});
    app_ = std::make_unique<App>(*t_->store, t_->clock, *t_->api, AppOptions{.windowed = true, .initialRoute = {}});
    // Every print goes to the virtual printer's address.
    app_->setDemoPrinter(printer_.address());
    QSignalSpy ready(app_.get(), &App::ready);
    app_->start();
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    window_ = app_->window();
  }
  // The store is flushed while the app still exists. The app is destroyed before the terminal
  // whose store, clock and API it was built from.
  void TearDown() override {
    if (t_) t_->store->flush();
    app_.reset();
    t_.reset();
    test::BackofficeTest::TearDown();
  }

  AuthGuard& gate() { return app_->gate(); }
  Navigator& nav() { return app_->navigator(); }
  template <class Screen>
  Screen* page() {
    // Null when the gate shows no page or shows a different screen type.
    return qobject_cast<Screen*>(gate().page());
  }
  OrderService& orders() { return app_->registry().get<OrderService>(); }

  // Clicks "Yes" of the confirmation that the last tap asked; gives its question.
  QString yes() {
    // When no question appears, the failure is recorded and an empty question is returned. Checks
    // on the question's text then fail as well.
    if (!waitUntil([&] { return ConfirmationAlert::showing(window_) != nullptr; })) {
      ADD_FAILURE() << "no question asked";
      return {};
    }
    auto* alert = ConfirmationAlert::showing(window_);
    const QString question = alert->message();
    QTest::mouseClick(alert->yesButton(), Qt::LeftButton);
    return question;
  }

  template <class Content>
  Content* dialog() {
    // Only the topmost dialog counts; its content must be of the asked type.
    auto* top = AppDialog::topmost(window_);
    return top == nullptr ? nullptr : qobject_cast<Content*>(top->content());
  }

  // Prints the preview that shows next with its print icon; waits for the page at the printer.
  ::testing::AssertionResult printPreview(const QString& what) {
    // Of the visible previews not yet printed, the last one found is used.
    PrintPreviewScreen* preview = nullptr;
    const bool shown = waitUntil([&] {
      for (auto* p : window_->findChildren<PrintPreviewScreen*>()) {
        if (p->isVisible() && !p->property("printedByTheWalk").toBool()) preview = p;
      }
      return preview != nullptr;
    });
    if (!shown) return ::testing::AssertionFailure() << "no print preview for " << what.toStdString();
    // Marked rather than remembered: a later preview may be made at the address of a deleted one.
    preview->setProperty("printedByTheWalk", true);
    // The document and the paper ratio are captured before printing, so the page can be
    // re-rendered for the pixel check at the end.
    Printed printed{what, preview->document(), captureRatio(preview->printer().paperSize), {}};
    // The page count before the click is the baseline. A print counts as arrived only when the
    // count grows, and the newest page is taken.
    const auto before = printer_.pages().size();
    QTest::mouseClick(preview->printAction(), Qt::LeftButton);
    if (!waitUntil([&] { return printer_.pages().size() > before; })) {
      return ::testing::AssertionFailure()
             << what.toStdString() << " did not reach the printer: " << printer_.log().toStdString();
    }
    printed.page = printer_.pages().back();
    printed_.push_back(printed);
    return ::testing::AssertionSuccess();
  }

  // A new order's customer question comes a second after the billing screen opens: it is answered with
  // the guest's name and phone number.
  void answerCustomer(BillingScreen* billing, const QString& name, const QString& phone) {
    // The dialog opens when the customer timer fires. Waiting for the timer to stop, then settling
    // the event loop, lets the dialog appear before it is looked for.
    ASSERT_TRUE(waitUntil([&] { return !billing->customerTimer().isActive(); }));
    test::settle();
    auto* form = dialog<NewAddCustomer>();
    ASSERT_NE(form, nullptr) << "the billing screen did not ask for the customer";
    QTest::keyClicks(form->nameField()->lineEdit(), name);
    QTest::keyClicks(form->phoneField()->lineEdit(), phone);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The form closes only once the save has gone through; until then later taps could reach the
    // dialog.
    ASSERT_TRUE(waitUntil([&] { return dialog<NewAddCustomer>() == nullptr; }));
  }

  // A tap on the product grid's tile of the product named `name`.
  void tapProduct(BillingScreen* billing, const std::string& name) {
    // Rows are searched by product name and the first match is tapped. scrollTo comes first
    // because an off-screen tile has no usable rectangle to click.
    auto* products = billing->productSection();
    QListView* grid = products->grid();
    const auto* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      const ProductModel* p = products->productAt(index);
      // Rows without a product model are skipped.
      if (p == nullptr || p->itemName != name) continue;
      grid->scrollTo(index);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
      return;
    }
    ADD_FAILURE() << "no tile of " << name;
  }

  // A tap on a guest's card in the order panel selects the guest.
  void tapGuest(BillingScreen* billing, std::string guestId) {
    // The click lands 20 pixels in from the card's left edge, at its vertical middle. The tap
    // counts only once the billing state shows that guest selected.
    OrderLinesModel* model = billing->orderPanel()->linesModel();
    OrderLinesView* view = billing->orderPanel()->linesView();
    for (int row = 0; row < model->rowCount(); ++row) {
      const OrderPanelRow r = model->rowAt(row);
      if (r.kind != OrderPanelRow::Kind::Guest || r.guestId != guestId) continue;
      const QModelIndex index = model->index(row);
      view->scrollTo(index);
      const QRect rect = view->visualRect(index);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 20, rect.center().y()));
      ASSERT_TRUE(waitUntil([&] { return billing->state().order()->guestId == guestId; }));
      return;
    }
    ADD_FAILURE() << "no card of the guest";
  }

  // Taps the tile at the given row of the first column, scrolled into view first.
  void tapTile(TileView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }

  // "Fire All" of the billing screen, its question, and the ticket's preview printed.
  void fireAll(BillingScreen* billing, const QString& what) {
    // Firing can close the billing screen, as an app order does when it goes back home. The
    // guarded pointer turns a deleted screen into "done" instead of a dangling read.
    QPointer<BillingScreen> screen(billing);
    QTest::mouseClick(billing->orderPanel()->fireAllButton(), Qt::LeftButton);
    // Only the question's opening words are checked, as the program shows them.
    EXPECT_TRUE(yes().startsWith(QStringLiteral("Do you went to"))) << what.toStdString();
    ASSERT_TRUE(printPreview(what));
    ASSERT_TRUE(waitUntil([&] { return !screen || !screen->state().isFiring(); }));
  }

  // Every line of the KOT card of `kotName` set cooking, then ready, through its menu; then "COMPLETE".
  void cookAndComplete(const std::string& kotName, const std::string& orderId) {
    // Opens the KOT screen from home and finds the card by both its KOT name and its order id. It
    // locates the card's row in the view through the card's first line, then taps every line to
    // cooking and then to ready. It completes the KOT and returns home.
    auto* home = page<OrderPlaceScreen>();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->kotButton(), Qt::LeftButton);
    auto* kot = page<KotScreen>();
    ASSERT_NE(kot, nullptr) << "the KOT button did not open the KOT screen";
    KotCardView* view = kot->view();
    KotCardPtr card;
    for (const auto& c : kot->state().cards()) {
      if (c->name == QString::fromStdString(kotName) && c->orderId == orderId) card = c;
    }
    ASSERT_TRUE(card) << "no card of " << kotName;
    ASSERT_FALSE(card->courses.empty());
    // The row is found through a line id because the view is searched by the lines it draws, not
    // by card.
    const std::string firstLine = card->courses.front().lines.front().id;
    // The card's row in the view: the one that has its first line.
    int row = -1;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
      if (!view->lineRect(view->model()->index(r, 0), firstLine).isNull()) row = r;
    }
    ASSERT_GE(row, 0);
    // Two passes over all lines: the first sets each line cooking with menu action 0, the second
    // sets each line ready with action 1.
    for (KotProcessType state : {KotProcessType::COOKING, KotProcessType::READY}) {
      for (const auto& course : card->courses) {
        for (const auto& line : course.lines) {
          // The index and rectangle are taken again for each line, after the previous change has
          // been applied to the view.
          const QModelIndex index = view->model()->index(row, 0);
          view->scrollTo(index);
          const QRect at = view->lineRect(index, line.id);
          ASSERT_FALSE(at.isNull());
          QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
          QMenu* menu = nullptr;
          // The menu opens on the tap; the visible one among the KOT screen's menus is used.
          ASSERT_TRUE(waitUntil([&] {
            for (auto* m : kot->findChildren<QMenu*>())
              if (m->isVisible()) menu = m;
            return menu != nullptr;
          }));
          const int pick = state == KotProcessType::COOKING ? 0 : 1;
          QAction* action = menu->actions().at(pick);
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          // The next tap waits until the menu has closed, so it cannot land on the old menu.
          ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
        }
      }
    }
    const QModelIndex index = view->model()->index(row, 0);
    // The complete area has a rectangle only once every line is ready.
    const QRect complete = view->completeRect(index);
    ASSERT_FALSE(complete.isNull()) << "every line is ready, so the KOT can be completed";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, complete.center());
    EXPECT_EQ(yes().toStdString(), "Do you went to complete " + kotName + "?");
    // The KOT counts as done only once the order service, not just the view, shows it complete.
    ASSERT_TRUE(waitUntil([&] {
      const auto o = orders().populate(orderId);
      if (!o) return false;
      return std::ranges::any_of(o->kotList, [&](const KotModel& k) { return k.name == kotName && k.isComplete; });
    }));
    nav().back();
    ASSERT_NE(page<OrderPlaceScreen>(), nullptr);
  }

  // The payment screen: a tap on the guest's card, then its tender, then "Complete Payment"; the paid
  // bill's preview is printed.
  void payGuest(PaymentScreen* payment, const std::string& guestId, bool card, const QString& what) {
    // The guest's balance is read from the summary before paying and must be above zero. Card
    // payment types a transaction reference and the exact balance. Cash taps the last quick-amount
    // button. "Complete Payment" is clicked only once it becomes visible, meaning nothing is left
    // due for that guest.
    QTest::mouseClick(payment->productSection()->guestCard(guestId), Qt::LeftButton);
    auto* summary = payment->summarySection();
    auto* tenders = payment->paymentSection();
    const double due = amountOf(summary->balanceBox()->text());
    ASSERT_GT(due, 0) << summary->balanceBox()->text().toStdString();
    if (card) {
      QTest::mouseClick(tenders->optionButton(PaymentOptionType::CARD), Qt::LeftButton);
      QTest::keyClicks(tenders->cardTransactionField()->lineEdit(), QStringLiteral("TXN-4242"));
      // Two decimals, so a balance of 40 is typed as "40.00".
      QTest::keyClicks(tenders->cardAmountField()->lineEdit(), QString::number(due, 'f', 2));
      QTest::mouseClick(tenders->cardSubmitButton(), Qt::LeftButton);
    } else {
      QTest::mouseClick(tenders->optionButton(PaymentOptionType::CASH), Qt::LeftButton);
      QTest::mouseClick(tenders->quickButtons().back(), Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return summary->completeButton()->isVisible(); }))
        << summary->balanceBox()->text().toStdString();
    QTest::mouseClick(summary->completeButton(), Qt::LeftButton);
    // The payment question's text is not checked, only answered.
    yes();
    ASSERT_TRUE(printPreview(what));
  }

  void backHome() {
    // At most four steps back, so a route that never reaches the order-place screen fails instead
    // of looping forever.
    for (int i = 0; i < 4 && nav().currentRoute() != QStringLiteral("/order-place"); ++i) nav().back();
    ASSERT_EQ(nav().currentRoute(), QStringLiteral("/order-place"));
    test::settle();
  }

  // The virtual printer process whose pages are compared with the previews.
  test::PrinterProcess printer_;
  std::unique_ptr<test::TestTerminal> t_;
  std::unique_ptr<App> app_;
  QMainWindow* window_ = nullptr;
  // Prints in the order they were made; the checks at the end address them by index.
  std::vector<Printed> printed_;
};

TEST_F(ServiceDay, AWholeDayFromSignInToTheEndOfTheShift) {
  // --- Sign-in: account, branch, register, staff and passcode; the shift opens with 100.
  ASSERT_EQ(gate().step(), Step::AdminSignIn);
  // Each sign-in step shows its own screen, reached through the gate.
  auto* admin = qobject_cast<AdminSignInScreen*>(gate().stepScreen());
  ASSERT_NE(admin, nullptr);
  QTest::keyClicks(admin->emailField()->lineEdit(), QStringLiteral("owner@kelvora-demo.test"));
  QTest::keyClicks(admin->passwordField()->lineEdit(), QStringLiteral("Bistro#2024"));
  QTest::mouseClick(admin->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::BranchList; }));
  auto* branches = qobject_cast<BranchListScreen*>(gate().stepScreen());
  ASSERT_TRUE(waitUntil([&] { return branches->cardCount() == 2; }));
  const auto& branchList = app_->registry().get<NewBranchService>().branches;
  // The card index is chosen so that the "branch-central" branch is the one tapped. This assumes
  // the cards are shown in the order of the service's branch list.
  branches->tapCard(branchList[0].id == "branch-central" ? 0 : 1);
  yes();
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::RegisterSelection; }));
  auto* registers = qobject_cast<RegisterSelectionScreen*>(gate().stepScreen());
  ASSERT_TRUE(waitUntil([&] { return registers->cardCount() > 0; }));
  registers->tapCard(0);
  yes();
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::StaffSignIn; }));
  auto* staff = qobject_cast<StaffSignInScreen*>(gate().stepScreen());
  QTest::keyClicks(staff->userNameField()->lineEdit(), QStringLiteral("alice"));
  QTest::keyClicks(staff->passwordField()->lineEdit(), QStringLiteral("alice123"));
  QTest::mouseClick(staff->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::Passcode; }));
  auto* passcode = qobject_cast<PasscodeScreen*>(gate().stepScreen());
  // Four taps of the 1 key enter the passcode.
  for (int i = 0; i < 4; ++i) QTest::mouseClick(passcode->key(QStringLiteral("1")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::ShiftStart; }));
  auto* start = qobject_cast<ShiftStartScreen*>(gate().stepScreen());
  QTest::keyClicks(start->openingBalanceField()->lineEdit(), QStringLiteral("100"));
  QTest::mouseClick(start->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::Page; }));
  // The shift is kept so its local id can be matched with the uploaded shift summary.
  const auto shift = app_->registry().get<ShiftService>().shift.get();
  ASSERT_TRUE(shift);
  auto& catalogue = app_->registry().get<ProductService>().productList;
  // Waits until the catalogue has loaded; it must have at least 60 products.
  ASSERT_TRUE(waitUntil([&] { return catalogue.size() >= 60; }));

  // Dishes of the demo menu: two plain ones and one whose add-ons are asked for.
  std::vector<std::string> plain;
  const ProductModel* withAddons = nullptr;
  // Products without variants are skipped. The first one with add-ons is taken, plus up to three
  // plain ones in catalogue order.
  for (const auto& p : catalogue) {
    if (p.variants.empty()) continue;
    if (!p.addons.empty()) {
      if (withAddons == nullptr) withAddons = &p;
    } else if (plain.size() < 3) {
      plain.push_back(p.itemName);
    }
  }
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_NE(withAddons, nullptr);
  const std::string addonDish = withAddons->itemName;

  // --- The floor: a group of four tables.
  auto* home = page<OrderPlaceScreen>();
  ASSERT_NE(home, nullptr);
  // A group named "Ground Floor" with four tables; one group card must then appear.
  QTest::mouseClick(home->tableGroupButton(), Qt::LeftButton);
  auto* addGroup = dialog<AddTableGroup>();
  ASSERT_NE(addGroup, nullptr);
  QTest::keyClicks(addGroup->nameField()->lineEdit(), QStringLiteral("Ground Floor"));
  QTest::keyClicks(addGroup->countField()->lineEdit(), QStringLiteral("4"));
  QTest::mouseClick(addGroup->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return home->dineIn()->cards().size() == 1; }));

  // --- Dine-in: table 2, two guests, one dish with add-ons; fired.
  tapTile(home->dineIn()->cards()[0]->view(), 1);
  auto* billing = page<BillingScreen>();
  ASSERT_NE(billing, nullptr) << "a free table opens the billing screen";
  // The order's local id, used later to find it in the order service and in the back office.
  const std::string dineIn = billing->state().localId();
  answerCustomer(billing, QStringLiteral("Patel Family"), QStringLiteral("5550142000"));
  // The first guest added becomes guestList[1]. guestList[0] stands for the whole table, as the
  // bill step below uses it.
  QTest::mouseClick(billing->orderPanel()->addGuestButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return billing->state().order()->guestList.size() == 2; }));
  tapGuest(billing, billing->state().order()->guestList[1].localId);
  tapProduct(billing, plain[0]);
  // Two taps on the same dish make one line with quantity 2, not two lines.
  tapProduct(billing, plain[0]);
  tapProduct(billing, addonDish);
  auto* addons = dialog<SelectModifier>();
  ASSERT_NE(addons, nullptr) << "the add-on dialog";
  // The first add-on tile is chosen before "done" closes the dialog.
  QTest::mouseClick(addons->addonTile(0, 0), Qt::LeftButton);
  QTest::mouseClick(addons->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return dialog<SelectModifier>() == nullptr; }));
  QTest::mouseClick(billing->orderPanel()->addGuestButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return billing->state().order()->guestList.size() == 3; }));
  tapGuest(billing, billing->state().order()->guestList[2].localId);
  tapProduct(billing, plain[1]);
  {
    const auto& o = *billing->state().order();
    // Guest 1 has two lines, the doubled dish and the dish with its add-on. Guest 2 has one line.
    ASSERT_EQ(o.guestList[1].pds.size(), 2u);
    EXPECT_EQ(o.guestList[1].pds[0].quantity, 2);
    EXPECT_FALSE(o.guestList[1].pds[1].addons.empty()) << "the add-on chosen";
    ASSERT_EQ(o.guestList[2].pds.size(), 1u);
  }
  const std::string guest1 = billing->state().order()->guestList[1].localId;
  const std::string guest2 = billing->state().order()->guestList[2].localId;
  fireAll(billing, QStringLiteral("dine-in KOT"));
  // After firing, the order holds exactly one KOT, whose name is looked for on the ticket and the
  // KOT screen.
  const auto fired = *orders().populate(dineIn);
  ASSERT_EQ(fired.kotList.size(), 1u);
  const std::string dineInKot = fired.kotList[0].name;
  backHome();

  // --- The kitchen cooks it and completes the KOT.
  cookAndComplete(dineInKot, dineIn);

  // --- The bill, then each guest pays: guest 1 in cash, guest 2 by card.
  home = page<OrderPlaceScreen>();
  // The same table tile now opens the table's existing order instead of a new one.
  tapTile(home->dineIn()->cards()[0]->view(), 1);
  billing = page<BillingScreen>();
  ASSERT_NE(billing, nullptr);
  ASSERT_EQ(billing->state().localId(), dineIn);
  billing->customerTimer().stop();  // the guests are known; nobody is asked again
  // The table's bill: the whole table selected, so that its totals are the table's.
  tapGuest(billing, billing->state().order()->guestList[0].localId);
  QTest::mouseClick(billing->orderPanel()->printBillButton(), Qt::LeftButton);
  EXPECT_EQ(yes(), QStringLiteral("Do you went to print bill?"));
  ASSERT_TRUE(printPreview(QStringLiteral("dine-in bill")));
  // Pay opens the payment screen on the same order.
  QTest::mouseClick(billing->orderPanel()->payButton(), Qt::LeftButton);
  auto* payment = page<PaymentScreen>();
  ASSERT_NE(payment, nullptr) << "Pay opens the payment screen";
  payGuest(payment, guest1, false, QStringLiteral("guest 1's paid bill"));
  payGuest(payment, guest2, true, QStringLiteral("guest 2's paid bill"));
  // The order counts as paid only once both guests have paid.
  ASSERT_TRUE(waitUntil([&] { return orders().populate(dineIn) && orders().populate(dineIn)->isPaid; }));
  backHome();

  // --- Take-out: a new order, a dish, fired and paid in cash.
  home = page<OrderPlaceScreen>();
  // The type button switches the home screen to the take-out section; tile 0 there opens a new
  // order.
  QTest::mouseClick(home->typeButton(OrderType::TAKE_OUT), Qt::LeftButton);
  test::settle();
  tapTile(home->section(OrderType::TAKE_OUT)->view(), 0);
  billing = page<BillingScreen>();
  ASSERT_NE(billing, nullptr);
  const std::string takeOut = billing->state().localId();
  answerCustomer(billing, QStringLiteral("Priya Raman"), QStringLiteral("5550142111"));
  tapProduct(billing, plain[2]);
  fireAll(billing, QStringLiteral("take-out KOT"));
  QTest::mouseClick(billing->orderPanel()->payButton(), Qt::LeftButton);
  payment = page<PaymentScreen>();
  ASSERT_NE(payment, nullptr);
  // A take-out order has a single guest entry, guestList[0], which pays the whole bill.
  payGuest(payment, payment->state().order()->guestList[0].localId, false, QStringLiteral("take-out paid bill"));
  ASSERT_TRUE(waitUntil([&] { return orders().populate(takeOut)->isPaid; }));
  backHome();

  // --- Delivery for a new customer, who is added to the back office from the payment screen.
  home = page<OrderPlaceScreen>();
  QTest::mouseClick(home->typeButton(OrderType::DELIVERY), Qt::LeftButton);
  test::settle();
  tapTile(home->section(OrderType::DELIVERY)->view(), 0);
  billing = page<BillingScreen>();
  ASSERT_NE(billing, nullptr);
  const std::string delivery = billing->state().localId();
  answerCustomer(billing, QStringLiteral("Noor Haddad"), QStringLiteral("5553332211"));
  tapProduct(billing, plain[1]);
  tapProduct(billing, plain[2]);
  fireAll(billing, QStringLiteral("delivery KOT"));
  QTest::mouseClick(billing->orderPanel()->payButton(), Qt::LeftButton);
  payment = page<PaymentScreen>();
  ASSERT_NE(payment, nullptr);
  const std::string deliveryGuest = payment->state().order()->guestList[0].localId;
  // The guest's card is selected first, so that its menu acts on that guest.
  QTest::mouseClick(payment->productSection()->guestCard(deliveryGuest), Qt::LeftButton);
  QMenu* guestMenu = payment->productSection()->buildMenu();
  QAction* details = nullptr;
  for (QAction* a : guestMenu->actions())
    if (a->text() == QStringLiteral("Update Guest Details")) details = a;
  ASSERT_NE(details, nullptr);
  // The action must be enabled for the selected guest before it is triggered.
  ASSERT_TRUE(details->isEnabled());
  details->trigger();
  guestMenu->close();
  auto* customer = dialog<AddCustomer>();
  ASSERT_NE(customer, nullptr) << "Customer Details";
  // Each field is cleared before typing, so typed text does not add to what the form already
  // holds.
  customer->phoneField()->lineEdit()->clear();
  QTest::keyClicks(customer->phoneField()->lineEdit(), QStringLiteral("5553332211"));
  customer->nameField()->lineEdit()->clear();
  QTest::keyClicks(customer->nameField()->lineEdit(), QStringLiteral("Noor Haddad"));
  QTest::keyClicks(customer->addressField()->lineEdit(), QStringLiteral("12 Dock Road"));
  QTest::mouseClick(customer->saveButton(), Qt::LeftButton);
  // When the dialog stays open, the current toast's text is shown to say why.
  ASSERT_TRUE(waitUntil([&] { return dialog<AddCustomer>() == nullptr; }))
      << (Toast::current() ? Toast::current()->text().toStdString() : std::string());
  payGuest(payment, deliveryGuest, false, QStringLiteral("delivery paid bill"));
  ASSERT_TRUE(waitUntil([&] { return orders().populate(delivery)->isPaid; }));
  backHome();

  // --- A web-app order placed meanwhile: accepted, fired (in process), its KOT completed (out for delivery).
  auto placed = server().post("/demo/app-order", json::object{{"booking_type", "delivery"}, {"customer_name", "Ana"}});
  ASSERT_TRUE(placed);
  const std::string appOrderId = textOf(placed->at("response").as_object(), "_id");
  ASSERT_FALSE(appOrderId.empty());
  home = page<OrderPlaceScreen>();
  QTest::mouseClick(home->typeButton(OrderType::APP_ORDER), Qt::LeftButton);
  OnlineManage* online = home->onlineManage();
  // The "new order" filter lists the placed order as a tile once the terminal has fetched it.
  QTest::mouseClick(online->statusButton(AppOrderStatus::NEW_ORDER), Qt::LeftButton);
  OnlineOrderTile* tile = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (auto* t : online->tiles())
      if (t->appOrder().id == appOrderId) tile = t;
    return tile != nullptr;
  })) << "the placed app order is listed as new";
  QTest::mouseClick(tile->acceptButton(), Qt::LeftButton);
  yes();
  std::string appLocal;
  // Accepting creates a local order that carries the app order; its local id is found through the
  // app order's "_id".
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& o : orders().orderList)
      if (o.appOrder && textOf(*o.appOrder, "_id") == appOrderId) appLocal = o.localId;
    return !appLocal.empty();
  }));
  QTest::mouseClick(online->statusButton(AppOrderStatus::ACCEPTED), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return online->acceptedSection()->orderCount() == 1; }));
  tapTile(online->acceptedSection()->view(), 0);
  billing = page<BillingScreen>();
  ASSERT_NE(billing, nullptr);
  ASSERT_EQ(billing->state().localId(), appLocal);
  billing->customerTimer().stop();
  fireAll(billing, QStringLiteral("app order KOT"));
  // After firing, an app order returns the terminal to the home screen by itself.
  ASSERT_TRUE(waitUntil([&] { return page<OrderPlaceScreen>() != nullptr; })) << "in process: back home";
  const auto appFired = *orders().populate(appLocal);
  ASSERT_EQ(appFired.kotList.size(), 1u);
  cookAndComplete(appFired.kotList[0].name, appLocal);
  // The app order counts as paid once its KOT is completed.
  ASSERT_TRUE(waitUntil([&] { return orders().populate(appLocal)->isPaid; }));

  // --- The terminal locks after 15 idle minutes and the passcode unlocks it on the same page.
  t_->clock.advance(std::chrono::minutes(RegisterService::kLockAfterMinutes) + std::chrono::seconds(1));
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::Passcode; }));
  EXPECT_EQ(gate().page(), nullptr) << "no page while locked";
  passcode = qobject_cast<PasscodeScreen*>(gate().stepScreen());
  ASSERT_NE(passcode, nullptr);
  // The same passcode as at sign-in unlocks the terminal.
  for (int i = 0; i < 4; ++i) QTest::mouseClick(passcode->key(QStringLiteral("1")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::Page; }));
  // Unlocking returns to the home screen the terminal was on.
  ASSERT_NE(page<OrderPlaceScreen>(), nullptr);

  // --- End of shift: the counted drawer, "END SHIFT"; the register is released.
  home = page<OrderPlaceScreen>();
  home->staffMenu()->actions()[0]->trigger();  // "End Shift"
  auto* end = page<ShiftEndScreen>();
  ASSERT_NE(end, nullptr);
  // Typing the expected cash exactly leaves no excess or shortage, so ending the shift is allowed.
  // A failure prints the shown excess.
  const double expectedCash = end->totals().expectedClosingCash;
  QTest::keyClicks(end->actualClosingCashField()->lineEdit(), QString::number(expectedCash, 'f', 2));
  ASSERT_TRUE(end->endShiftActive()) << end->value(QStringLiteral("Excess")).toStdString();
  QTest::mouseClick(end->endShiftButton(), Qt::LeftButton);
  // Returning to register selection shows the register was released.
  ASSERT_TRUE(waitUntil([&] { return gate().step() == Step::RegisterSelection; }));

  // --- What the back office holds.
  const auto uploaded = storedDocuments(server(), "order_pos");
  std::map<std::string, json::object> byId;
  // Documents are keyed by local id; a later document with the same id replaces an earlier one.
  // The count check below then rules out duplicates and extra uploads.
  for (const auto& o : uploaded) byId[textOf(o, "local_id")] = o;
  for (const auto& [id, type] : std::vector<std::pair<std::string, std::string>>{
           {dineIn, "DINE_IN"}, {takeOut, "TAKE_OUT"}, {delivery, "DELIVERY"}, {appLocal, "APP_ORDER"}}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(byId.contains(id)) << "uploaded";
    EXPECT_EQ(textOf(byId[id], "order_type"), type);
    EXPECT_TRUE(byId[id].at("is_paid").as_bool());
  }
  EXPECT_EQ(uploaded.size(), 4u);
  const auto& dineGuests = byId[dineIn].at("guest_list").as_array();
  // The cash amounts of all guests are summed. The card payments are counted, one per guest entry
  // that holds a card payment object.
  double cash = 0, card = 0;
  for (const auto& g : dineGuests) {
    const auto& m = g.as_object();
    if (const auto* c = m.if_contains("cash"); c && c->is_number()) cash += c->to_number<double>();
    if (const auto* c = m.if_contains("card_payment"); c && c->is_object()) ++card;
  }
  EXPECT_GT(cash, 0) << "guest 1 paid in cash";
  EXPECT_EQ(card, 1) << "guest 2 paid by card";

  std::string appStatus;
  // The app order's final status as the back office stored it.
  for (const auto& a : storedDocuments(server(), "app_order"))
    if (textOf(a, "_id") == appOrderId) appStatus = textOf(a, "order_status");
  EXPECT_EQ(appStatus, "out_for_delivery");
  std::vector<std::string> statuses;
  // The status updates sent to the back office, in the order they were requested.
  for (const auto& r : server().requests()) {
    if (r.endpoint != "update_order") continue;
    auto body = parseJson(r.body);
    if (body && body->is_object()) statuses.push_back(textOf(body->get_object(), "order_status"));
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"accepted", "in_process", "out_for_delivery"}));

  bool customerAdded = false;
  // The new customer is recognised by the phone number typed at payment.
  for (const auto& c : storedDocuments(server(), "customer"))
    customerAdded |= textOf(c, "user_phone_number") == "5553332211";
  EXPECT_TRUE(customerAdded) << "the delivery's new customer";

  const auto shifts = storedDocuments(server(), "shift");
  // Exactly one shift was stored, and it is the one opened at sign-in.
  ASSERT_EQ(shifts.size(), 1u);
  const auto& summary = shifts[0];
  EXPECT_EQ(textOf(summary, "local_id"), shift->localId);
  EXPECT_EQ(textOf(summary, "closed_user"), "Alice Martin");
  EXPECT_DOUBLE_EQ(summary.at("actual_closing_cash").to_number<double>(), expectedCash);
  // The opening balance was 100, so the cash taken during the day must show in the expected
  // closing cash.
  EXPECT_GT(expectedCash, 100) << "the cash taken is in the drawer";

  // --- What the printer printed: two KOTs ... each page is the preview's document, pixel for pixel.
  ASSERT_EQ(printed_.size(), 9u);
  EXPECT_TRUE(hasLine(printed_[0].document, dineInKot));
  EXPECT_TRUE(hasLine(printed_[0].document, plain[0]));
  EXPECT_TRUE(hasLine(printed_[0].document, addonDish));
  EXPECT_TRUE(hasLine(printed_[0].document, plain[1]));
  // The table's bill: every line, the table's total still due.
  EXPECT_TRUE(hasLine(printed_[1].document, "Customer Name : Patel Family"));
  EXPECT_TRUE(hasLine(printed_[1].document, "Total item sold : 3"));
  EXPECT_TRUE(hasLine(printed_[1].document, "Status : Pending"));
  EXPECT_FALSE(hasLine(printed_[1].document, "Payment Due : 0.00"));
  // Each guest's paid bill: its own tender, nothing due; the last one settles the order.
  EXPECT_TRUE(hasLine(printed_[2].document, "Total item sold : 2"));
  EXPECT_TRUE(hasLine(printed_[2].document, "Payment Type : Cash"));
  EXPECT_TRUE(hasLine(printed_[2].document, "Payment Due : 0.00"));
  EXPECT_TRUE(hasLine(printed_[3].document, "Total item sold : 1"));
  EXPECT_TRUE(hasLine(printed_[3].document, "Payment Type : Card"));
  EXPECT_TRUE(hasLine(printed_[3].document, "Status : Paid"));
  EXPECT_TRUE(hasLine(printed_[4].document, "(TAKE OUT)"));
  EXPECT_TRUE(hasLine(printed_[4].document, "Priya Raman"));
  EXPECT_TRUE(hasLine(printed_[5].document, "Order Type : Take Out"));
  EXPECT_TRUE(hasLine(printed_[5].document, "Status : Paid"));
  EXPECT_TRUE(hasLine(printed_[6].document, "(DELIVERY)"));
  EXPECT_TRUE(hasLine(printed_[7].document, "Customer Name : Noor Haddad"));
  EXPECT_TRUE(hasLine(printed_[7].document, "Contact No : 5553332211"));
  EXPECT_TRUE(hasLine(printed_[7].document, "Status : Paid"));
  EXPECT_TRUE(hasLine(printed_[8].document, "(APP ORDER)"));
  const auto& queue = app_->registry().get<PrintQueue>();
  for (const auto& p : printed_) {
    SCOPED_TRACE(p.title.toStdString());
    // Both images are converted to ARGB32, so a difference in pixel format alone cannot fail the
    // comparison.
    const QImage page = printer_.page(p.page).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(page.isNull());
    // The preview's document is rendered again with its captured ratio and the print queue's
    // images. The result must match the printer's page in size and in every pixel.
    const QImage expected =
        printedBitmap(renderDocument(p.document, p.ratio, queue.imageLookup())).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(page.size(), expected.size());
    EXPECT_TRUE(page == expected) << "the printed page is the preview's document";
  }
}

}  // namespace
}  // namespace kelvora
