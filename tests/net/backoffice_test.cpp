// The stand-in back office keeps what the terminal sends and hands it back on later fetches.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "common/backoffice.h"
#include "net/api_manager.h"

namespace kelvora {
namespace {

// Before each test the fixture signs in with the demo owner's email and password. It then stores
// the returned token together with the demo client and the Central branch, so every later call
// carries a session.
class BackofficeStoreTest : public test::BackofficeTest {
 protected:
  void SetUp() override {
    test::BackofficeTest::SetUp();
    api_ = std::make_unique<ApiManager>(server().apiUrl());
    ApiResult answer = call("client_user_login_email_password", RequestType::post,
                            {.data = json::object{{"email", "owner@kelvora-demo.test"}, {"password", "Bistro#2024"}}});
    ASSERT_TRUE(answer.has_value() && *answer->isSuccess());
    // The token is read from the top level of the answer body, not from its data member.
    api_->setSession({"demo-client", "branch-central", std::string(answer->body()->at("token").as_string())});
  }

  // The helper stops the test only when the request itself failed or the body is not a JSON map.
  // An answer whose status is not success still comes back, so each caller checks *isSuccess
  // itself.
  ApiResult call(std::string_view endpoint, RequestType method, json::object data = {}) {
    auto future = api_->request(endpoint, method, {.data = std::move(data)});
    EXPECT_TRUE(test::waitFor(future));
    ApiResult result = future.result();
    // Every call here reaches the stand-in with a JSON map; anything else stops the test right away.
    if (!result || !result->isSuccess()) {
      // The message comes from whichever part failed: the body's map error, or the request error.
      ADD_FAILURE() << endpoint << ": " << (result ? result->isSuccess().error().message() : result.error().message);
      // The exception ends the current test body at once, so later lines do not dereference a
      // missing answer.
      throw std::runtime_error("no usable answer");
    }
    return result;
  }

  json::array list(std::string_view endpoint) {
    ApiResult answer = call(endpoint, RequestType::get);
    EXPECT_TRUE(answer.has_value() && *answer->isSuccess());
    // This relies on data being a JSON array for every list endpoint used here.
    return answer->data()->as_array();
  }

  std::unique_ptr<ApiManager> api_;
};

// Builds the smallest order map the upload is given in these tests; local_id is what the upload
// test uses to tell repeated orders apart.
json::object order(const std::string& localId, double total) {
  return json::object{
      {"count_id", "S1"}, {"local_id", localId}, {"is_paid", true}, {"order_type", "DINE_IN"}, {"total", total}};
}

// The same two orders are uploaded twice, but the list grows by only two. So a repeated local_id
// is kept once, the new orders follow the existing ones, and the total 10.5 comes back as a
// double.
TEST_F(BackofficeStoreTest, UploadedOrdersAreKeptOncePerLocalIdAndFetchedBack) {
  const json::array before = list("get_all_order_pos");
  for (int round = 0; round < 2; ++round) {
    ApiResult saved = call("add_many_order_pos", RequestType::post,
                           {{"orderPosArray", json::array{order("order-a", 10.5), order("order-b", 3)}}});
    ASSERT_TRUE(*saved->isSuccess()) << *saved->message();
  }
  const json::array after = list("get_all_order_pos");
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_EQ(after[after.size() - 2].at("local_id").as_string(), "order-a");
  EXPECT_EQ(after[after.size() - 2].at("total").as_double(), 10.5);

  // The other branch does not see them; a malformed upload is refused with the key named.
  api_->setSession({"demo-client", "branch-harbour", api_->session().token});
  EXPECT_TRUE(list("get_all_order_pos").empty());
  // The second order lacks local_id. The refusal names its place and key, such as
  // orderPosArray[1].local_id.
  ApiResult bad = call("add_many_order_pos", RequestType::post,
                       {{"orderPosArray", json::array{order("x", 1), json::object{{"count_id", "S2"}}}}});
  EXPECT_FALSE(*bad->isSuccess());
  EXPECT_NE(bad->message()->find("orderPosArray[1].local_id"), std::string::npos) << *bad->message();
  // The list is still empty after the refused upload, so even the valid order "x" at index 0 was
  // not stored.
  EXPECT_TRUE(list("get_all_order_pos").empty());
}

TEST_F(BackofficeStoreTest, ShiftSummaryIsStoredWithAnIdentifier) {
  json::object shift{{"_id", nullptr},
                     {"local_id", "shift-1"},
                     {"registerid", "register-central-1"},
                     {"register_name", "Counter 1"},
                     {"grand_total", 99.5}};
  // The summary is sent with a null _id; the answer's data echoes it back with a string _id filled
  // in.
  ApiResult saved = call("update_shift_summary", RequestType::post, shift);
  ASSERT_TRUE(*saved->isSuccess()) << *saved->message();
  EXPECT_TRUE(saved->data()->at("_id").is_string());
  EXPECT_EQ(saved->data()->at("grand_total").as_double(), 99.5);
}

TEST_F(BackofficeStoreTest, AppOrderStatusChangesAreSeenByTheNextFetchAndNewOrdersCanBePlaced) {
  // The demo seed holds at least five app orders, among them the pending, cancel and
  // out_for_delivery statuses.
  const json::array orders = list("get_all_orders");
  ASSERT_GE(orders.size(), 5u);
  std::set<std::string> statuses;
  for (const json::value& o : orders) statuses.insert(std::string(o.at("order_status").as_string()));
  EXPECT_TRUE(statuses.contains("pending") && statuses.contains("cancel") && statuses.contains("out_for_delivery"));

  const std::string id(orders[0].at("_id").as_string());
  struct Case {
    const char* status;
    json::value note;
    bool success;
  };
  // accepted, in_process and cancel are expected to be taken, and shipped to be refused. Only the
  // cancel step carries a note.
  const Case cases[] = {{"accepted", nullptr, true},
                        {"in_process", nullptr, true},
                        {"cancel", "Out of stock", true},
                        {"shipped", nullptr, false}};
  // Every step changes the same first order in turn, so after the loop it holds the last accepted
  // status, cancel, with its note. The refused shipped step leaves it unchanged.
  for (const Case& c : cases) {
    ApiResult answer = call("update_order", RequestType::put,
                            {{"_id", id}, {"order_status", c.status}, {"order_status_note", c.note}});
    EXPECT_EQ(*answer->isSuccess(), c.success) << c.status << ": " << *answer->message();
  }
  const json::array after = list("get_all_orders");
  EXPECT_EQ(after[0].at("order_status").as_string(), "cancel");
  EXPECT_EQ(after[0].at("order_status_note").as_string(), "Out of stock");
  ApiResult unknown = call("update_order", RequestType::put,
                           {{"_id", "nope"}, {"order_status", "accepted"}, {"order_status_note", nullptr}});
  EXPECT_FALSE(*unknown->isSuccess());

  // This route on the test server places an app order directly rather than through the terminal's
  // API. The new order is expected last in the list, pending, with an address object.
  auto placed = server().post("/demo/app-order", json::object{{"booking_type", "delivery"}});
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->at("status").as_string(), "success");
  const json::array withNew = list("get_all_orders");
  ASSERT_EQ(withNew.size(), after.size() + 1);
  EXPECT_EQ(withNew.back().at("order_status").as_string(), "pending");
  EXPECT_TRUE(withNew.back().at("address_id").is_object());
}

TEST_F(BackofficeStoreTest, CustomersAreAddedUpdatedAndGivenAddresses) {
  const std::size_t known = list("get_all_user").size();
  json::object customer{{"user_name", "Nina Patel"},
                        {"user_phone_number", "9000000001"},
                        {"user_address", json::array{json::object{{"address_details", "5 Elm Row"},
                                                                  {"address_city", "Riverton"},
                                                                  {"address_state", "Lakeshire"},
                                                                  {"address_lat", 0},
                                                                  {"address_lng", 0}}}},
                        {"user_subscribed_to_news_letter", true}};
  ApiResult added = call("add_user", RequestType::post, customer);
  ASSERT_TRUE(*added->isSuccess()) << *added->message();
  // The answer gives the new customer and its address each a string _id.
  const std::string id(added->data()->at("_id").as_string());
  EXPECT_TRUE(added->data()->at("user_address").as_array()[0].at("_id").is_string());

  // Sending the very same customer map a second time is refused.
  ApiResult duplicate = call("add_user", RequestType::post, customer);
  EXPECT_FALSE(*duplicate->isSuccess());

  // The update sends an empty user_address. Yet the final check finds two addresses, the one given
  // at creation plus the one added below, so this update is not expected to clear addresses.
  ApiResult updated = call("update_user", RequestType::put,
                           {{"_id", id},
                            {"user_name", "Nina P."},
                            {"user_phone_number", "9000000001"},
                            {"user_email", "nina@example.test"},
                            {"user_address", json::array{}},
                            {"user_subscribed_to_news_letter", false}});
  ASSERT_TRUE(*updated->isSuccess()) << *updated->message();

  ApiResult address = call("add_user_address", RequestType::post,
                           {{"user_id", id},
                            {"address_details", "Unit 9, Dock St"},
                            {"address_lat", 1.5},
                            {"address_lng", 2.5},
                            {"address_city", "Port Ellis"},
                            {"address_state", "Lakeshire"},
                            {"phone_number", "9000000001"}});
  ASSERT_TRUE(*address->isSuccess()) << *address->message();
  // An address with an empty user_id and empty city and state is refused.
  ApiResult missing = call("add_user_address", RequestType::post,
                           {{"user_id", ""},
                            {"address_details", "x"},
                            {"address_lat", 0},
                            {"address_lng", 0},
                            {"address_city", ""},
                            {"address_state", ""},
                            {"phone_number", "0000000000"}});
  EXPECT_FALSE(*missing->isSuccess());

  const json::array customers = list("get_all_user");
  // Only one customer was added, because the duplicate was not stored.
  ASSERT_EQ(customers.size(), known + 1);
  const json::object& stored = customers.back().as_object();
  EXPECT_EQ(stored.at("user_name").as_string(), "Nina P.");
  EXPECT_EQ(stored.at("user_email").as_string(), "nina@example.test");
  EXPECT_EQ(stored.at("user_address").as_array().size(), 2u);

  // Customers belong to the account: the other demo account does not see Nina.
  ApiResult otherSignIn = call("client_user_login_phone_password", RequestType::post,
                               {{"phone", "5550200200"}, {"password", "Diner#2024"}});
  api_->setSession({"other-client", "branch-other", std::string(otherSignIn->body()->at("token").as_string())});
  for (const json::value& c : list("get_all_user")) EXPECT_NE(c.at("user_name").as_string(), "Nina P.");
}

// The demo seed is checked for the variety the terminal depends on: two registers that differ in
// home delivery, at least one admin, 60 products in 8 categories, products whose tax_is_divided is
// true, false or absent, and five service-tax kinds.
TEST_F(BackofficeStoreTest, DemoDataCoversTheCasesTheTerminalMustHandle) {
  const json::array registers = list("get_all_register_pos");
  ASSERT_EQ(registers.size(), 2u);
  EXPECT_NE(registers[0].at("is_home_delivery").as_bool(), registers[1].at("is_home_delivery").as_bool());
  bool admin = false;
  for (const json::value& staff : list("get_all_billing_user")) {
    // Only a boolean true counts as admin; a missing or non-boolean is_admin_access does not.
    if (const json::value* a = staff.as_object().if_contains("is_admin_access"); a && a->is_bool() && a->as_bool()) {
      admin = true;
    }
  }
  EXPECT_TRUE(admin);

  const json::array products = list("get_all_item");
  EXPECT_EQ(products.size(), 60u);
  EXPECT_EQ(list("populate_all_category").size(), 8u);
  int divided = 0, undivided = 0, none = 0;
  for (const json::value& p : products) {
    const json::value* d = p.as_object().if_contains("tax_is_divided");
    (d == nullptr ? none : d->as_bool() ? divided : undivided)++;
  }
  EXPECT_GT(divided, 0);
  EXPECT_GT(undivided, 0);
  EXPECT_GT(none, 0);
  std::set<std::string> taxTypes;
  for (const json::value& t : list("get_all_service_tax"))
    taxTypes.insert(std::string(t.at("service_tax_for").as_string()));
  EXPECT_EQ(taxTypes, (std::set<std::string>{"dine_in", "take_out", "delivery", "app_order", "online_order"}));

  // The endpoint name is used exactly as the server's route spells it. The logo comes back as an
  // absolute address on the server's own origin.
  ApiResult settings = call("get_cleint_user_ilc", RequestType::get);
  const std::string logo(settings->data()->at("iconLogoCaption").at("logo").as_string());
  EXPECT_EQ(logo, server().origin() + "/media/logo.png");
  EXPECT_EQ(settings->data()->at("clientUser").at("client_user_subdomain").as_string(), "kelvora-bistro");
}

// A private server is started with an empty seed and an injected failure. Phone sign-in fails
// because no accounts exist, and email sign-in returns the injected failure message even without a
// body.
TEST(BackofficeProcessTest, EmptySeedStartsBareAndFailuresCanBeSetAtStart) {
  test::BackofficeProcess server;
  auto started = server.start({"--seed", "empty", "--fail", "client_user_login_email_password=error"});
  ASSERT_TRUE(started.has_value()) << started.error();
  ApiManager api(server.apiUrl());
  auto future = api.request("client_user_login_phone_password", RequestType::post,
                            {.data = json::object{{"phone", "5550100100"}, {"password", "Bistro#2024"}}});
  ASSERT_TRUE(test::waitFor(future));
  EXPECT_FALSE(*future.result()->isSuccess());
  auto injected = api.request("client_user_login_email_password", RequestType::post);
  ASSERT_TRUE(test::waitFor(injected));
  EXPECT_NE(injected.result()->message()->find("Injected failure"), std::string::npos);
}

}  // namespace
}  // namespace kelvora
