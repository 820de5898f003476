// The kitchen: the KOT screen (which KOTs show, the search and type filter, a line's kitchen state,
// completing, app orders reported out for delivery), the course screen and firing by course, the
// kitchen display board, the reprint of a KOT, and a fired order followed from the billing screen to
// "Complete".
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "core/order/kitchen_rules.h"
#include "core/order/kot_building.h"
#include "core/print/kot_layout.h"
#include "printing/document_renderer.h"
#include "printing/print_queue.h"
#include "services/generate_and_print_kot.h"
#include "services/kitchen_actions.h"
#include "services/order_service.h"
#include "services/register_service.h"
#include "services/serial_number_service.h"
#include "services/table_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/timer_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/switch_button.h"
#include "ui/order/order_dialogs.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/billing/billing_section.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/billing/order_lines_model.h"
#include "ui/screens/kitchen/course_manage_screen.h"
#include "ui/screens/kitchen/course_manage_state.h"
#include "ui/screens/kitchen/kitchen_display_screen.h"
#include "ui/screens/kitchen/kot_card_delegate.h"
#include "ui/screens/kitchen/kot_card_view.h"
#include "ui/screens/kitchen/kot_screen.h"
#include "ui/screens/kitchen/kot_state.h"
#include "ui/signed_in_terminal.h"

namespace kelvora {
namespace {

using test::waitUntil;

const TimePoint kNow = fromLocal({2026, 12, 15, 12, 0, 0});

ProductQty dish(const std::string& productId, const std::string& name, int64_t quantity = 1,
                CourseType course = CourseType::MAIN_COURSE, const std::string& variant = "v") {
  return ProductQty::create(productId, variant, name, "Regular", 100, 100, quantity, true, 0, course);
}

// A signed-in terminal (register, staff, open shift) with its services, the print queue, and the
// navigator in a window behind the sign-in gate.
struct Kitchen : test::TestTerminal, test::GatedWindow {
  PrintQueue* queue = nullptr;
  std::vector<QString> toasts;

  explicit Kitchen(const std::string& apiUrl = test::kUnreachableApi)
      : TestTerminal(test::TerminalOptions{.apiUrl = apiUrl, .now = kNow, .instantRegisterWait = true}) {
    queue = &registry.add<PrintQueue>(registry);
    test::wireKotPrinter(*queue, registry);
    registry.runReadySteps();
    test::signIn(registry);
    showGate(registry);
  }

  OrderService& orders() { return get<OrderService>(); }
  PosOrderModel stored(const std::string& id) { return *orders().populate(id); }

  // An open order of `type` with one KOT per entry of `kots`, each holding those lines for its guest.
  PosOrderModel orderWithKots(OrderType type, const std::string& countId,
                              const std::vector<std::vector<ProductQty>>& kots, bool paid = false) {
    auto o = PosOrderModel::createWithWholeTable(countId, type, clock.now());
    for (const auto& lines : kots) {
      GuestModel copy = o.guestList[0].copyWith({.pds = lines});
      const int64_t n = orders().storedKotCount() + static_cast<int64_t>(o.kotList.size()) + 1;
      o.kotList.push_back(KotModel::create(kotName(n), {}, {copy}, clock.now()));
      for (const auto& l : lines) o.guestList[0].firedPds.push_back(l);
    }
    o.isPaid = paid;
    return orders().addOrder(o);
  }

  // The screen's state with its questions answered by `answer` and its toasts kept in `toasts`.
  std::unique_ptr<KotScreenState> state() {
    return std::make_unique<KotScreenState>(
        registry, KotScreenHooks{[this](const QString& question, std::function<void()> onYes) {
                                   asked.push_back(question);
                                   if (answer) onYes();
                                 },
                                 [this](const QString& text) { toasts.push_back(text); }});
  }

  KotScreen* openKotScreen() { return openPage<KotScreen>(QStringLiteral("/kot")); }

  bool answer = true;
  std::vector<QString> asked;
};

std::vector<std::string> names(const std::vector<KotCardPtr>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.push_back(c->name.toStdString());
  return out;
}

// Which KOTs the screen lists: open KOTs of unpaid orders in order, then the search and type filter.
TEST(KotScreenState, ListsOpenKotsOfUnpaidOrdersAndFiltersBySearchAndType) {
  Kitchen k;
  auto& tables = k.get<TableService>();
  const auto dineIn = k.orderWithKots(OrderType::DINE_IN, "S1", {{dish("p1", "Soup")}});
  tables.addTableGroup("Ground Floor", {TableModel{"t1", "4", dineIn.localId}});
  k.orderWithKots(OrderType::TAKE_OUT, "S2", {{dish("p2", "Naan")}, {dish("p3", "Rice")}});
  k.orderWithKots(OrderType::DINE_IN, "S3", {{dish("p4", "Tea")}}, /*paid=*/true);
  // KOT 5 to KOT 11 on a delivery order, KOT 6 of them complete.
  auto delivery =
      k.orderWithKots(OrderType::DELIVERY, "S4", std::vector<std::vector<ProductQty>>(7, {dish("p5", "Pie")}));
  delivery.kotList[1].isComplete = true;
  k.orders().updateOrder(delivery);

  auto s = k.state();
  EXPECT_EQ(names(s->shownCards()), (std::vector<std::string>{"KOT 1", "KOT 2", "KOT 3", "KOT 5", "KOT 7", "KOT 8",
                                                              "KOT 9", "KOT 10", "KOT 11"}))
      << "KOT 4 is on the paid order, KOT 6 is complete";

  struct Case {
    const char* search;
    std::optional<OrderType> type;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"kot 1", std::nullopt, {"KOT 1", "KOT 10", "KOT 11"}},
      {"  KOT 1 ", std::nullopt, {"KOT 1", "KOT 10", "KOT 11"}},
      {"ground floor", std::nullopt, {"KOT 1"}},       // the place text
      {"take out", std::nullopt, {"KOT 2", "KOT 3"}},  // the order type with a space
      {"s2", std::nullopt, {"KOT 2", "KOT 3"}},        // the bill number
      {"", OrderType::TAKE_OUT, {"KOT 2", "KOT 3"}},
      {"ground floor 4", OrderType::TAKE_OUT, {}},  // a dine-in table under "Take Out": nothing
      {"kot 1", OrderType::DELIVERY, {"KOT 10", "KOT 11"}},
      {"nothing like it", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    auto state = k.state();
    state->setSearchText(QString::fromUtf8(c.search));
    if (c.type) state->tapTypeFilter(*c.type);
    EXPECT_EQ(names(state->shownCards()), c.shown) << c.search;
  }

  // The selected filter button clears the filter; closing the search keeps its text in force.
  s->tapTypeFilter(OrderType::TAKE_OUT);
  s->tapTypeFilter(OrderType::TAKE_OUT);
  EXPECT_FALSE(s->orderTypeFilter());
  s->toggleSearch();
  s->setSearchText(QStringLiteral("kot 2"));
  s->toggleSearch();
  EXPECT_FALSE(s->searchOpen());
  EXPECT_EQ(names(s->shownCards()), std::vector<std::string>{"KOT 2"});
  EXPECT_EQ(KotScreenState::typeFilterLabel(OrderType::ONLINE_ORDER), QStringLiteral("Online Order"));
}

TEST(KotScreenState, ACardShowsItsOrderAndLinesByCourse) {
  Kitchen k;
  auto& groups = k.get<TicketGroupService>();
  auto bar = groups.addTicketGroup(0xFF00897B, "Bar");
  k.get<TicketProductService>().addEntry("p-tea", bar.id);
  auto order = PosOrderModel::createWithWholeTable("S7", OrderType::APP_ORDER, k.clock.now());
  order.appOrder = json::object{{"_id", "app-1"}};
  order.kotNotes.notes = " ring twice ";
  order.kotNotes.takeaway = true;
  order.kotNotes.forKids = true;
  GuestModel copy = order.guestList[0].copyWith(
      {.pds = std::vector<ProductQty>{dish("p-cake", "Cake", 1, CourseType::DESERT), dish("p-tea", "Tea", 2),
                                      dish("p-soup", "Soup", 1, CourseType::STARTER)}});
  order.kotList.push_back(
      KotModel::create("KOT 1", {dish("p-order", "Order-level")}, {copy}, fromLocal({2024, 3, 23, 14, 5, 0})));
  k.orders().addOrder(order);
  auto s = k.state();
  ASSERT_EQ(s->cards().size(), 1u);
  const KotCard& card = *s->cards()[0];
  EXPECT_EQ(card.place, QStringLiteral("App Order"));
  EXPECT_TRUE(card.appOrder);
  EXPECT_EQ(card.countId, QStringLiteral("S7"));
  EXPECT_EQ(card.notes, QStringLiteral("[For Kids, Takeaway]  ring twice")) << "the whole is trimmed, not the text";
  EXPECT_EQ(card.created, QStringLiteral("3/23/2024 2:05 PM"));
  ASSERT_EQ(card.courses.size(), 3u);
  EXPECT_EQ(card.courses[0].title, QStringLiteral("STARTER"));
  EXPECT_EQ(card.courses[1].title, QStringLiteral("MAIN COURSE"));
  EXPECT_EQ(card.courses[2].title, QStringLiteral("DESERT"));
  ASSERT_EQ(card.courses[1].lines.size(), 1u) << "the order-level line is not shown";
  EXPECT_EQ(card.courses[1].lines[0].text, QStringLiteral(" 2 X Tea"));
  EXPECT_EQ(card.courses[1].lines[0].band, 0xFF00897Bu);
  EXPECT_EQ(card.courses[0].lines[0].band, 0xFFFFFFFFu) << "a product without a group has a white bar";
  EXPECT_FALSE(card.completable);
}

// "Complete" shows at once for a KOT without guest lines, and once every line is READY.
TEST(KotScreenState, CompleteShowsWhenEveryGuestLineIsReady) {
  Kitchen k;
  auto empty = PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, k.clock.now());
  empty.kotList.push_back(KotModel::create("KOT 1", {dish("p", "Order-level")}, {empty.guestList[0]}, k.clock.now()));
  k.orders().addOrder(empty);
  const auto two = k.orderWithKots(OrderType::TAKE_OUT, "S2", {{dish("a", "Soup"), dish("b", "Tea")}});
  auto s = k.state();
  ASSERT_EQ(s->cards().size(), 2u);
  EXPECT_TRUE(s->cards()[0]->completable);
  EXPECT_FALSE(s->cards()[1]->completable);
  const std::string kot = two.kotList[0].localId;
  const auto& lines = two.kotList[0].guestList[0].pds;
  s->setLineState(kot, lines[0].id, KotProcessType::READY);
  EXPECT_FALSE(s->card(kot)->completable);
  s->setLineState(kot, lines[1].id, KotProcessType::COOKING);
  EXPECT_FALSE(s->card(kot)->completable);
  s->setLineState(kot, lines[1].id, KotProcessType::READY);
  EXPECT_TRUE(s->card(kot)->completable);
  s->setLineState(kot, lines[0].id, KotProcessType::COOKING);  // back from READY
  EXPECT_FALSE(s->card(kot)->completable);
}

// One line's state changes that line only: the other lines, other KOTs and the guests' fired lines
// stay as they were, also when another KOT holds a line with the same id.
TEST(KotScreenState, ALineStateChangesOnlyThatLineOfThatKot) {
  Kitchen k;
  const auto soup = dish("a", "Soup");
  const auto tea = dish("b", "Tea");
  const auto order = k.orderWithKots(OrderType::DINE_IN, "S1", {{soup, tea}, {soup}});
  auto s = k.state();
  ObservableListModel<KotCardPtr> model(s->cards(), [](const KotCardPtr& c, int role) {
    return role == Qt::DisplayRole ? QVariant(c->name) : QVariant();
  });
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  s->setLineState(order.kotList[0].localId, soup.id, KotProcessType::READY);
  const auto after = k.stored(order.localId);
  EXPECT_EQ(after.kotList[0].guestList[0].pds[0].kotProcessType, KotProcessType::READY);
  EXPECT_EQ(after.kotList[0].guestList[0].pds[1].kotProcessType, KotProcessType::NONE);
  EXPECT_EQ(after.kotList[1].guestList[0].pds[0].kotProcessType, KotProcessType::NONE) << "the same id in KOT 2";
  EXPECT_EQ(after.guestList, order.guestList) << "the fired lines keep their state";
  EXPECT_EQ(after.kotList[1], order.kotList[1]);
  EXPECT_EQ(changed.count(), 1) << "one card repainted";
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
  EXPECT_EQ(reset.count(), 0);
}

// A KOT of a paid order is not shown even if it is not complete; a KOT leaves when its order is paid.
TEST(KotScreenState, KotsOfPaidOrdersAreHidden) {
  Kitchen k;
  k.orderWithKots(OrderType::TAKE_OUT, "S1", {{dish("a", "Soup")}}, /*paid=*/true);
  const auto open = k.orderWithKots(OrderType::TAKE_OUT, "S2", {{dish("b", "Tea")}});
  auto s = k.state();
  EXPECT_EQ(names(s->shownCards()), std::vector<std::string>{"KOT 2"});
  k.orders().updateOrder(k.stored(open.localId).copyWith({.isPaid = true}));
  EXPECT_TRUE(s->cards().empty());
}

// Completing asks first, completes only that KOT, and keeps an ordinary order unpaid.
TEST(KotScreenState, CompletingAsksAndCompletesOnlyThatKot) {
  Kitchen k;
  const auto order = k.orderWithKots(OrderType::DINE_IN, "S1", {{}, {}});
  auto s = k.state();
  k.answer = false;
  s->complete(order.kotList[0].localId);
  ASSERT_EQ(k.asked.size(), 1u);
  EXPECT_EQ(k.asked[0], QStringLiteral("Do you went to complete KOT 1?"));
  EXPECT_FALSE(k.stored(order.localId).kotList[0].isComplete);
  k.answer = true;
  s->complete(order.kotList[0].localId);
  QApplication::processEvents();
  const auto after = k.stored(order.localId);
  EXPECT_TRUE(after.kotList[0].isComplete);
  EXPECT_FALSE(after.kotList[1].isComplete);
  EXPECT_FALSE(after.isPaid);
  EXPECT_EQ(names(s->shownCards()), std::vector<std::string>{"KOT 2"});
}

// Holds the out-for-delivery reports to the back office until the test answers them; `reported` names
// the app order of each report, in order.
class HeldReports {
 public:
  explicit HeldReports(OrderService& orders) {
    orders.setAppOrderOutForDeliveryReporter([this](const std::string& id) {
      reported.push_back(id);
      pending_ = std::make_shared<QPromise<std::expected<bool, ActionFailure>>>();
      pending_->start();
      return pending_->future();
    });
  }
  // Answers the latest report.
  void answer(const std::expected<bool, ActionFailure>& result) {
    pending_->addResult(result);
    pending_->finish();
  }

  std::vector<std::string> reported;

 private:
  std::shared_ptr<QPromise<std::expected<bool, ActionFailure>>> pending_;
};

PosOrderModel appOrder(Kitchen& k, const std::string& appId) {
  auto o = PosOrderModel::createWithWholeTable("S5", OrderType::APP_ORDER, k.clock.now());
  o.appOrder = json::object{{"_id", appId}};
  o.modify = false;
  o.kotList.push_back(KotModel::create("KOT 1", {}, {o.guestList[0]}, k.clock.now()));
  return k.orders().addOrder(o);
}

// An app order's KOT is completed only once the out-for-delivery report could be made: when the back
// office cannot be reached, or when the request fails, the KOT stays open and the screen says why; a refusal by the
// back office still completes it and marks the order paid.
TEST(KotScreenState, AnAppOrdersKotIsReportedOutForDeliveryBeforeItIsCompleted) {
  Kitchen k;
  const auto order = appOrder(k, "app-9");
  const std::string kot = order.kotList[0].localId;
  auto s = k.state();

  s->complete(kot);
  QApplication::processEvents();
  ASSERT_TRUE(waitUntil([&] { return !k.toasts.empty(); }));
  EXPECT_TRUE(k.toasts.back().contains(QStringLiteral("KOT 1 stays open"))) << k.toasts.back().toStdString();
  EXPECT_FALSE(k.stored(order.localId).kotList[0].isComplete);

  // A request that fails, then one the back office refuses; each is asked for once however often "Complete" is tapped.
  HeldReports held(k.orders());
  s->complete(kot);
  ASSERT_EQ(held.reported.size(), 1u);
  EXPECT_TRUE(s->isCompleting(kot));
  EXPECT_TRUE(s->card(kot)->completing);
  s->complete(kot);  // a second tap while the report is out
  EXPECT_EQ(held.reported.size(), 1u);
  ActionFailure failure;
  failure.message = "The back office cannot be reached.";
  held.answer(std::unexpected(failure));
  ASSERT_TRUE(waitUntil([&] { return !s->isCompleting(kot); }));
  EXPECT_EQ(k.toasts.back(), QStringLiteral("KOT 1 stays open: The back office cannot be reached."));
  EXPECT_FALSE(k.stored(order.localId).kotList[0].isComplete);
  EXPECT_FALSE(k.stored(order.localId).isPaid);
  EXPECT_FALSE(s->card(kot)->completing);

  s->complete(kot);
  ASSERT_EQ(held.reported.size(), 2u);
  held.answer(false);  // refused: the food has left all the same
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).isPaid; }));
  EXPECT_TRUE(k.stored(order.localId).kotList[0].isComplete);
  EXPECT_TRUE(s->cards().empty());
  EXPECT_EQ(held.reported, (std::vector<std::string>{"app-9", "app-9"}));
}

// The reporter the online orders install speaks to the back office; here one that does the same
// against the stand-in: the app order there is out for delivery, here paid and its KOT complete.
TEST(KotScreenState, AnAppOrderCompletedIsOutForDeliveryInTheBackOffice) {
  test::BackofficeProcess office;
  ASSERT_TRUE(office.start()) << "kelvora-backoffice";
  Kitchen k(office.apiUrl());
  auto& api = *k.api;
  auto login = api.request("client_user_login_email_password", RequestType::post,
                           {.data = json::object{{"email", "owner@kelvora-demo.test"}, {"password", "Bistro#2024"}}});
  ASSERT_TRUE(test::waitFor(login));
  ASSERT_TRUE(login.result() && *login.result()->isSuccess());
  api.setSession({"demo-client", "branch-central", std::string(login.result()->body()->at("token").as_string())});
  auto list = api.request("get_all_orders", RequestType::get);
  ASSERT_TRUE(test::waitFor(list));
  ASSERT_TRUE(list.result() && *list.result()->isSuccess());
  const json::value listed = *list.result()->data();  // data() is a value of its own: kept, not referred to
  const auto& appOrders = listed.as_array();
  ASSERT_FALSE(appOrders.empty());
  const std::string appId(appOrders[0].at("_id").as_string());

  k.orders().setAppOrderOutForDeliveryReporter([&api](const std::string& id) {
    return api
        .request(
            "update_order", RequestType::put,
            {.data = json::object{{"_id", id}, {"order_status", "out_for_delivery"}, {"order_status_note", nullptr}}})
        .then([](const ApiResult& result) -> std::expected<bool, ActionFailure> {
          if (!result)
            return std::unexpected(ActionFailure{ActionFailure::Kind::unreachable, result.error().message, {}});
          return result->isSuccess().value_or(false);
        });
  });
  const auto order = appOrder(k, appId);
  auto s = k.state();
  s->complete(order.kotList[0].localId);
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).isPaid; }, 20'000));
  EXPECT_TRUE(k.stored(order.localId).kotList[0].isComplete);
  auto again = api.request("get_all_orders", RequestType::get);
  ASSERT_TRUE(test::waitFor(again));
  bool found = false;
  const json::value after = *again.result()->data();
  for (const auto& o : after.as_array()) {
    if (o.at("_id").as_string() != appId) continue;
    found = true;
    EXPECT_EQ(o.at("order_status").as_string(), "out_for_delivery");
  }
  EXPECT_TRUE(found);
}

// The course screen: the chip sets the course of the tapped line and of the lines of the same list
// with the same product and variant (add-ons aside); other lists stay. A line moved to dessert is
// printed under DESERT when the order is fired, and the fired guest shows no lines any more.
TEST(CourseManageState, ACourseChangeCoversTheSameProductAndVariantAndIsPrintedUnderIt) {
  Kitchen k;
  auto order = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, k.clock.now());
  auto plain = dish("p-cake", "Cake");
  auto creamy = dish("p-cake", "Cake");
  creamy.addons = {*AddonsModel::fromMap(json::object{{"_id", "cream"},
                                                      {"item_addon_name", "Cream"},
                                                      {"item_addon_type", "veg"},
                                                      {"item_addon_price", 10},
                                                      {"item_addon_discount", 0},
                                                      {"item_addon_mrp", 10},
                                                      {"tax_name", nullptr},
                                                      {"vendor_code", "X"}})};
  const auto otherVariant = dish("p-cake", "Cake", 1, CourseType::MAIN_COURSE, "v-large");
  order.guestList[0].pds = {plain, creamy, otherVariant};
  order.guestList.push_back(GuestModel::create("Anna", k.clock.now()));
  order.guestList[1].pds = {dish("p-cake", "Cake")};
  order.pds = {dish("p-cake", "Cake")};
  order = k.orders().addOrder(order);

  CourseManageState s(k.registry, order.localId, [&](const QString& text) { k.toasts.push_back(text); });
  const auto rows = s.rows().items();
  ASSERT_EQ(rows.size(), 8u);  // Whole Table, its line, the whole-table guest, its three lines, Anna, her line
  EXPECT_EQ(rows[0].text, QStringLiteral("Whole Table"));
  EXPECT_EQ(rows[2].text, QStringLiteral("Guest Whole Table"));
  EXPECT_EQ(rows[3].text, QStringLiteral("1 X Cake"));
  EXPECT_EQ(rows[6].text, QStringLiteral("Guest Anna"));
  s.setCourse(3, CourseType::DESERT);
  auto after = k.stored(order.localId);
  EXPECT_EQ(after.guestList[0].pds[0].course, CourseType::DESERT);
  EXPECT_EQ(after.guestList[0].pds[1].course, CourseType::DESERT) << "same product and variant, other add-ons";
  EXPECT_EQ(after.guestList[0].pds[2].course, CourseType::MAIN_COURSE) << "another variant";
  EXPECT_EQ(after.guestList[1].pds[0].course, CourseType::MAIN_COURSE) << "another guest's list";
  EXPECT_EQ(after.pds[0].course, CourseType::MAIN_COURSE) << "the order-level list";
  EXPECT_EQ(s.rows()[3].course, CourseType::DESERT);

  std::vector<std::string> printed;
  k.orders().setKotPrinter([&](const KotModel& kot, const PosOrderModel& before) -> OrderService::KotPrintResult {
    KotTicketInfo info;
    info.registerName = "Counter";
    info.staffName = "alice";
    info.groupOf = [](std::string_view) { return KotGroupRef{"g-kitchen", "Kitchen"}; };
    for (const auto& e : kotKot(kot, before, info).elements) {
      if (const auto* text = std::get_if<PrintText>(&e)) printed.push_back(text->text);
    }
    return 1;
  });
  auto fired = generateAndPrintKot(k.orders(), k.get<SerialNumberService>(), after, {});
  ASSERT_TRUE(test::waitFor(fired));
  const auto dessert = std::ranges::find(printed, "DESERT");
  ASSERT_NE(dessert, printed.end());
  EXPECT_EQ(std::count(dessert, printed.end(), "1 X Cake - Regular"), 2) << "both cakes under the dessert heading";
  EXPECT_EQ(s.rows().size(), 3u) << "only the headers are left once fired";
}

// The screen: a chip sets the course; "Fire All Course" asks and sends the first course alone, holding
// the later ones; without an order the screen says so.
TEST(CourseManageScreen, ChipsChangeTheCourseAndFireAllCourseSendsTheFirstCourse) {
  Kitchen k;
  auto order = PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, k.clock.now());
  order.guestList[0].pds = {dish("p-soup", "Soup"), dish("p-steak", "Steak")};
  order = k.orders().addOrder(order);
  auto* screen = k.openPage<CourseManageScreen>(QStringLiteral("/course-manage"), OrderId{order.localId});
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->noOrderText()->isVisible());
  const QRect chip = screen->chipRect(2, CourseType::STARTER);  // under "Whole Table" and the guest's header
  ASSERT_TRUE(screen->view()->viewport()->rect().contains(chip));
  QTest::mouseClick(screen->view()->viewport(), Qt::LeftButton, {}, chip.center());
  EXPECT_EQ(k.stored(order.localId).guestList[0].pds[0].course, CourseType::STARTER);

  {
    ConfirmationAlert::ScopedAutoAnswer no(false);
    QTest::mouseClick(screen->fireAllCourseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->state().isFiring(); }));
    EXPECT_EQ(ConfirmationAlert::askedMessages().last(),
              QStringLiteral("Do you went to fire Starter to kitchen? Main Course waits until fired."));
    EXPECT_TRUE(k.stored(order.localId).kotList.empty());
  }
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(screen->fireAllCourseButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList.size() == 1; }));
  const auto fired = k.stored(order.localId);
  ASSERT_EQ(fired.kotList[0].guestList[0].pds.size(), 1u);
  EXPECT_EQ(fired.kotList[0].guestList[0].pds[0].productName, "Soup");
  EXPECT_EQ(fired.guestList[0].pds.size(), 1u) << "the steak waits";
  EXPECT_EQ(fired.heldCourses, (std::vector<CourseType>{CourseType::MAIN_COURSE, CourseType::DESERT}));
  EXPECT_EQ(screen->state().rows().size(), 3u) << "Whole Table, the guest, and the held steak";

  auto* none = k.openPage<CourseManageScreen>(QStringLiteral("/course-manage"));  // no order given
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->noOrderText()->isVisible());
  QTest::mouseClick(none->fireAllCourseButton(), Qt::LeftButton);
  EXPECT_EQ(k.stored(order.localId).kotList.size(), 1u);
}

// Fire by course on the billing screen with the virtual printer: the starters go first and the mains
// are held (shown as held on the order panel, refused by the fire-all); the mains' own button sends
// them. Each KOT carries its course only and is printed as such, pixel for pixel.
TEST(CourseFiringEndToEnd, MainsAfterStartersPrintTwoKotsEachWithItsCourse) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "kelvora-printer";
  Kitchen k;
  test::sendKotsTo(k.registry, printer.address(), k.clock.now());
  auto order = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, k.clock.now());
  order.guestList[0].contactNo = "5550100100";
  order.guestList[0].pds = {dish("p-soup", "Tomato Soup", 2, CourseType::STARTER), dish("p-steak", "Steak", 2)};
  order = k.orders().addOrder(order);
  auto* billing = k.openPage<BillingScreen>(QStringLiteral("/billing"), OrderId{order.localId});
  ASSERT_NE(billing, nullptr);
  billing->customerTimer().stop();
  auto* panel = billing->orderPanel();

  // Two courses waiting: the panel offers each; nothing is held yet.
  ASSERT_TRUE(panel->courseStrip()->isVisible());
  ASSERT_EQ(panel->courseButtons().size(), 2u);
  EXPECT_EQ(panel->courseButtons()[0]->label(), QStringLiteral("Starter"));
  EXPECT_EQ(panel->courseButtons()[1]->label(), QStringLiteral("Main Course"));
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(panel->courseButtons()[0], Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList.size() == 1; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(),
            QStringLiteral("Do you went to fire Starter to kitchen? Main Course waits until fired."));
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 1; }, 20'000)) << printer.log().toStdString();

  // The steak is held: its row says so, its button is the one left, and the fire-all will not send it.
  ASSERT_TRUE(waitUntil([&] { return panel->courseButtons().size() == 1; }));
  EXPECT_EQ(panel->courseButtons()[0]->label(), QStringLiteral("Main Course · Held"));
  const auto rows = panel->linesModel()->rows();
  const auto steak = std::ranges::find_if(rows, [](const OrderPanelRow& r) {
    return r.kind == OrderPanelRow::Kind::Line && r.line.productName == "Steak";
  });
  ASSERT_NE(steak, rows.end());
  EXPECT_TRUE(steak->held);
  QTest::mouseClick(panel->fireAllButton(), Qt::LeftButton);
  EXPECT_EQ(k.toast(), QStringLiteral("Main Course is held: fire it by its course"));
  EXPECT_EQ(k.stored(order.localId).kotList.size(), 1u);

  QTest::mouseClick(panel->courseButtons()[0], Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList.size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 2; }, 20'000)) << printer.log().toStdString();
  const auto fired = k.stored(order.localId);
  EXPECT_EQ(fired.heldCourses, std::vector<CourseType>{CourseType::DESERT}) << "no dessert has been fired yet";
  EXPECT_FALSE(hasUnfiredLines(fired));
  EXPECT_FALSE(panel->courseStrip()->isVisible());

  // Each ticket as the printer got it: its own course heading and lines, not the other's.
  auto info = test::kotTicketInfo(k.get<RegisterService>());
  ASSERT_TRUE(info);
  const auto group = k.get<TicketGroupService>().getDefaultTicket();
  info->groupOf = [&](std::string_view) { return KotGroupRef{group.id, group.name}; };
  const struct {
    std::size_t kot;
    const char* heading;
    const char* line;
    const char* absent;
  } cases[] = {{0, "STARTER", "2 X Tomato Soup - Regular", "MAIN COURSE"},
               {1, "MAIN COURSE", "2 X Steak - Regular", "STARTER"}};
  for (const auto& c : cases) {
    const PrintDocument ticket = kotKot(fired.kotList[c.kot], fired, *info);
    std::vector<std::string> texts;
    for (const auto& e : ticket.elements) {
      if (const auto* text = std::get_if<PrintText>(&e)) texts.push_back(text->text);
    }
    EXPECT_NE(std::ranges::find(texts, c.heading), texts.end()) << c.heading;
    EXPECT_NE(std::ranges::find(texts, c.line), texts.end()) << c.line;
    EXPECT_EQ(std::ranges::find(texts, c.absent), texts.end()) << c.absent;
    const QImage expected = printedBitmap(renderDocument(ticket, 1.6)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(printer.page(printer.pages()[static_cast<qsizetype>(c.kot)]).convertToFormat(QImage::Format_ARGB32),
              expected)
        << fired.kotList[c.kot].name;
  }
}

// The board without a window: the open KOTs with every line; a line's switch sets it READY (and back
// to COOKING) in the same stored states the KOT screen shows; "Food Ready" asks, then every line is
// READY and the KOT complete, and it leaves the board for the "Completed KOD" view, where its controls
// change nothing.
TEST(KitchenDisplayState, SwitchesAndFoodReadyChangeTheStoredStatesTheKotScreenShows) {
  Kitchen k;
  const auto soup = dish("a", "Soup", 2);
  const auto tea = dish("b", "Tea");
  auto order = k.orderWithKots(OrderType::TAKE_OUT, "S1", {{soup, tea}, {dish("c", "Cake")}});
  order.kotList[1].pds = {dish("d", "Bread")};  // an order-level line: shown, without a kitchen state
  k.orders().updateOrder(order);
  k.orderWithKots(OrderType::DINE_IN, "S2", {{dish("e", "Rice")}}, /*paid=*/true);
  KitchenDisplayState board(k.registry, KitchenDisplayHooks{[&](const QString& question, std::function<void()> onYes) {
                                                              k.asked.push_back(question);
                                                              if (k.answer) onYes();
                                                            },
                                                            [&](const QString& text) { k.toasts.push_back(text); }});
  auto kotScreen = k.state();
  const std::string kot1 = order.kotList[0].localId;
  ASSERT_EQ(board.tiles().size(), 2u) << "the paid order's KOT is not on the board";
  const auto first = board.tiles()[0];
  ASSERT_EQ(first->lines.size(), 2u);
  EXPECT_EQ(first->lines[0].text, QStringLiteral("2 X Soup | Regular"));
  EXPECT_TRUE(first->lines[0].switchable);
  const auto second = board.tiles()[1];
  ASSERT_EQ(second->lines.size(), 2u);
  EXPECT_EQ(second->lines[0].text, QStringLiteral("1 X Bread | Regular"));
  EXPECT_FALSE(second->lines[0].switchable);

  board.tapControl(kot1, KitchenDisplayState::TileControl::LineSwitch, 0);
  EXPECT_EQ(k.stored(order.localId).kotList[0].guestList[0].pds[0].kotProcessType, KotProcessType::READY);
  EXPECT_EQ(kotScreen->card(kot1)->courses[0].lines[0].state, KotProcessType::READY);
  EXPECT_EQ(board.tiles()[0]->lines[0].state, KotProcessType::READY);
  board.tapControl(kot1, KitchenDisplayState::TileControl::LineSwitch, 0);
  EXPECT_EQ(k.stored(order.localId).kotList[0].guestList[0].pds[0].kotProcessType, KotProcessType::COOKING);
  // The KOT screen's menu sets a line: the board follows.
  kotScreen->setLineState(kot1, tea.id, KotProcessType::READY);
  EXPECT_EQ(board.tiles()[0]->lines[1].state, KotProcessType::READY);
  // "Delivery", and a switch of an order-level line, change nothing.
  const auto before = k.stored(order.localId);
  board.tapControl(kot1, KitchenDisplayState::TileControl::Delivery);
  board.tapControl(order.kotList[1].localId, KitchenDisplayState::TileControl::LineSwitch, 0);
  EXPECT_EQ(k.stored(order.localId), before);

  k.answer = false;
  board.tapControl(kot1, KitchenDisplayState::TileControl::FoodReady);
  EXPECT_EQ(k.asked.back(), QStringLiteral("Do you went to complete KOT 1?"));
  EXPECT_EQ(k.stored(order.localId), before);
  k.answer = true;
  board.tapControl(kot1, KitchenDisplayState::TileControl::FoodReady);
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList[0].isComplete; }));
  const auto bumped = k.stored(order.localId);
  for (const auto& line : bumped.kotList[0].guestList[0].pds) EXPECT_EQ(line.kotProcessType, KotProcessType::READY);
  EXPECT_FALSE(bumped.kotList[1].isComplete);
  EXPECT_FALSE(bumped.isPaid);
  ASSERT_EQ(board.tiles().size(), 1u) << "the bumped KOT left the board";
  EXPECT_EQ(kotScreen->card(kot1), nullptr) << "and the KOT screen";

  board.setShowCompleted(true);
  // Paid orders leave the working order list, and their KOTs with them.
  ASSERT_EQ(board.tiles().size(), 1u) << "the bumped KOT";
  EXPECT_EQ(board.tiles()[0]->kotId, kot1);
  EXPECT_TRUE(board.tiles()[0]->complete);
  board.tapControl(kot1, KitchenDisplayState::TileControl::LineSwitch, 0);
  board.tapControl(kot1, KitchenDisplayState::TileControl::FoodReady);
  EXPECT_EQ(k.stored(order.localId), bumped);
  EXPECT_EQ(k.toasts.back(), QStringLiteral("KOT 1 is already completed"));
  board.setShowCompleted(false);
  EXPECT_EQ(board.tiles().size(), 1u);
}

// "Food Ready" on an app order's KOT goes the KOT screen's way: reported out for delivery first (once,
// however often it is tapped), then completed and the order paid; a failed report keeps it on the board.
TEST(KitchenDisplayState, FoodReadyOnAnAppOrderIsReportedOutForDeliveryFirst) {
  Kitchen k;
  const auto order = appOrder(k, "app-7");
  const std::string kot = order.kotList[0].localId;
  KitchenDisplayState board(k.registry,
                            KitchenDisplayHooks{[](const QString&, std::function<void()> onYes) { onYes(); },
                                                [&](const QString& text) { k.toasts.push_back(text); }});
  HeldReports held(k.orders());
  board.tapControl(kot, KitchenDisplayState::TileControl::FoodReady);
  ASSERT_EQ(held.reported.size(), 1u);
  EXPECT_TRUE(board.tile(kot)->bumping);
  board.tapControl(kot, KitchenDisplayState::TileControl::FoodReady);
  EXPECT_EQ(held.reported.size(), 1u);
  ActionFailure failure;
  failure.message = "The back office cannot be reached.";
  held.answer(std::unexpected(failure));
  ASSERT_TRUE(waitUntil([&] { return !board.isBumping(kot); }));
  EXPECT_EQ(k.toasts.back(), QStringLiteral("KOT 1 stays open: The back office cannot be reached."));
  ASSERT_NE(board.tile(kot), nullptr);
  EXPECT_FALSE(board.tile(kot)->bumping);

  board.tapControl(kot, KitchenDisplayState::TileControl::FoodReady);
  held.answer(true);
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).isPaid; }));
  EXPECT_TRUE(k.stored(order.localId).kotList[0].isComplete);
  EXPECT_EQ(held.reported, (std::vector<std::string>{"app-7", "app-7"}));
  EXPECT_TRUE(board.tiles().empty());
}

// The board's widgets: a tap on a line's switch and on "Food Ready" act, and the "Completed KOD"
// switch shows the bumped KOT.
TEST(KitchenDisplay, TapsOnTheSwitchesAndFoodReadyWorkThroughTheScreen) {
  Kitchen k;
  const auto order = k.orderWithKots(OrderType::TAKE_OUT, "S1", {{dish("a", "Soup"), dish("b", "Tea")}});
  auto* screen = k.openPage<KitchenDisplayScreen>(QStringLiteral("/kitchen-display"));
  ASSERT_NE(screen, nullptr);
  QAbstractItemModelTester tester(screen->view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  auto* view = screen->view();
  ASSERT_EQ(view->model()->rowCount(), 1);
  const QRect item = view->visualRect(view->model()->index(0, 0));
  EXPECT_GE(item.height(), KitchenTileDelegate::kTile.height());
  const QRect line = KitchenTileDelegate::controlRect(item, KitchenDisplayState::TileControl::LineSwitch, 1);
  EXPECT_GE(line.height(), 44) << "a line's switch takes a finger";
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, line.center());
  EXPECT_EQ(k.stored(order.localId).kotList[0].guestList[0].pds[1].kotProcessType, KotProcessType::READY);

  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    KitchenTileDelegate::controlRect(item, KitchenDisplayState::TileControl::FoodReady).center());
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList[0].isComplete; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you went to complete KOT 1?"));
  EXPECT_EQ(view->model()->rowCount(), 0);
  QTest::mouseClick(screen->completedSwitch(), Qt::LeftButton);
  EXPECT_TRUE(screen->state().showCompleted());
  EXPECT_EQ(view->model()->rowCount(), 1);
}

// The screen: a tap on a line opens the state menu, whose choice is stored and redrawn; the search
// field and the filter buttons refilter; "COMPLETE" asks and the card leaves.
TEST(KotScreen, TapsOnLinesFiltersAndCompleteWorkThroughTheScreen) {
  Kitchen k;
  const auto soup = dish("a", "Soup");
  const auto order = k.orderWithKots(OrderType::TAKE_OUT, "S1", {{soup}});
  k.orderWithKots(OrderType::DINE_IN, "S2", {{dish("b", "Tea")}});
  auto* screen = k.openKotScreen();
  ASSERT_NE(screen, nullptr);
  QAbstractItemModelTester tester(screen->filter(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  auto* view = screen->view();
  ASSERT_EQ(view->model()->rowCount(), 2);
  const QModelIndex first = view->model()->index(0, 0);
  EXPECT_TRUE(view->completeRect(first).isNull());
  const QRect line = view->lineRect(first, soup.id);
  ASSERT_FALSE(line.isNull());
  EXPECT_GE(line.height(), 44) << "a line is a finger's height";

  QSignalSpy tapped(view, &KotCardView::lineTapped);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, line.center());
  ASSERT_EQ(tapped.count(), 1);
  auto* menu = screen->openLineMenu(tapped.at(0).at(0).toString(), tapped.at(0).at(1).toString(), QPoint(10, 10));
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("COOKING"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("READY"));
  menu->actions()[1]->trigger();
  menu->close();
  EXPECT_EQ(k.stored(order.localId).kotList[0].guestList[0].pds[0].kotProcessType, KotProcessType::READY);
  const QRect complete = view->completeRect(view->model()->index(0, 0));
  ASSERT_FALSE(complete.isNull());

  // Filters: "Dine In" keeps KOT 2; typing in the search field keeps what matches.
  QTest::mouseClick(screen->filterButtons()[0], Qt::LeftButton);
  EXPECT_TRUE(screen->filterButtons()[0]->isHighlighted());
  EXPECT_EQ(view->model()->rowCount(), 1);
  QTest::mouseClick(screen->filterButtons()[0], Qt::LeftButton);
  EXPECT_EQ(view->model()->rowCount(), 2);
  QTest::mouseClick(screen->searchButton(), Qt::LeftButton);
  ASSERT_TRUE(screen->searchField()->isVisible());
  QTest::keyClicks(screen->searchField(), QStringLiteral("kot 2"));
  EXPECT_EQ(view->model()->rowCount(), 1);
  QTest::mouseClick(screen->searchButton(), Qt::LeftButton);
  EXPECT_FALSE(screen->searchField()->isVisible());
  EXPECT_EQ(view->model()->rowCount(), 1) << "closing the search keeps its text";
  screen->searchField()->clear();
  ASSERT_EQ(view->model()->rowCount(), 2);

  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->completeRect(view->model()->index(0, 0)).center());
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList[0].isComplete; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages().last(), QStringLiteral("Do you went to complete KOT 1?"));
  EXPECT_EQ(view->model()->rowCount(), 1);
}

// The once-a-second age refresh repaints the age texts of the cards on screen and nothing else; an
// order change repaints its own card.
TEST(KotScreen, TheAgeRefreshRepaintsOnlyTheAges) {
  Kitchen k;
  for (int i = 0; i < 12; ++i) k.orderWithKots(OrderType::TAKE_OUT, "S" + std::to_string(i), {{dish("a", "Soup")}});
  auto* screen = k.openKotScreen();
  ASSERT_NE(screen, nullptr);
  auto* view = screen->view();
  auto* delegate = view->cardDelegate();
  test::settle();
  delegate->resetPaintCounts();
  k.clock.advance(std::chrono::minutes(5));
  k.get<TimerService>().tick();
  test::settle();
  EXPECT_GT(delegate->agePaints(), 0);
  EXPECT_LT(delegate->agePaints(), 12) << "only the cards on screen";
  EXPECT_EQ(delegate->cardPaints(), 0);
  EXPECT_EQ(delegate->ageText(*screen->state().cards()[0]), QStringLiteral("5m ago "));
}

// The print icon of a KOT's dialog prints it again on the kitchen printers; without a signed-in staff
// member it says it was not printed. A fire-all without one says so as well.
TEST(KotReprint, TheDialogsPrintIconPrintsTheKotAgainOrSaysWhyNot) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "kelvora-printer";
  Kitchen k;
  test::sendKotsTo(k.registry, printer.address(), k.clock.now());
  const auto order = k.orderWithKots(OrderType::TAKE_OUT, "S1", {{dish("a", "Soup")}});
  auto* billing = k.openPage<BillingScreen>(QStringLiteral("/billing"), OrderId{order.localId});
  ASSERT_NE(billing, nullptr);
  billing->customerTimer().stop();
  auto* dialog = billing->openKot(0);
  ASSERT_NE(dialog, nullptr);
  auto* details = qobject_cast<KotData*>(dialog->content());
  ASSERT_NE(details, nullptr);
  QTest::mouseClick(details->printButton(), Qt::LeftButton);
  EXPECT_EQ(k.toast(), QStringLiteral("KOT 1 is printing again"));
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 1; }, 20'000)) << printer.log().toStdString();

  // As when nobody is signed in: the ticket's register and staff member cannot be named.
  k.queue->setKotInfoProvider([](const PosOrderModel&) -> std::optional<KotTicketInfo> { return std::nullopt; });
  QTest::mouseClick(details->printButton(), Qt::LeftButton);
  EXPECT_EQ(k.toast(), QStringLiteral("KOT 1 was not printed: no register or staff member is signed in"));

  auto unfired = k.stored(order.localId);
  unfired.guestList[0].pds = {dish("c", "Rice")};
  k.orders().updateOrder(unfired);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  billing->state().fireAll();
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList.size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return k.toast().startsWith(QStringLiteral("KOT 2 is saved but was not printed")); }))
      << k.toast().toStdString();
  EXPECT_EQ(printer.pages().size(), 1u);
}

// A person fires a take-out order on the billing screen, opens the KOT page, marks the dish ready and
// completes the KOT; the ticket arrives at the virtual printer.
TEST(KitchenEndToEnd, AFiredOrderIsFollowedFromTheBillingScreenToComplete) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start()) << "kelvora-printer";
  Kitchen k;
  test::sendKotsTo(k.registry, printer.address(), k.clock.now());
  auto order = PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, k.clock.now());
  order.guestList[0].contactNo = "5550100100";
  order.guestList[0].pds = {dish("p-soup", "Tomato Soup", 2)};
  order = k.orders().addOrder(order);
  auto* billing = k.openPage<BillingScreen>(QStringLiteral("/billing"), OrderId{order.localId});
  ASSERT_NE(billing, nullptr);
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(billing->orderPanel()->fireAllButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList.size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return printer.pages().size() == 1; }, 20'000)) << printer.log().toStdString();

  auto* screen = k.openKotScreen();
  ASSERT_NE(screen, nullptr);
  auto* view = screen->view();
  ASSERT_EQ(view->model()->rowCount(), 1);
  const auto card = screen->state().cards()[0];
  EXPECT_EQ(card->courses[0].lines[0].text, QStringLiteral(" 2 X Tomato Soup"));
  QSignalSpy tapped(view, &KotCardView::lineTapped);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->lineRect(view->model()->index(0, 0), card->courses[0].lines[0].id).center());
  ASSERT_EQ(tapped.count(), 1);
  auto* menu = screen->openLineMenu(tapped.at(0).at(0).toString(), tapped.at(0).at(1).toString(), QPoint(10, 10));
  menu->actions()[1]->trigger();
  menu->close();
  const QRect complete = view->completeRect(view->model()->index(0, 0));
  ASSERT_FALSE(complete.isNull());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, complete.center());
  ASSERT_TRUE(waitUntil([&] { return k.stored(order.localId).kotList[0].isComplete; }));
  EXPECT_FALSE(k.stored(order.localId).isPaid);
  EXPECT_TRUE(screen->emptyText()->isVisible());
}

}  // namespace
}  // namespace kelvora
