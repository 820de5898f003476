// The App Order section of the home page against the real stand-in back office: the tiles and their
// actions per status, the filters, accepting into a locked local order (and not when the back office
// refuses), cancelling with a note, and an app order's life through firing and completing its KOT.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "core/online/app_order_rules.h"
#include "core/order/kot_building.h"
#include "services/generate_and_print_kot.h"
#include "services/kitchen_actions.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/chime.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/count_badge.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/fetch_status.h"
#include "ui/common/toast.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/order_place/app_order_cancel_form.h"
#include "ui/screens/order_place/new_order_poll.h"
#include "ui/screens/order_place/online_manage.h"
#include "ui/screens/order_place/online_manage_state.h"
#include "ui/screens/order_place/online_order_tile.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_section.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/shell/navigator.h"
#include "ui/signed_in_terminal.h"

namespace kelvora {
namespace {

// A signed-in terminal on the stand-in's demo restaurant, its home page in a shown window. Each test
// has a stand-in of its own: the tests accept and cancel the demo orders they count on.
class AppOrderSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backoffice_.start();
    ASSERT_TRUE(started.has_value()) << started.error();
    terminal_ = std::make_unique<test::TestTerminal>(
        test::TerminalOptions{.apiUrl = server().apiUrl(), .instantRegisterWait = true});
    terminal_->registry.runReadySteps();
    test::signIn(terminal_->registry);
    shown_ = std::make_unique<test::GatedWindow>(terminal_->registry);
  }
  void TearDown() override {
    shown_.reset();
    terminal_.reset();
  }

  test::BackofficeProcess& server() { return backoffice_; }

  OrderService& orders() { return terminal_->get<OrderService>(); }
  OnlineOrderService& online() { return terminal_->get<OnlineOrderService>(); }

  // The home page on the App Order section, its first fetch in.
  OnlineManage* openSection() {
    auto* screen = shown_->openPage<OrderPlaceScreen>(QStringLiteral("/order-place"), OrderType::APP_ORDER);
    if (screen == nullptr) return nullptr;
    OnlineManage* section = screen->onlineManage();
    EXPECT_EQ(screen->currentSection(), section);
    EXPECT_TRUE(test::waitUntil([&] { return section->state().fetch().phase() == ListFetch::Phase::Loaded; }));
    return section;
  }

  // Taps a status button and waits for the fetch it starts.
  void showStatus(OnlineManage* section, AppOrderStatus status) {
    const int before = section->state().fetch().started();
    QTest::mouseClick(section->statusButton(status), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil(
        [&] { return section->state().fetch().started() > before && !section->state().fetch().busy(); }));
  }

  static QStringList customers(const OnlineManage* section) {
    QStringList out;
    for (auto* tile : section->tiles()) out << QString::fromStdString(tile->appOrder().orderUserFullName);
    return out;
  }

  static OnlineOrderTile* tileOf(const OnlineManage* section, const std::string& customer) {
    for (auto* tile : section->tiles()) {
      if (tile->appOrder().orderUserFullName == customer) return tile;
    }
    return nullptr;
  }

  // The back office's status of an app order, asked afresh.
  std::string backOfficeStatus(const std::string& id) {
    auto list = online().getAllOrder();
    EXPECT_TRUE(test::waitFor(list));
    const auto result = list.result();
    if (!result) return "(fetch failed)";
    for (const auto& o : *result) {
      if (o.id == id) return o.orderStatus;
    }
    return "(not listed)";
  }

  // Accepts the tile's app order as a tap on ACCEPT and "Yes" would; waits until the call has ended.
  // Returns the questions asked.
  QStringList accept(OnlineManage* section, OnlineOrderTile* tile) {
    EXPECT_NE(tile, nullptr);
    if (tile == nullptr || tile->acceptButton() == nullptr) return {};
    ConfirmationAlert::ScopedAutoAnswer yes(true);
    const std::string id = tile->appOrder().id;
    QTest::mouseClick(tile->acceptButton(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return section->state().accepting(id); }));
    EXPECT_TRUE(test::waitUntil([&] { return !section->state().accepting(id); }));
    QApplication::processEvents();
    return ConfirmationAlert::askedMessages();
  }

  test::BackofficeProcess backoffice_;
  std::unique_ptr<test::TestTerminal> terminal_;
  std::unique_ptr<test::GatedWindow> shown_;  // the navigator in a window behind the gate
};

TEST_F(AppOrderSectionTest, NewOrdersShowAsTilesWithTheirActionsAndTheBookingTypeFilter) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->statusButton(AppOrderStatus::NEW_ORDER)->isHighlighted());
  EXPECT_TRUE(section->typeButton(AppOrderType::ALL)->isHighlighted());
  // The demo restaurant's pending orders, in list order.
  EXPECT_EQ(customers(section), (QStringList{"Maya Fernandes", "Jonah Becker", "Priya Nair"}));
  for (auto* tile : section->tiles()) {
    EXPECT_NE(tile->acceptButton(), nullptr);
    EXPECT_NE(tile->cancelButton(), nullptr);
    EXPECT_EQ(tile->assignDeliveryButton(), nullptr);
    EXPECT_EQ(tile->acceptButton()->text(), "ACCEPT");
  }
  // Cash on delivery, not yet paid.
  auto* maya = tileOf(section, "Maya Fernandes");
  ASSERT_NE(maya, nullptr);
  EXPECT_EQ(maya->paymentLabel()->text(), "Pending (COD)");
  EXPECT_EQ(maya->paymentIcon(), AppOrderPaymentIcon::cashOnDelivery);
  EXPECT_EQ(maya->statusLabel()->text(), "PENDING");
  EXPECT_EQ(tileOf(section, "Jonah Becker")->paymentIcon(), AppOrderPaymentIcon::paid);

  QTest::mouseClick(section->typeButton(AppOrderType::PICKUP), Qt::LeftButton);
  EXPECT_EQ(customers(section), (QStringList{"Jonah Becker"}));
  EXPECT_TRUE(section->typeButton(AppOrderType::PICKUP)->isHighlighted());
  QTest::mouseClick(section->typeButton(AppOrderType::TABLE), Qt::LeftButton);
  EXPECT_EQ(customers(section), (QStringList{"Priya Nair"}));
}

TEST_F(AppOrderSectionTest, OtherStatusesShowTheirOwnActionsAndOutForDeliveryIsOfdInBlue) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  showStatus(section, AppOrderStatus::OUT_FOR_DELIVERY);
  ASSERT_EQ(section->tiles().size(), 1u);
  auto* ofd = section->tiles()[0];
  EXPECT_EQ(ofd->statusLabel()->text(), "OFD");
  EXPECT_EQ(ofd->statusLabel()->palette().color(QPalette::WindowText).rgba(), 0xFF1976D2u);
  EXPECT_EQ(ofd->acceptButton(), nullptr);
  EXPECT_EQ(ofd->cancelButton(), nullptr);
  ASSERT_NE(ofd->assignDeliveryButton(), nullptr);
  EXPECT_TRUE(ofd->actionRow()->isVisibleTo(section));

  showStatus(section, AppOrderStatus::IN_PROCESS);
  ASSERT_EQ(section->tiles().size(), 1u);
  EXPECT_FALSE(section->tiles()[0]->actionRow()->isVisibleTo(section));

  showStatus(section, AppOrderStatus::CANCELED);
  ASSERT_EQ(section->tiles().size(), 1u);
  EXPECT_NE(section->tiles()[0]->acceptButton(), nullptr);
  EXPECT_EQ(section->tiles()[0]->cancelButton(), nullptr);
  EXPECT_EQ(section->tiles()[0]->statusLabel()->palette().color(QPalette::WindowText).rgba(), kAppOrderRed);
}

TEST_F(AppOrderSectionTest, AcceptingMakesALockedLocalOrderListedUnderAcceptedWhateverTheBookingType) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  auto* maya = tileOf(section, "Maya Fernandes");
  ASSERT_NE(maya, nullptr);
  const AppOrderModel appOrder = maya->appOrder();
  EXPECT_EQ(accept(section, maya), QStringList{"Do you want to accept order id - 1001?"});
  ASSERT_EQ(orders().allAppOrder().size(), 1u);
  const PosOrderModel local = orders().allAppOrder()[0];
  EXPECT_EQ(local.orderType, OrderType::APP_ORDER);
  EXPECT_FALSE(local.modify);
  ASSERT_EQ(local.guestList.size(), 1u);
  EXPECT_EQ(local.guestList[0].name, "Maya Fernandes");
  EXPECT_EQ(local.guestList[0].pds.size(), appOrder.orderItems.size());
  ASSERT_EQ(local.otherCharges.size(), 1u);
  EXPECT_EQ(local.otherCharges[0].name, "Delivery Charge");
  EXPECT_DOUBLE_EQ(local.otherCharges[0].value, appOrder.deliveryCharge);
  EXPECT_EQ(backOfficeStatus(appOrder.id), "accepted");
  // The list was fetched again: it is no longer a new order.
  EXPECT_EQ(customers(section), (QStringList{"Jonah Becker", "Priya Nair"}));

  // A pickup order is accepted as well; Accepted lists both under every booking type.
  accept(section, tileOf(section, "Jonah Becker"));
  showStatus(section, AppOrderStatus::ACCEPTED);
  auto* accepted = section->acceptedSection();
  EXPECT_TRUE(accepted->isVisibleTo(section));
  EXPECT_TRUE(section->tiles().empty());
  for (AppOrderType type : kAllAppOrderTypes) {
    SCOPED_TRACE(appOrderTypeText(type));
    QTest::mouseClick(section->typeButton(type), Qt::LeftButton);
    EXPECT_EQ(accepted->orderCount(), 2);
  }

  // A paid app order (its KOT completed) leaves the list.
  orders().updateOrder(orders().allAppOrder()[0].copyWith({.isPaid = true}));
  EXPECT_EQ(accepted->orderCount(), 1);
}

TEST_F(AppOrderSectionTest, ARefusedAcceptMakesNoLocalOrderAndSaysWhy) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  for (const char* mode : {"error", "drop"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(server().setFailure("update_order", mode));
    auto* priya = tileOf(section, "Priya Nair");
    ASSERT_NE(priya, nullptr);
    accept(section, priya);
    EXPECT_TRUE(orders().allAppOrder().empty());
    auto* toast = Toast::current(&shown_->window);
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->text().contains("not accepted")) << toast->text().toStdString();
    // Still a new order, and its actions are back.
    priya = tileOf(section, "Priya Nair");
    ASSERT_NE(priya, nullptr);
    EXPECT_TRUE(priya->actionRow()->isVisibleTo(section));
  }
  ASSERT_TRUE(server().setFailure("*", "none"));
  EXPECT_EQ(backOfficeStatus(tileOf(section, "Priya Nair")->appOrder().id), "pending");
}

TEST_F(AppOrderSectionTest, TheActionsHideWhileAcceptingAndASecondTapIsIgnored) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(server().setDelay(300));
  auto* maya = tileOf(section, "Maya Fernandes");
  ASSERT_NE(maya, nullptr);
  const AppOrderModel appOrder = maya->appOrder();
  const std::string id = appOrder.id;
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(maya->acceptButton(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return section->state().accepting(id); }));
  EXPECT_FALSE(maya->actionRow()->isVisibleTo(section));
  // The same app order again, as a stale tap or a second terminal's list would bring it.
  section->state().accept(maya->appOrder());
  ASSERT_TRUE(test::waitUntil([&] { return !section->state().accepting(id); }));
  QApplication::processEvents();
  EXPECT_EQ(orders().allAppOrder().size(), 1u);
  EXPECT_EQ(ConfirmationAlert::askedMessages().size(), 1);
  // Accepted here already (a stale tile, as a list that could not be fetched again leaves): not again.
  EXPECT_TRUE(section->state().acceptedHere(id));
  section->state().accept(appOrder);
  QApplication::processEvents();
  EXPECT_EQ(orders().allAppOrder().size(), 1u);
  EXPECT_EQ(ConfirmationAlert::askedMessages().size(), 1);
  auto* toast = Toast::current(&shown_->window);
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->text().startsWith("This app order is already accepted")) << toast->text().toStdString();
}

// The back office takes the accept after the page has gone (a logout or the lock closes every page): the
// order is accepted there, so it is made here too, and a new page sees the accept still waiting.
TEST_F(AppOrderSectionTest, AnAcceptTheBackOfficeTakesAfterThePageWentStillMakesTheLocalOrder) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(server().setDelay(300));
  auto* maya = tileOf(section, "Maya Fernandes");
  ASSERT_NE(maya, nullptr);
  const std::string id = maya->appOrder().id;
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(maya->acceptButton(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return section->state().accepting(id); }));
  EXPECT_TRUE(maya->acceptingNote()->isVisibleTo(maya)) << "the tile says it waits for the back office";
  EXPECT_FALSE(maya->actionRow()->isVisibleTo(maya));
  shown_.reset();  // every page goes
  shown_ = std::make_unique<test::GatedWindow>(terminal_->registry);
  auto* screen = shown_->openPage<OrderPlaceScreen>(QStringLiteral("/order-place"), OrderType::APP_ORDER);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->onlineManage()->state().accepting(id));  // not offered again meanwhile
  ASSERT_TRUE(test::waitUntil([&] { return orders().allAppOrder().size() == 1u; }));
  EXPECT_TRUE(appOrderIdOf(orders().allAppOrder()[0]) == id);
  EXPECT_TRUE(test::waitUntil([&] { return !screen->onlineManage()->state().accepting(id); }));
  ASSERT_TRUE(server().setDelay(0));
  EXPECT_EQ(backOfficeStatus(id), "accepted");
}

// A list that could not be fetched again after an accept leaves the tile as a new order: its CANCEL would
// cancel at the back office an order whose locked local order is open here and goes to the kitchen.
TEST_F(AppOrderSectionTest, AStaleTileOfAnOrderAcceptedHereCannotBeCancelled) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(server().setFailure("get_all_orders", "drop"));
  accept(section, tileOf(section, "Maya Fernandes"));
  ASSERT_EQ(orders().allAppOrder().size(), 1u);
  auto* stale = tileOf(section, "Maya Fernandes");
  ASSERT_NE(stale, nullptr);
  ASSERT_NE(stale->cancelButton(), nullptr);
  QTest::mouseClick(stale->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(AppDialog::topmost(&shown_->window), nullptr);
  auto* toast = Toast::current(&shown_->window);
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->text().startsWith("This app order is accepted on this terminal")) << toast->text().toStdString();
  ASSERT_TRUE(server().setFailure("*", "none"));
  EXPECT_EQ(backOfficeStatus(stale->appOrder().id), "accepted");
}

// The back office may list one "_id" twice; the next list must not leave a tile of it behind.
TEST_F(AppOrderSectionTest, AnOrderListedTwiceLeavesNoTileBehind) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  const AppOrderModel maya = tileOf(section, "Maya Fernandes")->appOrder();
  auto visibleTiles = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (auto* tile : section->findChildren<OnlineOrderTile*>()) n += tile->isVisibleTo(section) ? 1 : 0;
    return n;
  };
  test::seed(online().appOrders).assign({maya, maya});
  EXPECT_EQ(visibleTiles(), 2);
  test::seed(online().appOrders).assign({maya});
  EXPECT_EQ(visibleTiles(), 1);
  test::seed(online().appOrders).assign({});
  EXPECT_EQ(visibleTiles(), 0);
}

TEST_F(AppOrderSectionTest, ACancelledOrderCanBeCancelledWithANoteAndAcceptedAgain) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  auto* maya = tileOf(section, "Maya Fernandes");
  ASSERT_NE(maya, nullptr);
  const std::string id = maya->appOrder().id;
  QTest::mouseClick(maya->cancelButton(), Qt::LeftButton);
  auto* dialog = AppDialog::topmost(&shown_->window);
  ASSERT_NE(dialog, nullptr);
  auto* form = qobject_cast<AppOrderCancelForm*>(dialog->content());
  ASSERT_NE(form, nullptr);
  form->noteField()->setText(QStringLiteral("Out of dough"));
  QVariant closedWith;
  bool closed = false;
  QObject::connect(dialog, &AppDialog::closed, [&](const QVariant& result) {
    closed = true;
    closedWith = result;
  });
  QTest::mouseClick(form->yesButton(), Qt::LeftButton);
  EXPECT_TRUE(form->busy());
  EXPECT_FALSE(form->yesButton()->isVisibleTo(form));
  EXPECT_TRUE(form->progress()->isVisibleTo(form));
  ASSERT_TRUE(test::waitUntil([&] { return closed; }));
  EXPECT_EQ(closedWith, QVariant(true));
  EXPECT_EQ(backOfficeStatus(id), "cancel");
  EXPECT_EQ(tileOf(section, "Maya Fernandes"), nullptr);

  // Listed as cancelled with ACCEPT alone; accepting makes a local order like a new one.
  showStatus(section, AppOrderStatus::CANCELED);
  auto* again = tileOf(section, "Maya Fernandes");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->cancelButton(), nullptr);
  accept(section, again);
  ASSERT_EQ(orders().allAppOrder().size(), 1u);
  EXPECT_EQ(orders().allAppOrder()[0].guestList[0].name, "Maya Fernandes");
  EXPECT_EQ(backOfficeStatus(id), "accepted");
}

TEST_F(AppOrderSectionTest, ARefusedCancelClosesWithFalseAndSaysWhy) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(server().setFailure("update_order", "error"));
  auto* jonah = tileOf(section, "Jonah Becker");
  ASSERT_NE(jonah, nullptr);
  QTest::mouseClick(jonah->cancelButton(), Qt::LeftButton);
  auto* dialog = AppDialog::topmost(&shown_->window);
  ASSERT_NE(dialog, nullptr);
  auto* form = qobject_cast<AppOrderCancelForm*>(dialog->content());
  ASSERT_NE(form, nullptr);
  QVariant closedWith;
  bool closed = false;
  QObject::connect(dialog, &AppDialog::closed, [&](const QVariant& result) {
    closed = true;
    closedWith = result;
  });
  QTest::mouseClick(form->yesButton(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return closed; }));
  EXPECT_EQ(closedWith, QVariant(false));
  auto* toast = Toast::current(&shown_->window);
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->text().contains("not cancelled")) << toast->text().toStdString();
  EXPECT_NE(tileOf(section, "Jonah Becker"), nullptr);
}

TEST_F(AppOrderSectionTest, AFailedFetchSaysSoAndKeepsTheTiles) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  const QStringList before = customers(section);
  ASSERT_TRUE(server().setFailure("get_all_orders", "drop"));
  showStatus(section, AppOrderStatus::NEW_ORDER);
  EXPECT_EQ(section->fetchStatus()->message(), OnlineManageState::kFetchFailed);
  EXPECT_EQ(customers(section), before);
  ASSERT_TRUE(server().setFailure("*", "none"));
  QTest::mouseClick(section->fetchStatus()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return section->state().fetch().phase() == ListFetch::Phase::Loaded; }));
  EXPECT_TRUE(section->fetchStatus()->message().isEmpty());
}

TEST_F(AppOrderSectionTest, APlacedDemoOrderShowsAfterARefresh) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(server().post("/demo/app-order", json::object{{"customer_name", "Ana Lima"}}).has_value());
  EXPECT_EQ(tileOf(section, "Ana Lima"), nullptr);
  showStatus(section, AppOrderStatus::NEW_ORDER);
  EXPECT_NE(tileOf(section, "Ana Lima"), nullptr);
}

TEST_F(AppOrderSectionTest, ALongPressOnAnAcceptedOrderShowsItsAppOrderWithoutActions) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  accept(section, tileOf(section, "Maya Fernandes"));
  showStatus(section, AppOrderStatus::ACCEPTED);
  TileView* view = section->acceptedSection()->view();
  ASSERT_EQ(view->model()->rowCount(), 1);
  const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(test::waitUntil([&] { return AppDialog::topmost(&shown_->window) != nullptr; }));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
  auto* tile = qobject_cast<OnlineOrderTile*>(AppDialog::topmost(&shown_->window)->content());
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->appOrder().orderUserFullName, "Maya Fernandes");
  EXPECT_FALSE(tile->actionRow()->isVisibleTo(tile));
  EXPECT_EQ(tile->acceptButton(), nullptr);
  // The press was a long one: the billing page did not open.
  EXPECT_EQ(qobject_cast<OrderPlaceScreen*>(shown_->navigator->currentPage()) != nullptr, true);
}

// Accept, fire, complete: the back office hears "accepted", "in_process" and "out_for_delivery", and the
// paid order leaves the Accepted list. A back office that refuses the out-for-delivery report leaves the
// KOT completed (the food has left) and the order paid, and the kitchen is told.
TEST_F(AppOrderSectionTest, TheWholeLifeOfAnAppOrderReachesTheBackOffice) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  auto life = [&](const std::string& customer, bool refused) {
    SCOPED_TRACE(customer);
    auto* tile = tileOf(section, customer);
    ASSERT_NE(tile, nullptr);
    const std::string id = tile->appOrder().id;
    accept(section, tile);
    EXPECT_EQ(backOfficeStatus(id), "accepted");
    ASSERT_EQ(orders().allAppOrder().size(), 1u);
    const std::string localId = orders().allAppOrder()[0].localId;

    // Fire all on the billing screen: reported in process, and the screen is left.
    std::vector<QString> replaced;
    BillingHooks hooks;
    hooks.replace = [&](const QString& route, const RouteArgument&) { replaced.push_back(route); };
    hooks.confirm = [](const QString&, std::function<void(bool)> answer) { answer(true); };
    std::vector<QString> said;
    hooks.toast = [&](const QString& text) { said.push_back(text); };
    BillingState billing(terminal_->registry, localId, hooks);
    billing.fireAll();
    ASSERT_TRUE(test::waitUntil([&] { return !replaced.empty(); }));
    EXPECT_EQ(replaced, std::vector<QString>{QStringLiteral("/order-place")});
    // This terminal has no printer: the only word is that the ticket was not printed.
    for (const QString& text : said)
      EXPECT_TRUE(text.contains(QStringLiteral("was not printed"))) << text.toStdString();
    EXPECT_EQ(backOfficeStatus(id), "in_process");
    auto fired = orders().populate(localId);
    ASSERT_TRUE(fired.has_value());
    ASSERT_EQ(fired->kotList.size(), 1u);

    // The KOT is completed on the KOT screen: reported out for delivery, and the order is paid.
    if (refused) ASSERT_TRUE(server().setFailure("update_order", "error"));
    auto completed = completeKot(orders(), localId, fired->kotList[0].localId);
    ASSERT_TRUE(test::waitFor(completed));
    ASSERT_TRUE(server().setFailure("*", "none"));
    ASSERT_TRUE(completed.result().has_value()) << completed.result().error();
    const auto paid = orders().populate(localId);
    ASSERT_TRUE(paid.has_value());
    EXPECT_TRUE(paid->isPaid);
    EXPECT_EQ(backOfficeStatus(id), refused ? "in_process" : "out_for_delivery");
    EXPECT_EQ(completed.result()->note.empty(), !refused) << completed.result()->note;
    showStatus(section, AppOrderStatus::ACCEPTED);
    EXPECT_EQ(section->acceptedSection()->orderCount(), 0);
    showStatus(section, AppOrderStatus::NEW_ORDER);
  };
  life("Maya Fernandes", false);
  life("Jonah Becker", true);
}

TEST_F(AppOrderSectionTest, AFiredAppOrderTheBackOfficeWasNotToldAboutStaysOnTheBillingScreenAndSaysSo) {
  auto* section = openSection();
  ASSERT_NE(section, nullptr);
  accept(section, tileOf(section, "Maya Fernandes"));
  ASSERT_EQ(orders().allAppOrder().size(), 1u);
  ASSERT_TRUE(server().setFailure("update_order", "drop"));
  std::vector<QString> replaced;
  std::vector<QString> said;
  BillingHooks hooks;
  hooks.replace = [&](const QString& route, const RouteArgument&) { replaced.push_back(route); };
  hooks.confirm = [](const QString&, std::function<void(bool)> answer) { answer(true); };
  hooks.toast = [&](const QString& text) { said.push_back(text); };
  BillingState billing(terminal_->registry, orders().allAppOrder()[0].localId, hooks);
  billing.fireAll();
  ASSERT_TRUE(test::waitUntil([&] { return !said.empty(); }));
  EXPECT_TRUE(replaced.empty());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].endsWith(QString::fromLatin1(kAppOrderNotInProcessMessage))) << said[0].toStdString();
  // The KOT went out all the same.
  EXPECT_EQ(orders().allAppOrder()[0].kotList.size(), 1u);
}

// The poll of the New Order list, without a window: the first poll announces the pending orders once
// (one chime for all) and counts them for the badge; the same list again announces nothing; a newly
// placed order is announced alone. A failed poll keeps the list and the badge and says why quietly; the
// next good one clears that. Orders looked at in the New Order list leave the badge.
TEST_F(AppOrderSectionTest, ThePollAnnouncesEachNewOrderOnceAndKeepsTheListWhenItFails) {
  int chimes = 0;
  NewOrderPoll poll(online(), std::chrono::seconds(30), [&] { ++chimes; });
  QSignalSpy unseen(&poll, &NewOrderPoll::unseenChanged);
  auto pollOnce = [&] {
    const int before = poll.pollsStarted();
    poll.tick();
    EXPECT_EQ(poll.pollsStarted(), before + 1);
    EXPECT_TRUE(test::waitUntil([&] { return !poll.polling(); }));
  };
  pollOnce();
  EXPECT_EQ(chimes, 1);
  EXPECT_EQ(poll.unseen(), 3);
  EXPECT_EQ(online().appOrders.size(), 7u) << "the list the section shows is the polled one";
  pollOnce();
  EXPECT_EQ(chimes, 1) << "nothing new";

  ASSERT_TRUE(server().post("/demo/app-order", json::object{{"customer_name", "Ana Lima"}}).has_value());
  pollOnce();
  EXPECT_EQ(chimes, 2);
  EXPECT_EQ(poll.unseen(), 4);

  const auto listed = online().appOrders.view().items();
  ASSERT_TRUE(server().setFailure("get_all_orders", "drop"));
  ASSERT_TRUE(server().post("/demo/app-order", json::object{{"customer_name", "Omar Haddad"}}).has_value());
  pollOnce();
  EXPECT_TRUE(poll.error().startsWith(QStringLiteral("New app orders could not be checked: ")))
      << poll.error().toStdString();
  EXPECT_EQ(online().appOrders.view().items(), listed);
  EXPECT_EQ(poll.unseen(), 4);
  EXPECT_EQ(chimes, 2);
  ASSERT_TRUE(server().setFailure("*", "none"));
  pollOnce();
  EXPECT_TRUE(poll.error().isEmpty());
  EXPECT_EQ(chimes, 3) << "the order placed while the back office was away";
  EXPECT_EQ(poll.unseen(), 5);

  // Looked at in the New Order list: seen; one more placed while it is in view chimes, but no badge.
  poll.setInView(true);
  EXPECT_EQ(poll.unseen(), 0);
  ASSERT_TRUE(server().post("/demo/app-order", json::object{{"customer_name", "Lea Kim"}}).has_value());
  pollOnce();
  EXPECT_EQ(chimes, 4);
  EXPECT_EQ(poll.unseen(), 0);
  EXPECT_EQ(unseen.last().at(0).toInt(), 0);

  // The list comes into view while a poll is out, and that poll fails: what is in view is seen all the same.
  poll.setInView(false);
  ASSERT_TRUE(server().post("/demo/app-order", json::object{{"customer_name", "Ravi Das"}}).has_value());
  pollOnce();
  EXPECT_EQ(poll.unseen(), 1);
  ASSERT_TRUE(server().setDelay(300));
  ASSERT_TRUE(server().setFailure("get_all_orders", "drop"));
  poll.tick();
  ASSERT_TRUE(poll.polling());
  poll.setInView(true);
  ASSERT_TRUE(test::waitUntil([&] { return !poll.polling(); }));
  EXPECT_FALSE(poll.error().isEmpty());
  EXPECT_EQ(poll.unseen(), 0);
}

// A poll still waiting for a slow back office is not joined by another: a tick meanwhile is skipped.
TEST_F(AppOrderSectionTest, PollsDoNotOverlap) {
  NewOrderPoll poll(online(), std::chrono::seconds(30), [] {});
  ASSERT_TRUE(server().clearRequests());
  ASSERT_TRUE(server().setDelay(300));
  poll.tick();
  poll.tick();
  EXPECT_TRUE(poll.polling());
  EXPECT_EQ(poll.pollsStarted(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return !poll.polling(); }));
  ASSERT_TRUE(server().setDelay(0));
  std::size_t fetches = 0;
  for (const auto& r : server().requests()) fetches += r.endpoint == "get_all_orders" ? 1 : 0;
  EXPECT_EQ(fetches, 1u);
}

// The home page with --poll-online-orders: it polls while it shows, the App Order button carries the
// count of new orders with the chime for them, the section's New Order list clears it; another page
// over it stops the timer, and it is gone with the page. Without the setting nothing polls.
TEST_F(AppOrderSectionTest, TheHomePagePollsWhileItShowsWithABadgeAndAChime) {
  int chimes = 0;
  Chime::ScopedSink sink([&] { ++chimes; });
  auto* plain = shown_->openPage<OrderPlaceScreen>(QStringLiteral("/order-place"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->newOrderPoll(), nullptr) << "off by default";
  EXPECT_EQ(plain->appOrderBadge(), nullptr);

  online().setNewOrderPollInterval(std::chrono::seconds(30));
  ASSERT_TRUE(shown_->navigator->replace(QStringLiteral("/order-place")));
  QApplication::processEvents();
  auto* screen = qobject_cast<OrderPlaceScreen*>(shown_->navigator->currentPage());
  ASSERT_NE(screen, nullptr);
  QPointer<NewOrderPoll> poll = screen->newOrderPoll();
  ASSERT_NE(poll, nullptr);
  EXPECT_TRUE(poll->running());
  ASSERT_TRUE(test::waitUntil([&] { return poll->pollsStarted() == 1 && !poll->polling(); }));
  EXPECT_EQ(chimes, 1);
  ASSERT_NE(screen->appOrderBadge(), nullptr);
  EXPECT_TRUE(screen->appOrderBadge()->isVisible());
  EXPECT_EQ(screen->appOrderBadge()->text(), QStringLiteral("3"));
  EXPECT_EQ(screen->appOrderBadge()->parentWidget(), screen->typeButton(OrderType::APP_ORDER));

  // A failed poll: a quiet line, the badge as it was.
  ASSERT_TRUE(server().setFailure("get_all_orders", "drop"));
  poll->tick();
  ASSERT_TRUE(test::waitUntil([&] { return !poll->polling(); }));
  EXPECT_TRUE(screen->pollError()->isVisible());
  EXPECT_EQ(screen->pollError()->text(), poll->error());
  EXPECT_EQ(screen->appOrderBadge()->text(), QStringLiteral("3"));
  ASSERT_TRUE(server().setFailure("*", "none"));

  // The New Order list in view: the badge goes.
  QTest::mouseClick(screen->typeButton(OrderType::APP_ORDER), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return !screen->onlineManage()->state().fetch().busy(); }));
  EXPECT_TRUE(poll->inView());
  EXPECT_FALSE(screen->appOrderBadge()->isVisible());
  poll->tick();
  ASSERT_TRUE(test::waitUntil([&] { return !poll->polling(); }));
  EXPECT_FALSE(screen->pollError()->isVisible());
  // One more placed while the list is in view chimes, without a badge.
  ASSERT_TRUE(server().post("/demo/app-order", json::object{{"customer_name", "Ana Lima"}}).has_value());
  poll->tick();
  ASSERT_TRUE(test::waitUntil([&] { return !poll->polling(); }));
  EXPECT_EQ(chimes, 2);
  EXPECT_FALSE(screen->appOrderBadge()->isVisible());
  // With only pickups shown, a new delivery order is not in view: it is counted on the badge.
  QTest::mouseClick(screen->onlineManage()->typeButton(AppOrderType::PICKUP), Qt::LeftButton);
  EXPECT_FALSE(poll->inView());
  ASSERT_TRUE(server().post("/demo/app-order", json::object{{"customer_name", "Noor Haddad"}}).has_value());
  poll->tick();
  ASSERT_TRUE(test::waitUntil([&] { return !poll->polling(); }));
  EXPECT_EQ(chimes, 3);
  EXPECT_TRUE(screen->appOrderBadge()->isVisible());
  EXPECT_EQ(screen->appOrderBadge()->text(), QStringLiteral("1"));
  QTest::mouseClick(screen->onlineManage()->typeButton(AppOrderType::ALL), Qt::LeftButton);
  EXPECT_TRUE(poll->inView());
  EXPECT_FALSE(screen->appOrderBadge()->isVisible());

  // Another page over the home page stops the timer; back on it, it runs again.
  ASSERT_TRUE(shown_->navigator->push(QStringLiteral("/kot")));
  QApplication::processEvents();
  EXPECT_FALSE(poll->running());
  EXPECT_FALSE(poll->inView());
  shown_->navigator->back();
  QApplication::processEvents();
  ASSERT_EQ(shown_->navigator->currentPage(), screen);
  EXPECT_TRUE(poll->running());
  ASSERT_TRUE(test::waitUntil([&] { return !poll->polling(); }));
  EXPECT_EQ(chimes, 3) << "no order was new";

  // The page replaced: its poll stops with it (and goes once the page is deleted).
  ASSERT_TRUE(shown_->navigator->replace(QStringLiteral("/kot")));
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(poll.isNull() || !poll->running());
}

}  // namespace
}  // namespace kelvora
