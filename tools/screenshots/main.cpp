// kelvora-screenshots OUT_DIR: signs a terminal in to the stand-in back office through its real screens,
// with a temporary data folder, and saves every built screen on the way as a PNG in OUT_DIR.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <QLabel>
#include <QMenu>
#include "core/clock.h"
#include "core/order/billing_rules.h"
#include "net/api_manager.h"
#include "services/customer_service.h"
#include "services/marketplace_service.h"
#include "services/new_branch_service.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/other_charge_service.h"
#include "services/printer_service.h"
#include "services/product_service.h"
#include "services/serial_number_service.h"
#include "services/table_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/timer_service.h"
#include "store/record_store.h"
#include "ui/common/app_dialog.h"
#include "ui/common/chime.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/count_badge.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/switch_button.h"
#include "ui/common/theme.h"
#include "ui/common/toast.h"
#include "ui/order/add_customer.h"
#include "ui/order/item_options.h"
#include "ui/order/order_dialogs.h"
#include "ui/order/settings_section.h"
#include "ui/order/transfer_chooser.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/backoffice/order_list_screen.h"
#include "ui/screens/billing/billing_product_section.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/billing/billing_section.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/customers/customer_list_screen.h"
#include "ui/screens/customers/customer_list_state.h"
#include "ui/screens/kitchen/course_manage_screen.h"
#include "ui/screens/kitchen/course_manage_state.h"
#include "ui/screens/kitchen/kitchen_display_screen.h"
#include "ui/screens/kitchen/kot_card_view.h"
#include "ui/screens/kitchen/kot_screen.h"
#include "ui/screens/kitchen/kot_state.h"
#include "ui/screens/marketplace/marketplace_screen.h"
#include "ui/screens/order_place/app_order_cancel_form.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/new_order_poll.h"
#include "ui/screens/order_place/online_manage.h"
#include "ui/screens/order_place/online_manage_state.h"
#include "ui/screens/order_place/online_order_tile.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/screens/order_place/order_section.h"
#include "ui/screens/order_place/table_dialogs.h"
#include "ui/screens/order_place/table_picker.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/screens/payment/payment_dialogs.h"
#include "ui/screens/payment/payment_product_section.h"
#include "ui/screens/payment/payment_screen.h"
#include "ui/screens/payment/payment_section.h"
#include "ui/screens/payment/payment_state.h"
#include "ui/screens/payment/payment_summary_section.h"
#include "ui/screens/printers/printer_manage_screen.h"
#include "ui/screens/printers/ticket_group_manage_screen.h"
#include "ui/screens/printing/print_preview_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/app.h"
#include "ui/shell/navigator.h"

namespace {

using namespace kelvora;

// Runs the event loop in 20 ms slices until done() holds or ms milliseconds have passed (30 s by
// default). It checks done() once more at the end, so a condition that turns true at the deadline
// still counts. Callers either require the result or ignore it and take the picture as things
// stand.
bool waitUntil(const std::function<bool()>& done, int ms = 30'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Lets layouts, repaints and deferred deletions settle before a picture is taken.
void settle() {
  // processEvents does not carry out deferred deletions by itself, so each of the five rounds
  // first delivers DeferredDelete events and then everything else. Widgets closed with deleteLater
  // are gone before the grab.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// The only exception the walk throws. main catches it, prints what and exits with 1; unwinding
// runs the destructors of Walk::run's locals, so the back office is stopped and the temporary
// folder is removed.
struct Failure {
  std::string what;
};

// Every step that needs a screen goes through this, so the walk stops at the first missing screen
// rather than grabbing the wrong window.
void require(bool ok, const std::string& what) {
  if (!ok) throw Failure{what};
}

// Owns one back office server process for the length of a walk; the destructor stops it.
class Backoffice {
 public:
  std::string start(const QString& folder) {
    process_.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kelvora-backoffice")));
    process_.setArguments({QStringLiteral("--db"), QDir(folder).filePath(QStringLiteral("backoffice.sqlite")),
                           QStringLiteral("--port"), QStringLiteral("0")});
    process_.start();
    require(process_.waitForStarted(10'000), "cannot start kelvora-backoffice");
    // canReadLine catches a line that is already buffered; waitForReadyRead(100) blocks briefly
    // for more output between the event rounds.
    require(waitUntil([this] { return process_.canReadLine() || process_.waitForReadyRead(100); }, 60'000),
            "kelvora-backoffice did not say where it listens");
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    require(line.startsWith(prefix), "unexpected first line of kelvora-backoffice: " + line.toStdString());
    return "http://" + line.mid(prefix.size()).toStdString() + "/api";
  }
  ~Backoffice() {
    // Asks the process to end first and kills it only if it is still running after 5 s.
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }

 private:
  QProcess process_;
};

// Drives one App through its real screens in a fixed order and grabs window_ at each named step.
// Later steps rely on what earlier ones leave behind: the seeded orders, the billed order and the
// page that is open.
class Walk {
 public:
  explicit Walk(QString out) : out_(std::move(out)) {}

  void run() {
    // Locals are destroyed in reverse order: app, api and store go first, then the back office
    // process, and the temporary folder holding both databases goes last.
    QTemporaryDir folder;
    require(folder.isValid(), "no temporary folder");
    Backoffice backoffice;
    const std::string apiUrl = backoffice.start(folder.path());
    // The terminal's own record store, a separate file in the same temporary folder as the back
    // office's database.
    auto store = RecordStore::open(QDir(folder.path()).filePath(QStringLiteral("records.db")).toStdString());
    require(store.has_value(), "cannot open the record store");
    // A clock the walk moves: ages stay as seeded, and the inactivity lock comes when asked.
    ManualClock clock(std::chrono::system_clock::now());
    ApiManager api(apiUrl);
    // API log lines are discarded, so stdout carries only the paths of the saved pictures.
    api.setLogSink([](const std::string&) {});
    App app(**store, clock, api, AppOptions{true, {}});
    // A printer for the previews; nothing is sent, the walk never presses print.
    app.setDemoPrinter("127.0.0.1:9");
    app.start();
    // Set once here; every grab and every dialog lookup below goes through window_.
    window_ = app.window();
    AuthGuard& gate = app.gate();
    using Step = AuthGuard::Step;

    // Before the ready steps run: layouts only, no timers, so the splash is what shows.
    shoot("00-starting", false);
    // The gate moves between steps on its own, after network replies, so each step is awaited
    // before its screen is cast and used.
    require(waitUntil([&] { return gate.step() == Step::AdminSignIn; }), "no account sign-in");
    auto* admin = qobject_cast<AdminSignInScreen*>(gate.stepScreen());
    shoot("01-account-sign-in");
    // A click with both fields still empty, to show the messages for the required fields.
    QTest::mouseClick(admin->signInButton(), Qt::LeftButton);
    shoot("02-account-sign-in-required");
    QTest::keyClicks(admin->emailField()->lineEdit(), QStringLiteral("owner@kelvora-demo.test"));
    QTest::keyClicks(admin->passwordField()->lineEdit(), QStringLiteral("Bistro#2024"));
    QTest::keyClick(admin->passwordField()->lineEdit(), Qt::Key_Return);
    require(waitUntil([&] { return gate.step() == Step::BranchList; }), "no branch list");

    auto* branches = qobject_cast<BranchListScreen*>(gate.stepScreen());
    // At least two cards are needed because the card is then chosen by index 0 or 1.
    require(waitUntil([&] { return branches->cardCount() >= 2; }), "no branches");
    shoot("03-select-branch");
    const auto& list = app.registry().get<NewBranchService>().branches;
    // Taps whichever of the first two cards is "branch-central": index 0 when the first branch in
    // the service has that id, otherwise index 1.
    branches->tapCard(list[0].id == "branch-central" ? 0 : 1);
    // Choosing a branch asks for confirmation; answerYes waits for the alert and presses yes.
    answerYes();
    require(waitUntil([&] { return gate.step() == Step::RegisterSelection; }), "no register selection");

    auto* registers = qobject_cast<RegisterSelectionScreen*>(gate.stepScreen());
    require(waitUntil([&] { return registers->cardCount() > 0; }), "no registers");
    shoot("04-register-selection");
    registers->tapCard(0);
    require(waitUntil([&] { return ConfirmationAlert::showing(window_) != nullptr; }), "no confirmation");
    shoot("05-confirmation");
    answerYes();
    require(waitUntil([&] { return gate.step() == Step::StaffSignIn; }), "no staff sign-in");

    auto* staff = qobject_cast<StaffSignInScreen*>(gate.stepScreen());
    shoot("06-staff-sign-in");
    QTest::keyClicks(staff->userNameField()->lineEdit(), QStringLiteral("alice"));
    QTest::keyClicks(staff->passwordField()->lineEdit(), QStringLiteral("alice123"));
    QTest::keyClick(staff->passwordField()->lineEdit(), Qt::Key_Return);
    require(waitUntil([&] { return gate.step() == Step::Passcode; }), "no passcode");

    auto* passcode = qobject_cast<PasscodeScreen*>(gate.stepScreen());
    // The passcode takes four presses; the picture is taken after two to show it half filled.
    passcode->press(QStringLiteral("1"));
    passcode->press(QStringLiteral("1"));
    shoot("07-passcode");
    passcode->press(QStringLiteral("1"));
    passcode->press(QStringLiteral("1"));
    require(waitUntil([&] { return gate.step() == Step::ShiftStart; }), "no shift start");

    auto* start = qobject_cast<ShiftStartScreen*>(gate.stepScreen());
    shoot("08-shift-start");
    // Return submits the opening balance of 100, which moves the gate to its first page.
    QTest::keyClicks(start->openingBalanceField()->lineEdit(), QStringLiteral("100"));
    QTest::keyClick(start->openingBalanceField()->lineEdit(), Qt::Key_Return);
    require(waitUntil([&] { return gate.step() == Step::Page; }), "no page after the shift start");

    auto* home = qobject_cast<OrderPlaceScreen*>(gate.page());
    require(home != nullptr, "the first page is not the order place screen");
    shoot("09-order-place-empty");
    // The order of these calls matters. homeWalk seeds the floor and the billed order, and
    // paymentWalk ends with navigator back, which must land on the order place screen again, as
    // checked next.
    homeWalk(app, gate, home, clock);
    paymentWalk(app, gate, clock);
    home = qobject_cast<OrderPlaceScreen*>(gate.page());
    require(home != nullptr, "not back on the order place screen");
    appOrderWalk(home);
    // badgeWalk replaces the page, so the earlier home pointer is no longer used after it.
    home = badgeWalk(app, gate);
    routesWalk(app);
    // Fifteen idle minutes lock the terminal; the passcode opens it on the same page.
    clock.advance(std::chrono::minutes(16));
    require(waitUntil([&] { return gate.step() == Step::Passcode; }), "no inactivity lock");
    shoot("57-inactivity-lock");
    // The lock screen takes the same four presses as at sign-in.
    for (int i = 0; i < 4; ++i) qobject_cast<PasscodeScreen*>(gate.stepScreen())->press(QStringLiteral("1"));
    require(waitUntil([&] { return gate.step() == Step::Page; }), "not unlocked");
    home = qobject_cast<OrderPlaceScreen*>(gate.page());
    require(home != nullptr, "not back on the order place screen after the lock");
    home->staffMenu()->actions()[0]->trigger();  // "End Shift"
    // Triggering the menu action switches the page synchronously; the shift end screen is expected
    // to be there right away.
    auto* end = qobject_cast<ShiftEndScreen*>(gate.page());
    require(end != nullptr, "no shift end");
    shoot("10-shift-end");
    QTest::keyClicks(end->actualClosingCashField()->lineEdit(), QStringLiteral("100"));
    shoot("11-shift-end-counted");
    QTest::mouseClick(end->printButton(), Qt::LeftButton);
    require(waitUntil([&] { return window_->findChild<PrintPreviewScreen*>() != nullptr; }), "no print preview");
    shoot("12-print-preview");
    // The demo printer of the walk answers nothing: printing says so and offers to try again.
    QTest::mouseClick(window_->findChild<PrintPreviewScreen*>()->printAction(), Qt::LeftButton);
    require(waitUntil([&] {
              auto* top = AppDialog::topmost(window_);
              return top != nullptr && top->findChild<QLabel*>(QStringLiteral("printFailureMessage")) != nullptr;
            }),
            "no printer failure message");
    shoot("58-printer-failure");
    (*store)->flush();
  }

 private:
  // The home page with the demo restaurant's floor: a group made through its dialog, tables seated at
  // different stages, take-out orders, the status filter, the drawer and an opened order.
  void homeWalk(App& app, AuthGuard& gate, OrderPlaceScreen* home, const Clock& clock) {
    // One group is made through its dialog, with 12 tables, and the second is added through the
    // state with 6 tables and no dialog.
    QTest::mouseClick(home->tableGroupButton(), Qt::LeftButton);
    auto* dialog = AppDialog::topmost(window_);
    require(dialog != nullptr, "no Add Table Group dialog");
    auto* addGroup = qobject_cast<AddTableGroup*>(dialog->content());
    require(addGroup != nullptr, "the dialog is not Add Table Group");
    QTest::keyClicks(addGroup->nameField()->lineEdit(), QStringLiteral("Ground Floor"));
    QTest::keyClicks(addGroup->countField()->lineEdit(), QStringLiteral("12"));
    shoot("13-add-table-group");
    QTest::mouseClick(addGroup->saveButton(), Qt::LeftButton);
    home->state().addTableGroup(QStringLiteral("Terrace"), 6);

    auto& registry = app.registry();
    auto& orders = registry.get<OrderService>();
    auto& tables = registry.get<TableService>();
    auto& numbers = registry.get<SerialNumberService>();
    const auto now = clock.now();
    // Table number, minutes since it was seated, and how far the order has gone.
    struct Seat {
      int group, table, minutes;
      bool kot, bill;
    };
    // Each seat becomes a dine-in order opened minutes before now; kot and bill set kotTime and
    // printBillTime to now. Seat{0, 3, 95, true, true} is a table opened 95 minutes ago with its
    // KOT and bill printed. group and table index tableGroups and its tables directly, so group 0
    // needs at least nine tables (index 8).
    for (const Seat s : {Seat{0, 0, 42, true, false}, Seat{0, 1, 7, false, false}, Seat{0, 3, 95, true, true},
                         Seat{0, 4, 18, true, false}, Seat{0, 8, 2, false, false}, Seat{1, 1, 25, true, false},
                         Seat{1, 2, 63, true, true}}) {
      auto order = PosOrderModel::createWithWholeTable(numbers.generateBillNo(), OrderType::DINE_IN,
                                                       now - std::chrono::minutes(s.minutes));
      if (s.kot) order.kotTime = now;
      if (s.bill) order.printBillTime = now;
      orders.addOrder(order);
      const auto& table =
          tables.tableGroups[static_cast<std::size_t>(s.group)].tables[static_cast<std::size_t>(s.table)];
      // copyWith(order.localId) gives the table a link to its order, and updateTable stores that
      // copy in the service.
      tables.updateTable(table.copyWith(order.localId));
    }
    const std::pair<const char*, const char*> takeOut[] = {
        {"Priya Raman", "555 0142"}, {"Walk-in", ""}, {"Tomás Ortega", "555 0177"}};
    // The age grows by 9 after each order is created: the orders are opened 3, 12 and 21 minutes
    // ago, and minutes is 12, 21 and 30 when checked, so the first has no KOT and the other two
    // have one.
    int minutes = 3;
    for (const auto& [name, phone] : takeOut) {
      auto order = PosOrderModel::createWithWholeTable(numbers.generateBillNo(), OrderType::TAKE_OUT,
                                                       now - std::chrono::minutes(minutes));
      minutes += 9;
      order.guestList[0].name = name;
      order.guestList[0].contactNo = phone;
      if (minutes > 20) order.kotTime = now;
      orders.addOrder(order);
    }
    // Ticked by hand once all orders are in, before the floor is grabbed.
    registry.get<TimerService>().tick();
    shoot("14-order-place-floor");
    // Each filter is switched on for one picture and then off again, so every picture starts from
    // the unfiltered dine-in view.
    QTest::mouseClick(home->statusChip(TableStatusType::KOT), Qt::LeftButton);
    shoot("15-order-place-kot-filter");
    QTest::mouseClick(home->statusChip(TableStatusType::KOT), Qt::LeftButton);
    QTest::mouseClick(home->typeButton(OrderType::TAKE_OUT), Qt::LeftButton);
    shoot("16-order-place-take-out");
    QTest::mouseClick(home->typeButton(OrderType::DINE_IN), Qt::LeftButton);
    home->openDrawer();
    shoot("17-side-drawer");
    home->closeDrawer();
    // Clicks the centre of the second tile in the first card; that table's billing page must
    // replace the home page.
    auto* view = home->dineIn()->cards()[0]->view();
    const QRect tile = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, tile.center());
    auto* billing = qobject_cast<BillingScreen*>(gate.page());
    require(billing != nullptr, "the table did not open the billing page");
    billingWalk(app, billing);
    // Kept for kitchenWalk, which opens the course and billing pages of this same order.
    const std::string billed = billing->state().localId();
    app.navigator().back();
    kitchenWalk(app, gate, clock, billed);
    backOfficeWalk(app, gate);
    customersWalk(app, gate);
  }

  // The App Order section with the demo restaurant's web-app orders: new ones, one out for delivery, the
  // cancel form, and an accepted one with its app order shown by a long press.
  void appOrderWalk(OrderPlaceScreen* home) {
    QTest::mouseClick(home->typeButton(OrderType::APP_ORDER), Qt::LeftButton);
    OnlineManage* online = home->onlineManage();
    // True once the list fetch has loaded. Every status click reloads the list, so it is awaited
    // again after each one.
    auto loaded = [online] { return online->state().fetch().phase() == ListFetch::Phase::Loaded; };
    require(waitUntil(loaded), "the app orders did not load");
    require(!online->tiles().empty(), "no new app orders");
    shoot("70-app-orders-new");
    // The cancel form is filled only for the picture and dismissed with No, so the first tile is
    // still new when it is accepted below.
    QTest::mouseClick(online->tiles()[0]->cancelButton(), Qt::LeftButton);
    auto* dialog = AppDialog::topmost(window_);
    auto* cancel = dialog == nullptr ? nullptr : qobject_cast<AppOrderCancelForm*>(dialog->content());
    require(cancel != nullptr, "no cancel form");
    cancel->noteField()->setText(QStringLiteral("Out of dough tonight"));
    shoot("71-app-order-cancel-form");
    QTest::mouseClick(cancel->noButton(), Qt::LeftButton);
    const std::string first = online->tiles()[0]->appOrder().id;
    QTest::mouseClick(online->tiles()[0]->acceptButton(), Qt::LeftButton);
    answerYes();
    // Waits for the accept request to finish and the list to reload, then for the accepted id to
    // leave the new tiles.
    require(waitUntil([online, first, loaded] { return !online->state().accepting(first) && loaded(); }),
            "not accepted");
    require(waitUntil([&] {
              return std::ranges::none_of(online->tiles(), [&](auto* t) { return t->appOrder().id == first; });
            }),
            "the accepted app order is still new");
    QTest::mouseClick(online->statusButton(AppOrderStatus::OUT_FOR_DELIVERY), Qt::LeftButton);
    require(waitUntil(loaded), "the app orders did not load");
    shoot("72-app-orders-out-for-delivery");
    QTest::mouseClick(online->statusButton(AppOrderStatus::ACCEPTED), Qt::LeftButton);
    require(waitUntil(loaded), "the app orders did not load");
    shoot("73-app-orders-accepted");
    TileView* view = online->acceptedSection()->view();
    require(view->model()->rowCount() > 0, "no accepted app order");
    // The accepted order of the walk is the last tile (the kitchen walk seeded an app order before it).
    const QPoint at = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0)).center();
    // The press is held until a dialog appears and only then released, so the dialog comes from
    // holding the press and not from a click.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    require(waitUntil([this] { return AppDialog::topmost(window_) != nullptr; }), "no app order dialog");
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    shoot("74-app-order-long-press");
    // The dialog is closed and its deletion settled before the view goes back to dine-in.
    AppDialog::topmost(window_)->done();
    settle();
    QTest::mouseClick(home->typeButton(OrderType::DINE_IN), Qt::LeftButton);
  }

  // The home page looking for new web-app orders (--poll-online-orders): the App Order button's badge
  // counts those nobody has looked at. The chime is kept quiet.
  OrderPlaceScreen* badgeWalk(App& app, AuthGuard& gate) {
    auto& online = app.registry().get<OnlineOrderService>();
    // The interval is set before the page is built, so the page that replace creates starts
    // polling.
    online.setNewOrderPollInterval(std::chrono::seconds(30));
    // The scope covers the whole function; the empty sink takes every chime played while it lives.
    Chime::ScopedSink quiet([] {});
    // replace builds a new order place page instead of reusing the old one; the earlier pointer is
    // invalid, which is why the new page is returned.
    require(app.navigator().replace(QStringLiteral("/order-place")), "no order place page");
    auto* home = qobject_cast<OrderPlaceScreen*>(gate.page());
    require(home != nullptr && home->newOrderPoll() != nullptr, "the order place page does not poll");
    // At least one poll must have started and none may still be running, so the badge shows a
    // finished count.
    require(waitUntil([home] { return home->newOrderPoll()->pollsStarted() > 0 && !home->newOrderPoll()->polling(); }),
            "the poll did not end");
    require(home->appOrderBadge() != nullptr && home->appOrderBadge()->isVisible(), "no badge");
    shoot("75-app-order-badge");
    // Stopped, and the interval set to 0, so no poll runs during the rest of the walk.
    home->newOrderPoll()->stop();
    online.setNewOrderPollInterval(std::chrono::seconds(0));
    return home;
  }

  // The panel's table service: the floor picker of "Move Order" and "Combine Order", and the two steps of
  // "Transfer Order" (the guests and items, then where they go). Each is left without choosing.
  void tableActionsWalk(BillingState& state) {
    // Expects the panel from openSettings to be the topmost dialog.
    auto* panel = qobject_cast<SettingsSection*>(AppDialog::topmost(window_)->content());
    require(panel != nullptr, "no order settings panel");
    // Checks that a table picker is topmost, takes its picture and closes it without choosing a
    // table.
    auto picker = [this](const char* name) {
      auto* top = AppDialog::topmost(window_);
      require(top != nullptr && qobject_cast<TablePicker*>(top->content()) != nullptr, "no table picker");
      shoot(name);
      top->done();
      settle();
    };
    QTest::mouseClick(panel->button(QStringLiteral("Move Order")), Qt::LeftButton);
    picker("22a-billing-move-order-picker");
    QTest::mouseClick(panel->button(QStringLiteral("Combine Order")), Qt::LeftButton);
    picker("22b-billing-combine-order-picker");
    QTest::mouseClick(panel->button(QStringLiteral("Transfer Order")), Qt::LeftButton);
    auto* top = AppDialog::topmost(window_);
    auto* chooser = top == nullptr ? nullptr : qobject_cast<TransferChooser*>(top->content());
    require(chooser != nullptr, "no transfer chooser");
    // Checks the first guest that is not the whole table and has pending or fired lines; if there
    // is none, the chooser is shot with nothing checked.
    for (const auto& g : state.order()->guestList) {
      if (g.isWholeTable || (g.pds.empty() && g.firedPds.empty())) continue;
      chooser->guestBox(g.localId)->setChecked(true);
      break;
    }
    shoot("22c-billing-transfer-chooser");
    // Next leaves the chosen guests and opens the picker for where they go.
    QTest::mouseClick(chooser->nextButton(), Qt::LeftButton);
    picker("22d-billing-transfer-picker");
  }

  // An order built on the billing screen: guests, lines with add-ons, a fired KOT, and its dialogs.
  void billingWalk(App& app, BillingScreen* billing) {
    auto& products = app.registry().get<ProductService>().productList;
    // The catalogue loads asynchronously, and more than six products are needed for the lines
    // below.
    require(waitUntil([&] { return products.size() > 6; }), "no catalogue on the billing screen");
    BillingState& state = billing->state();
    // The customer dialog asks one second after opening.
    require(waitUntil([&] { return AppDialog::topmost(window_) != nullptr; }), "no customer dialog");
    shoot("18-billing-customer");
    AppDialog::topmost(window_)->done();
    // withAddons ends up as the last product with add-ons, since the loop overwrites it. plain
    // takes products without add-ons that have variants; products with neither are skipped.
    const ProductModel* withAddons = nullptr;
    std::vector<const ProductModel*> plain;
    for (const auto& p : products) {
      if (!p.addons.empty())
        withAddons = &p;
      else if (!p.variants.empty())
        plain.push_back(&p);
    }
    require(plain.size() >= 6, "too few products without add-ons");
    state.addGuest();
    // Quantities alternate as i % 2 + 1, giving 1, 2, 1 and 2 for the four products.
    for (std::size_t i = 0; i < 4; ++i) state.tapProduct(*plain[i], static_cast<int64_t>(i % 2 + 1));
    // The auto-answer takes fireAll's confirmation, and is reset to nullopt so that later
    // confirmations show and wait.
    ConfirmationAlert::setAutoAnswer(true);
    state.fireAll();
    require(waitUntil([&] { return state.order() && !state.order()->kotList.empty(); }), "nothing fired");
    ConfirmationAlert::setAutoAnswer(std::nullopt);
    // The ticket's preview (the walk prints nothing) is closed again.
    require(waitUntil([&] { return window_->findChild<PrintPreviewScreen*>() != nullptr; }), "no KOT preview");
    shoot("19-billing-kot-preview");
    // The QPointer becomes null if the preview is deleted, so the wait never touches a freed
    // widget.
    QPointer<PrintPreviewScreen> preview = window_->findChild<PrintPreviewScreen*>();
    preview->goBack();
    require(waitUntil([&] { return preview.isNull() || !preview->isVisible(); }), "the preview stays");
    // Two more lines go to the second guest in the list, one of them with a quantity of 2.
    state.selectGuest(state.order()->guestList[1].localId);
    state.tapProduct(*plain[4]);
    state.tapProduct(*plain[5], 2);
    shoot("19-billing-order");
    // The add-on dialog is shown only when some product has add-ons; otherwise that picture is
    // skipped.
    if (withAddons != nullptr) {
      state.tapProduct(*withAddons);
      auto* modifier = qobject_cast<SelectModifier*>(AppDialog::topmost(window_)->content());
      require(modifier != nullptr, "no add-on dialog");
      modifier->tapAddon(0, 0);
      shoot("20-billing-add-ons");
      QTest::mouseClick(modifier->doneButton(), Qt::LeftButton);
    }
    // Tapping the second guest's last line opens its quantity pad; a tile is pressed for the
    // picture and the pad is closed with back.
    state.tapLine(state.order()->guestList[1].pds.back().id);
    auto* pad = qobject_cast<SelectQtyWidget*>(AppDialog::topmost(window_)->content());
    require(pad != nullptr, "no quantity pad");
    pad->tapTile(3);
    shoot("21-billing-quantity-pad");
    QTest::mouseClick(pad->backButton(), Qt::LeftButton);
    billing->openSettings();
    shoot("22-billing-order-settings");
    // Runs with the settings panel still open; it closes only the dialogs it opens itself, and the
    // panel is closed after it.
    tableActionsWalk(state);
    AppDialog::topmost(window_)->done();
    billing->openFilterSheet();
    shoot("23-billing-filter-sheet");
    AppDialog::topmost(window_)->done();
    // swipe(true) shows the category overlay for the picture and swipe(false) hides it again.
    state.swipe(true);
    shoot("24-billing-category-overlay");
    state.swipe(false);
    QTest::keyClicks(billing->productSection()->searchField(), QStringLiteral("pa"));
    shoot("25-billing-search");
    // The search is cleared so the product grid is whole again for the next pictures.
    billing->productSection()->searchField()->clear();
    // The fired KOT as the strip's chip opens it, the order's kitchen notes, and the toast of a bill
    // asked for while lines are still unfired.
    require(billing->openKot(0) != nullptr, "no KOT dialog");
    shoot("53-billing-kot-data");
    AppDialog::topmost(window_)->done();
    settle();
    billing->openOrderNotes();
    auto* notes = qobject_cast<AddKotNotes*>(AppDialog::topmost(window_)->content());
    require(notes != nullptr, "no kitchen notes dialog");
    notes->toggle(KotNoteFlag::LessSpicy);
    QTest::keyClicks(notes->notesField()->textEdit(), QStringLiteral("No onion, sauce on the side"));
    shoot("54-billing-kot-notes");
    QTest::mouseClick(notes->backButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(billing->orderPanel()->printBillButton(), Qt::LeftButton);
    // Checked at once, without waitUntil: the toast is expected to exist as soon as the click
    // returns.
    require(Toast::current() != nullptr, "no toast");
    shoot("55-billing-toast");
  }

  // The kitchen: KOTs of orders at different stages (lines cooking and ready, notes, an app order, a KOT
  // ready to complete), the search, a line's state menu, the kitchen display and the course screen of
  // the order built on the billing screen.
  void kitchenWalk(App& app, AuthGuard& gate, const Clock& clock, const std::string& billed) {
    auto& registry = app.registry();
    auto& orders = registry.get<OrderService>();
    auto& numbers = registry.get<SerialNumberService>();
    auto& products = registry.get<ProductService>().productList;
    auto& groups = registry.get<TicketGroupService>();
    // A ticket group for the kitchen pictures; products[1] is assigned to it just below.
    const auto bar = groups.addTicketGroup(0xFF00897B, "Bar");
    const auto now = clock.now();
    std::size_t next = 0;
    // Takes products in turn, wrapping round with the modulo, at price 100 with the given
    // quantity, course and kitchen state. next is shared by every call, so consecutive lines use
    // consecutive products.
    const auto line = [&](int64_t quantity, CourseType course, KotProcessType state) {
      const ProductModel& p = products[next++ % products.size()];
      auto l = ProductQty::create(p.id, p.variants.empty() ? std::string() : p.variants[0].id, p.itemName, "", 100, 100,
                                  quantity, p.isVeg, 0, course);
      return l.copyWith({.kotProcessType = state});
    };
    registry.get<TicketProductService>().addEntry(products[1].id, bar.id);
    struct Ticket {
      OrderType type;
      int minutes;
      std::vector<ProductQty> lines;
      bool notes = false;
    };
    const auto none = KotProcessType::NONE, cooking = KotProcessType::COOKING, ready = KotProcessType::READY;
    // Four tickets, opened 14, 9, 5 and 2 minutes ago, with lines at different kitchen stages;
    // only the first has notes.
    const std::vector<Ticket> tickets = {
        {OrderType::TAKE_OUT,
         14,
         {line(2, CourseType::STARTER, ready), line(1, CourseType::MAIN_COURSE, cooking),
          line(1, CourseType::MAIN_COURSE, none), line(3, CourseType::DESERT, none)},
         true},
        {OrderType::DELIVERY, 9, {line(1, CourseType::MAIN_COURSE, cooking), line(2, CourseType::MAIN_COURSE, none)}},
        {OrderType::APP_ORDER, 5, {line(1, CourseType::STARTER, ready), line(1, CourseType::MAIN_COURSE, ready)}},
        {OrderType::TAKE_OUT, 2, {line(1, CourseType::MAIN_COURSE, none)}},
    };
    // Each ticket becomes an order whose whole-table guest has the lines fired and one KOT with
    // the same lines, created t.minutes ago, with kotTime now.
    for (const Ticket& t : tickets) {
      auto order =
          PosOrderModel::createWithWholeTable(numbers.generateBillNo(), t.type, now - std::chrono::minutes(t.minutes));
      if (t.type == OrderType::APP_ORDER) order.appOrder = json::object{{"_id", "demo-app-order"}};
      if (t.notes) {
        order.kotNotes.notes = "no onion";
        order.kotNotes.lessSpicy = true;
      }
      order.guestList[0].firedPds = t.lines;
      // The KOT name is numbered from storedKotCount at the time the order is built.
      const std::string name = "KOT " + std::to_string(orders.storedKotCount() + 1);
      order.kotList.push_back(KotModel::create(name, {}, {order.guestList[0].copyWith({.pds = t.lines})},
                                               now - std::chrono::minutes(t.minutes)));
      order.kotTime = now;
      orders.addOrder(order);
    }
    registry.get<TimerService>().tick();
    auto& nav = app.navigator();
    require(nav.push(QStringLiteral("/kot")), "no KOT page");
    auto* kot = qobject_cast<KotScreen*>(gate.page());
    require(kot != nullptr, "the KOT page is not the KOT screen");
    shoot("26-kot-screen");
    // The filter is switched on for its picture and off again before the search.
    QTest::mouseClick(kot->filterButtons()[1], Qt::LeftButton);
    shoot("28-kot-take-out-filter");
    QTest::mouseClick(kot->filterButtons()[1], Qt::LeftButton);
    QTest::mouseClick(kot->searchButton(), Qt::LeftButton);
    QTest::keyClicks(kot->searchField(), QStringLiteral("delivery"));
    shoot("29-kot-search");
    nav.back();
    require(nav.push(QStringLiteral("/kitchen-display")), "no kitchen display");
    auto* board = qobject_cast<KitchenDisplayScreen*>(gate.page());
    require(board != nullptr, "the kitchen display page is not the board");
    shoot("30-kitchen-display");
    // The last KOT bumped with "Food Ready", then the "Completed KOD" view shows it.
    ConfirmationAlert::setAutoAnswer(true);
    const auto& tiles = board->state().tiles();
    require(!tiles.empty(), "no tiles on the board");
    // The last tile on the board is bumped as food ready, with the confirmation answered
    // automatically; the walk waits until it has left the board.
    const std::string bumped = tiles[tiles.size() - 1]->kotId;
    board->state().tapControl(bumped, KitchenDisplayState::TileControl::FoodReady);
    ConfirmationAlert::setAutoAnswer(std::nullopt);
    require(waitUntil([&] { return board->state().tile(bumped) == nullptr; }), "the KOT did not leave the board");
    QTest::mouseClick(board->completedSwitch(), Qt::LeftButton);
    shoot("32-kitchen-display-completed");
    nav.back();
    require(nav.push(QStringLiteral("/course-manage"), OrderId{billed}), "no course page");
    auto* courses = qobject_cast<CourseManageScreen*>(gate.page());
    require(courses != nullptr, "the course page is not the course screen");
    // The first unfired line becomes a starter: "Fire All Course" sends it and holds the rest.
    for (std::size_t row = 0; row < courses->state().rows().size(); ++row) {
      if (courses->state().rows()[row].kind != CourseRow::Kind::Line) continue;
      courses->state().setCourse(row, CourseType::STARTER);
      break;
    }
    shoot("31-course-manage");
    // fireAllCourse must add exactly one KOT to the billed order; the count before is compared
    // after.
    const auto kotsBefore = orders.populate(billed)->kotList.size();
    ConfirmationAlert::setAutoAnswer(true);
    courses->state().fireAllCourse();
    ConfirmationAlert::setAutoAnswer(std::nullopt);
    require(waitUntil([&] { return orders.populate(billed)->kotList.size() == kotsBefore + 1; }), "no course fired");
    // Firing the course opens a preview, which is closed before navigating away.
    closePreview();
    nav.back();
    require(nav.push(QStringLiteral("/billing"), OrderId{billed}), "no billing page");
    auto* held = qobject_cast<BillingScreen*>(gate.page());
    require(held != nullptr, "the billing page did not open");
    // Stopped so that the customer dialog, which asks a second after the page opens, does not
    // cover the picture.
    held->customerTimer().stop();
    shoot("33-billing-held-course");
    nav.back();
  }

  // A KOT fired by the walk shows its preview (nothing is printed); it is closed again.
  void closePreview() {
    // Returns quietly when no preview appears within 30 s, but once a preview is found it must
    // close.
    if (!waitUntil([&] { return window_->findChild<PrintPreviewScreen*>() != nullptr; })) return;
    QPointer<PrintPreviewScreen> preview = window_->findChild<PrintPreviewScreen*>();
    preview->goBack();
    require(waitUntil([&] { return preview.isNull() || !preview->isVisible(); }), "the preview stays");
  }

  // The back-office pages with the demo restaurant's data: order history, product and tax lists, printers,
  // ticket groups and discovery.
  void backOfficeWalk(App& app, AuthGuard& gate) {
    auto& registry = app.registry();
    auto& nav = app.navigator();
    auto& orders = registry.get<OrderService>();
    // Two of the take-out orders have been paid.
    for (std::size_t i = 0, paid = 0; i < orders.orderList.size() && paid < 2; ++i) {
      if (orders.orderList[i].orderType != OrderType::TAKE_OUT) continue;
      auto order = orders.orderList[i];
      order.guestList[0].firedPds = {
          ProductQty::create("p", "v", "Margherita Pizza", "", 12.5, 12.5, 2, true, 0.63, CourseType::MAIN_COURSE, {})};
      order.isPaid = true;
      orders.updateOrder(order);
      ++paid;
      --i;  // the paid order left the open list
    }
    nav.push(QStringLiteral("/ongoing-order-list"));
    shoot("40-ongoing-order-list");
    nav.back();
    // The back office's list shows what was uploaded.
    auto upload = orders.orderSyncOnline();
    // Waits up to 30 s and ignores the result; the list then shows whatever the upload got
    // through.
    waitUntil([&] { return upload.isFinished(); });
    nav.push(QStringLiteral("/order-list"));
    // If the page is not an OrderListScreen, there is no wait and the picture is taken anyway.
    if (auto* list = qobject_cast<OrderListScreen*>(gate.page())) {
      waitUntil([&] { return !list->state().fetch().busy(); });
    }
    shoot("41-all-order-list");
    nav.back();

    auto& products = registry.get<ProductService>();
    auto& groups = registry.get<TicketGroupService>();
    // Another ticket group, made here and then selected on the ticket group page below.
    const auto bar = groups.addTicketGroup(0xFF8E24AA, "Bar");
    if (products.productList.size() > 1) {
      registry.get<TicketProductService>().addEntry(products.productList[1].id, bar.id);
    }
    nav.push(QStringLiteral("/manage-product"));
    shoot("42-manage-product");
    nav.back();
    nav.push(QStringLiteral("/tax-list"));
    shoot("43-tax-list");
    nav.back();
    nav.push(QStringLiteral("/printer-manage"));
    shoot("44-printer-setup");
    if (auto* printers = qobject_cast<PrinterManageScreen*>(gate.page())) {
      // The add printer dialog is shot and then closed, if it opened.
      QTest::mouseClick(printers->addPrinterButton(), Qt::LeftButton);
      shoot("45-add-printer");
      if (auto* dialog = AppDialog::topmost(window_)) dialog->done();
    }
    nav.back();
    nav.push(QStringLiteral("/ticket-group-manage"));
    if (auto* ticketGroups = qobject_cast<TicketGroupManageScreen*>(gate.page())) ticketGroups->state().select(bar.id);
    shoot("46-ticket-groups");
    nav.back();
    nav.push(QStringLiteral("/discover-ip"));
    shoot("47-discover-ip");
    nav.back();
  }

  // The marketplace names and the demo restaurant's customers: the list, a search, and the customer
  // dialog with a found customer's address picker.
  void customersWalk(App& app, AuthGuard& gate) {
    auto& registry = app.registry();
    auto& nav = app.navigator();
    // Three providers are added to the service; the name typed on the marketplace page is never
    // saved.
    for (const char* name : {"Swiggy", "Zomato", "Uber Eats"}) registry.get<MarketplaceService>().addProvider(name);
    nav.push(QStringLiteral("/marketplace"));
    if (auto* market = qobject_cast<MarketplaceScreen*>(gate.page())) {
      QTest::keyClicks(market->nameField()->lineEdit(), QStringLiteral("DoorDash"));
    }
    shoot("48-marketplace");
    nav.back();
    nav.push(QStringLiteral("/customer-list"));
    if (auto* list = qobject_cast<CustomerListScreen*>(gate.page())) {
      // The list is fetched asynchronously; the search is typed only after the fetch is done.
      waitUntil([&] { return !list->state().fetch().busy(); });
      shoot("49-customer-list");
      QTest::keyClicks(list->searchField()->lineEdit(), QStringLiteral("98"));
      shoot("50-customer-list-search");
    }
    nav.back();
    // Opens the customer dialog directly, with today's date, and discards whatever it returns.
    askCustomer(window_, registry.get<CustomerService>(), QDate::currentDate(), [](const NewCustomerModel&) {});
    auto* dialog = AppDialog::topmost(window_);
    auto* form = dialog ? qobject_cast<AddCustomer*>(dialog->content()) : nullptr;
    require(form != nullptr, "no customer dialog");
    QTest::keyClicks(form->phoneField()->lineEdit(), QStringLiteral("9812345670"));
    QTest::mouseClick(form->searchButton(), Qt::LeftButton);
    // The search stacks the address picker on the customer dialog, so a change of the topmost
    // dialog shows that it opened.
    require(waitUntil([&] { return AppDialog::topmost(window_) != dialog; }), "no address picker");
    shoot("51-customer-address-picker");
    auto* picker = qobject_cast<CustomerAddressPicker*>(AppDialog::topmost(window_)->content());
    require(picker != nullptr, "no address picker");
    // The first address is picked, and the filled form is shot before the customer dialog is
    // closed.
    picker->pick(0);
    shoot("52-add-customer");
    dialog->done();
    settle();
  }

  // The pages of the drawer and the settings not shown on the way: each as it opens.
  void routesWalk(App& app) {
    auto& nav = app.navigator();
    // Each route is paired with the file name of its picture.
    const std::pair<const char*, const char*> pages[] = {
        {"/staff-selection", "59-staff-selection"},
        {"/manage-category", "60-manage-category"},
        {"/other-screen", "61-other-settings"},
        {"/branch", "62-branch"},
        {"/add-branch", "63-add-branch"},
        {"/download", "64-download"},
        {"/demo", "65-demo"},
    };
    for (const auto& [route, name] : pages) {
      // A route that push refuses is skipped, and no file is written for it.
      if (!nav.push(QString::fromLatin1(route))) continue;
      // A page that loads says so first; the picture shows what it loaded.
      waitUntil(
          [&] {
            const auto labels = window_->findChildren<QLabel*>();
            return std::ranges::none_of(
                labels, [](QLabel* l) { return l->isVisible() && l->text().startsWith(QStringLiteral("Loading")); });
          },
          10'000);
      shoot(name);
      nav.back();
      settle();
    }
  }

  // The payment screen of a table of two guests: the whole table, a guest paying in cash, the card
  // form, a paid guest, and the discount and charge dialogs.
  void paymentWalk(App& app, AuthGuard& gate, const Clock& clock) {
    auto& registry = app.registry();
    auto& orders = registry.get<OrderService>();
    const auto now = clock.now();
    // Builds a main-course line with ids "p-NAME" and "v-NAME", using price for both of its price
    // fields.
    auto line = [](const char* name, int64_t qty, double price, double tax) {
      return ProductQty::create(std::string("p-") + name, std::string("v-") + name, name, "", price, price, qty, true,
                                tax, CourseType::MAIN_COURSE);
    };
    // The guest list ends up as the whole table (two lines) at index 0, Guest 1 at 1 and Guest 2
    // at 2, in an order opened 48 minutes ago.
    auto order = PosOrderModel::createWithWholeTable(registry.get<SerialNumberService>().generateBillNo(),
                                                     OrderType::DINE_IN, now - std::chrono::minutes(48));
    order.guestList[0].firedPds = {line("Garlic Naan", 2, 3.5, 0.18), line("Sparkling Water", 1, 4, 0.2)};
    auto first = GuestModel::create("Guest 1", now);
    first.firedPds = {line("Paneer Tikka", 1, 12.5, 0.63), line("Mango Lassi", 1, 4.5, 0.23)};
    auto second = GuestModel::create("Guest 2", now);
    second.firedPds = {line("Butter Chicken", 1, 15.9, 0.8), line("Jeera Rice", 1, 4.2, 0.21)};
    order.guestList.push_back(first);
    order.guestList.push_back(second);
    order.kotTime = now;
    orders.addOrder(order);
    app.navigator().push(QStringLiteral("/payment"), OrderId{order.localId});
    auto* payment = qobject_cast<PaymentScreen*>(gate.page());
    require(payment != nullptr, "no payment screen");
    settle();
    shoot("19-payment-whole-table");
    // Selects Guest 2 and presses the second quick cash button.
    QTest::mouseClick(payment->productSection()->guestCard(second.localId), Qt::LeftButton);
    QTest::mouseClick(payment->paymentSection()->quickButtons()[1], Qt::LeftButton);
    shoot("20-payment-guest-cash");
    // The card form is submitted without being filled in, for the picture of the checked form.
    QTest::mouseClick(payment->paymentSection()->optionButton(PaymentOptionType::CARD), Qt::LeftButton);
    QTest::mouseClick(payment->paymentSection()->cardSubmitButton(), Qt::LeftButton);
    shoot("21-payment-card-form-checked");
    // Guest 2 settled (without the print preview that completing opens).
    auto settled = *orders.populate(order.localId);
    settled.guestList[2].cash = 30;
    settled.guestList[2].isPaid = true;
    orders.updateOrder(settled);
    shoot("22-payment-guest-paid");
    QTest::mouseClick(payment->productSection()->guestCard(first.localId), Qt::LeftButton);
    QTest::mouseClick(payment->paymentSection()->optionButton(PaymentOptionType::OTHER), Qt::LeftButton);
    QTest::mouseClick(payment->paymentSection()->discountButton(), Qt::LeftButton);
    // The discount dialog is filled for the picture and closed without saving.
    auto* discount = AppDialog::topmost(window_);
    require(discount != nullptr, "no discount dialog");
    auto* add = qobject_cast<AddDiscount*>(discount->content());
    QTest::keyClicks(add->nameField()->lineEdit(), QStringLiteral("Regulars"));
    QTest::keyClicks(add->valueField()->lineEdit(), QStringLiteral("10"));
    shoot("23-payment-add-discount");
    discount->done();
    // Both charges are added to the service before the selection is built, so the selection lists
    // them.
    registry.get<OtherChargeService>().addOtherCharge("Service Charge", 5);
    registry.get<OtherChargeService>().addOtherCharge("Packing", 1.5);
    // The selection works on the payment state's adjustments; it is shown over the payment screen,
    // and its first tile is tapped.
    auto* charges = new OtherChargeSelection(payment->state().adjustments());
    showAppDialog(payment, charges);
    settle();
    QTest::mouseClick(charges->tiles()[0], Qt::LeftButton);
    shoot("24-payment-other-charges");
    AppDialog::topmost(window_)->done();
    settle();
    shoot("25-payment-charge-applied");
    // "Print Pending / Due Bill": the bill's preview, closed again.
    QTest::mouseClick(payment->summarySection()->printButton(), Qt::LeftButton);
    require(waitUntil([&] {
              auto* p = window_->findChild<PrintPreviewScreen*>();
              return p != nullptr && p->isVisible();
            }),
            "no bill preview");
    shoot("56-payment-bill-preview");
    QPointer<PrintPreviewScreen> billPreview = window_->findChild<PrintPreviewScreen*>();
    billPreview->goBack();
    require(waitUntil([&] { return billPreview.isNull() || !billPreview->isVisible(); }), "the preview stays");
    // Goes back to the order place screen, which run checks for next.
    app.navigator().back();
  }

  // Waits up to 30 s for a confirmation alert and presses its yes button.
  void answerYes() {
    require(waitUntil([&] { return ConfirmationAlert::showing(window_) != nullptr; }), "no confirmation");
    QTest::mouseClick(ConfirmationAlert::showing(window_)->yesButton(), Qt::LeftButton);
  }

  // settled false posts layout requests only and runs no other events, so timers do not run before
  // the grab. The name is the file name and also sets the sort order in OUT_DIR; a repeated name
  // overwrites the earlier picture. Each saved path is printed on stdout.
  void shoot(const char* name, bool settled = true) {
    if (settled) {
      settle();
    } else {
      for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    const QString file = QDir(out_).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    // Converted to RGB888, which drops the alpha channel before the PNG is written.
    QImage image = window_->grab().toImage().convertToFormat(QImage::Format_RGB888);
    require(image.save(file, "PNG", 9), "cannot write " + file.toStdString());
    std::printf("%s\n", file.toLocal8Bit().constData());
  }

  QString out_;
  // Set in run once the app has started; nullptr before that.
  QWidget* window_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvora-screenshots OUT_DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  applyTheme(app);
  // Dialogs open without animation, so each grab shows them fully drawn.
  AppDialog::setTransitionDuration(0);
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // Only Failure is caught and turned into exit code 1; any other exception is not caught here.
  try {
    Walk(out).run();
  } catch (const Failure& f) {
    std::fprintf(stderr, "kelvora-screenshots: %s\n", f.what.c_str());
    return 1;
  }
  return 0;
}
