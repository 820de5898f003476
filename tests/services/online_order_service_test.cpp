// App orders against the real stand-in back office: the list, the four status updates with the fetch
// that follows each, refusals told apart from calls that got no answer, and the hooks the order
// service is given for firing and completing an app order.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/harness.h"
#include "core/online/app_order_rules.h"
#include "services/online_order_service.h"
#include "services/order_service.h"

namespace kelvora {
namespace {

class OnlineOrderServiceTest : public test::BackofficeTest {
 protected:
  // The base SetUp runs first because server() must be up before its API address is handed to the
  // terminal.
  void SetUp() override {
    test::BackofficeTest::SetUp();
    terminal_ = std::make_unique<test::TestTerminal>(server().apiUrl());
    // The demo account's Central branch; the stand-in takes calls without a token on these headers.
    terminal_->api->setSession({"demo-client", "branch-central", ""});
  }

  OnlineOrderService& online() { return terminal_->get<OnlineOrderService>(); }

  // Waits for the future, records a failure if it does not finish, and then returns its single
  // result either way.
  template <class T>
  static T resultOf(const QFuture<T>& future) {
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
  }

  // A failed fetch becomes a test failure plus an empty list, so a caller asserting a non-empty
  // list stops there.
  std::vector<AppOrderModel> fetched() {
    auto list = resultOf(online().getAllOrder());
    EXPECT_TRUE(list.has_value()) << (list ? "" : list.error().message);
    return list ? *list : std::vector<AppOrderModel>{};
  }

  // A new pending order placed on the web app (the suite's tests share one back office); its id.
  std::string placePending() {
    // Reads the new order's id from the reply's "response" object under "_id"; any missing piece
    // is flagged and yields an empty id.
    auto placed = server().post("/demo/app-order", json::object{{"booking_type", "delivery"}});
    EXPECT_TRUE(placed.has_value());
    if (!placed) return {};
    const auto* order = placed->if_contains("response");
    EXPECT_TRUE(order != nullptr && order->is_object());
    if (order == nullptr || !order->is_object()) return {};
    return std::string(order->get_object().at("_id").get_string());
  }

  // Looks only at the list the service holds, so it shows the status as of the last fetch; "(not
  // listed)" cannot be confused with any real status.
  std::string statusOf(const std::string& id) {
    for (const auto& o : online().appOrders.view()) {
      if (o.id == id) return o.orderStatus;
    }
    return "(not listed)";
  }

  std::unique_ptr<test::TestTerminal> terminal_;
};

// The demo account is expected to start with at least one app order, which the first assertion
// checks.
TEST_F(OnlineOrderServiceTest, AnOrderPlacedOnTheWebAppIsListedAfterTheNextFetch) {
  const auto before = fetched();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(online().appOrders.size(), before.size());
  auto placed = server().post("/demo/app-order", json::object{{"booking_type", "pickup"}, {"customer_name", "Ana"}});
  ASSERT_TRUE(placed.has_value());
  // Placing an order does not change the held list; only an explicit fetch brings it in.
  EXPECT_EQ(online().appOrders.size(), before.size());  // nothing is fetched on its own
  const auto after = fetched();
  ASSERT_EQ(after.size(), before.size() + 1);
  // A pickup order still pending should show under the new-order tab for pickup, as checked
  // through appOrderListed.
  const auto ana = std::ranges::find_if(after, [](const AppOrderModel& o) { return o.orderUserFullName == "Ana"; });
  ASSERT_NE(ana, after.end());
  EXPECT_EQ(ana->orderStatus, "pending");
  EXPECT_EQ(ana->orderBookingType, "pickup");
  EXPECT_TRUE(appOrderListed(*ana, AppOrderStatus::NEW_ORDER, AppOrderType::PICKUP));
}

// Each case gives the status text the back office should store, the service call that sends it,
// and whether that call writes to the terminal log.
TEST_F(OnlineOrderServiceTest, EachUpdateSendsItsStatusAndTheListIsFetchedAgainBeforeItEnds) {
  struct Case {
    const char* status;
    std::function<QFuture<ActionResult>(OnlineOrderService&, const std::string&)> call;
    bool logged;
  } cases[] = {
      {"accepted", [](OnlineOrderService& s, const std::string& id) { return s.acceptOrder(id); }, false},
      {"in_process", [](OnlineOrderService& s, const std::string& id) { return s.inProcessOrder(id); }, true},
      {"out_for_delivery", [](OnlineOrderService& s, const std::string& id) { return s.outForDeliveryOrder(id); },
       true},
      {"cancel", [](OnlineOrderService& s, const std::string& id) { return s.cancelOrder("Out of dough", id); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string id = placePending();
    // Clearing both records first means only this call's traffic is counted, so exactly two
    // requests prove one update and one fetch.
    terminal_->log.clear();
    ASSERT_TRUE(server().clearRequests());
    const auto result = resultOf(c.call(online(), id));
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message);
    // Already fetched again when the update reports.
    EXPECT_EQ(statusOf(id), c.status);
    const auto requests = server().requests();
    // The order matters: the PUT update comes first and the get_all_orders fetch after it, before
    // the future reports.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].endpoint, "update_order");
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[1].endpoint, "get_all_orders");
    // Logged except when accepting; the body has exactly the three keys.
    const bool logged = std::ranges::any_of(
        terminal_->log, [](const std::string& block) { return block.find("update_order") != std::string::npos; });
    EXPECT_EQ(logged, c.logged);
    if (c.logged) {
      // Only a cancel carries a note; for example, an in_process update of id "x" should log BODY:
      // {"_id":"x","order_status":"in_process","order_status_note":null}.
      const std::string note = std::string(c.status) == "cancel" ? "\"Out of dough\"" : "null";
      const std::string body =
          "BODY: {\"_id\":\"" + id + "\",\"order_status\":\"" + c.status + "\",\"order_status_note\":" + note + "}";
      EXPECT_TRUE(std::ranges::any_of(terminal_->log, [&](const std::string& block) {
        return block.find(body) != std::string::npos;
      })) << body;
    }
  }
}

TEST_F(OnlineOrderServiceTest, ARefusalIsToldApartFromACallThatGotNoAnswer) {
  const std::string id = placePending();
  fetched();

  // Refused: the back office does not know the order. The list is fetched again all the same.
  const auto fetches = online().fetchesStarted();
  const auto refused = resultOf(online().acceptOrder("no-such-order"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, ActionFailure::Kind::refused);
  EXPECT_NE(refused.error().message.find("not accepted"), std::string::npos) << refused.error().message;
  EXPECT_EQ(online().fetchesStarted(), fetches + 1);
  // agreement turns a refusal into the answer false, while a call that got no answer stays an
  // error.
  const auto told = OnlineOrderService::agreement(refused);
  ASSERT_TRUE(told.has_value());
  EXPECT_FALSE(*told);

  // An error reply is still an answer from the back office, so it is classed as refused rather
  // than unreachable.
  ASSERT_TRUE(server().setFailure("update_order", "error"));
  const auto error = resultOf(online().inProcessOrder(id));
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(error.error().kind, ActionFailure::Kind::refused);

  // No answer: the connection is dropped.
  ASSERT_TRUE(server().setFailure("update_order", "drop"));
  const auto dropped = resultOf(online().outForDeliveryOrder(id));
  ASSERT_FALSE(dropped.has_value());
  EXPECT_EQ(dropped.error().kind, ActionFailure::Kind::unreachable);
  const auto agreement = OnlineOrderService::agreement(dropped);
  ASSERT_FALSE(agreement.has_value());
  EXPECT_EQ(agreement.error().kind, ActionFailure::Kind::unreachable);
  // Neither failed update changed the order's status in the held list.
  EXPECT_EQ(statusOf(id), "pending");
}

TEST_F(OnlineOrderServiceTest, AFailedFetchKeepsTheList) {
  const auto first = fetched();
  ASSERT_FALSE(first.empty());
  // Each failure mode, whether a dropped connection, an error reply or a body that is not JSON,
  // must leave the held list equal to the first fetch, item for item.
  for (const char* mode : {"drop", "error", "notjson"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(server().setFailure("get_all_orders", mode));
    const auto result = resultOf(online().getAllOrder());
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(online().appOrders.view().items(), first);
  }
}

TEST_F(OnlineOrderServiceTest, TheOrderServiceIsGivenTheInProcessAndOutForDeliveryReports) {
  const std::string id = placePending();
  fetched();
  auto& orders = terminal_->get<OrderService>();
  // The online service installs both reporters on the order service, and they must be set before
  // they are called.
  ASSERT_TRUE(orders.appOrderInProcessReporter());
  ASSERT_TRUE(orders.appOrderOutForDeliveryReporter());

  EXPECT_TRUE(resultOf(orders.appOrderInProcessReporter()(id)));
  EXPECT_EQ(statusOf(id), "in_process");
  const auto agreed = resultOf(orders.appOrderOutForDeliveryReporter()(id));
  ASSERT_TRUE(agreed.has_value());
  EXPECT_TRUE(*agreed);
  EXPECT_EQ(statusOf(id), "out_for_delivery");

  // A refusal is an answer (false); a call that got none is a failure.
  EXPECT_FALSE(resultOf(orders.appOrderInProcessReporter()("no-such-order")));
  const auto refused = resultOf(orders.appOrderOutForDeliveryReporter()("no-such-order"));
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(*refused);
  ASSERT_TRUE(server().setFailure("update_order", "drop"));
  const auto dropped = resultOf(orders.appOrderOutForDeliveryReporter()(id));
  ASSERT_FALSE(dropped.has_value());
  EXPECT_EQ(dropped.error().kind, ActionFailure::Kind::unreachable);
}

}  // namespace
}  // namespace kelvora
