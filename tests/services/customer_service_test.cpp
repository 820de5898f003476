// Customers against the real stand-in back office, and the marketplace names kept on the terminal.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/harness.h"
#include "core/json.h"
#include "services/customer_service.h"
#include "services/marketplace_service.h"
#include "services/service_env_fixture.h"

namespace kelvora {
namespace {

class CustomerServiceTest : public test::BackofficeTest {
 protected:
  void SetUp() override {
    test::BackofficeTest::SetUp();
    env_ = std::make_unique<test::ServiceEnvFixture>(server().apiUrl());
    env_->api().setSession({"demo-client", "branch-central", ""});
    service_ = std::make_unique<CustomerService>(env_->env());
    // Cleared after the service is built, so the received list starts empty for the test body.
    ASSERT_TRUE(server().clearRequests());
  }
  void TearDown() override {
    // The service is destroyed before the base class's teardown runs.
    service_.reset();
    test::BackofficeTest::TearDown();
  }

  template <class T>
  static T resultOf(const QFuture<T>& future) {
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
  }

  // The calls to customer endpoints the stand-in received, in order.
  std::vector<test::BackofficeProcess::Received> customerCalls() {
    auto all = server().requests();
    // List fetches are dropped: a save fetches the list first, and stored() fetches it too. Only
    // the writes remain.
    std::erase_if(all, [](const auto& r) { return r.endpoint == "get_all_user"; });
    return all;
  }

  static json::object bodyOf(const test::BackofficeProcess::Received& r) {
    // A body that is not a JSON object gives an empty object, so a later key check fails instead
    // of the parse.
    auto parsed = parseJson(r.body);
    return parsed && parsed->is_object() ? parsed->get_object() : json::object{};
  }

  // The stand-in's stored customer of `phone`, read afresh.
  std::optional<NewCustomerModel> stored(const std::string& phone) {
    // Uses the service's own fetch, which also refreshes its list. Returns the first customer with
    // that phone, or nullopt when the fetch fails or no customer matches.
    auto list = resultOf(service_->getAndSetCustomerList());
    if (!list) return std::nullopt;
    for (const auto& c : *list) {
      if (c.userPhoneNumber == phone) return c;
    }
    return std::nullopt;
  }

  // Builds a customer as typed at the terminal: no id, newsletter always on, and one address with
  // a fixed city only when an address text is given.
  static NewCustomerModel typed(std::string name, std::string phone, std::string address) {
    NewCustomerModel c;
    c.userName = std::move(name);
    c.userPhoneNumber = std::move(phone);
    c.userSubscribedToNewsLetter = true;
    if (!address.empty()) {
      CustomerAddressModel a;
      a.addressDetails = std::move(address);
      a.addressCity = "Riverton";
      c.userAddress.push_back(a);
    }
    return c;
  }

  std::unique_ptr<test::ServiceEnvFixture> env_;
  std::unique_ptr<CustomerService> service_;
};

TEST_F(CustomerServiceTest, TheListIsFetchedAndAPhoneNumberIsLookedUpInIt) {
  auto none = resultOf(service_->customerByContactNo("5550000000"));
  ASSERT_TRUE(none.has_value()) << none.error().message;
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(service_->customers.size(), 5u);

  auto maya = resultOf(service_->customerByContactNo("9812345670"));
  ASSERT_TRUE(maya && *maya);
  EXPECT_EQ((*maya)->userName, "Maya Fernandes");
  EXPECT_EQ((*maya)->userAddress.size(), 2u);
  ASSERT_TRUE((*maya)->id);
  // populate searches the list already fetched and makes no call, so an unknown id gives nothing.
  EXPECT_EQ(service_->populate(*(*maya)->id)->userName, "Maya Fernandes");
  EXPECT_FALSE(service_->populate("no-such-customer"));
}

TEST_F(CustomerServiceTest, AFailedFetchKeepsTheListAndSaysWhy) {
  ASSERT_TRUE(resultOf(service_->getAndSetCustomerList()));
  const auto before = service_->customers.items();
  // Each mode fails differently, yet each must leave the earlier list exactly as it was.
  for (const char* mode : {"error", "drop", "notjson"}) {
    ASSERT_TRUE(server().setFailure("get_all_user", mode));
    auto result = resultOf(service_->getAndSetCustomerList());
    ASSERT_FALSE(result) << mode;
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_EQ(service_->customers.items(), before) << mode;
  }
  ASSERT_TRUE(server().setFailure("get_all_user", "error"));
  EXPECT_NE(resultOf(service_->getAndSetCustomerList()).error().message.find("Injected failure"), std::string::npos);
}

TEST_F(CustomerServiceTest, AKnownPhoneIsUpdatedAndItsNewAddressRegisteredSeparately) {
  const auto before = stored("5559800123");
  ASSERT_TRUE(before && before->id);
  // Cleared again, so the fetch made by stored() above is not counted among the save's calls.
  ASSERT_TRUE(server().clearRequests());

  auto saved = resultOf(service_->addCustomer(typed("Jonah B.", "5559800123", "8 Mill Lane")));
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_FALSE(saved->addressFailure);
  EXPECT_EQ(saved->customer.id, before->id);
  EXPECT_EQ(saved->customer.userName, "Jonah B.");

  // For a known phone, the new address goes first through add_user_address. Then a PUT update
  // follows, with an empty user_address, so the address is not added twice.
  const auto calls = customerCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].endpoint, "add_user_address");
  const json::object address = bodyOf(calls[0]);
  EXPECT_EQ(address.at("user_id").as_string(), *before->id);
  EXPECT_EQ(address.at("phone_number").as_string(), "5559800123");
  EXPECT_EQ(address.at("address_details").as_string(), "8 Mill Lane");
  EXPECT_EQ(calls[1].endpoint, "update_user");
  EXPECT_EQ(calls[1].method, "PUT");
  const json::object update = bodyOf(calls[1]);
  EXPECT_EQ(update.at("_id").as_string(), *before->id);
  EXPECT_TRUE(update.at("user_address").as_array().empty());

  // Registered once: the update carried no copy of it.
  const auto after = stored("5559800123");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->userAddress.size(), before->userAddress.size() + 1);
  EXPECT_EQ(after->userAddress.back().addressDetails, "8 Mill Lane");
  EXPECT_TRUE(after->userAddress.back().id);
}

TEST_F(CustomerServiceTest, ANewCustomerIsAddedWithItsAddressAtZeroAndNoEmptyKeys) {
  // A phone not in the list leads to a single add_user POST that carries the address inside it.
  auto saved = resultOf(service_->addCustomer(typed("Lena Ortiz", "5557776661", "5 Pier Street")));
  ASSERT_TRUE(saved) << saved.error().message;
  ASSERT_TRUE(saved->customer.id);

  const auto calls = customerCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].endpoint, "add_user");
  EXPECT_EQ(calls[0].method, "POST");
  const json::object body = bodyOf(calls[0]);
  // Fields without a value are left out rather than sent empty, and coordinates that were never
  // set go as 0.
  EXPECT_FALSE(body.contains("_id"));
  EXPECT_FALSE(body.contains("user_email"));
  EXPECT_FALSE(body.contains("wallet_balance"));
  EXPECT_FALSE(body.contains("date_of_birth"));
  ASSERT_EQ(body.at("user_address").as_array().size(), 1u);
  const json::object& address = body.at("user_address").as_array()[0].as_object();
  EXPECT_FALSE(address.contains("_id"));
  EXPECT_EQ(address.at("address_lat").to_number<double>(), 0.0);
  EXPECT_EQ(address.at("address_lng").to_number<double>(), 0.0);

  const auto after = stored("5557776661");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->id, saved->customer.id);
  EXPECT_FALSE(after->userEmail);
  EXPECT_EQ(after->userAddress.size(), 1u);
}

TEST_F(CustomerServiceTest, ASaveThatCannotCompleteIsReportedAndSendsNothingWhenTheListIsMissing) {
  // No list, no save: a known customer could otherwise be added a second time.
  ASSERT_TRUE(server().setFailure("get_all_user", "drop"));
  // With the list unavailable, the save stops before any customer call is made.
  auto unlisted = resultOf(service_->addCustomer(typed("Lena Ortiz", "5557776662", "")));
  ASSERT_FALSE(unlisted);
  EXPECT_NE(unlisted.error().message.find("the customer was not saved"), std::string::npos);
  EXPECT_TRUE(customerCalls().empty());
  // "none" lifts the failure injected for that endpoint.
  ASSERT_TRUE(server().setFailure("get_all_user", "none"));

  ASSERT_TRUE(server().setFailure("add_user", "error"));
  auto refused = resultOf(service_->addCustomer(typed("Lena Ortiz", "5557776662", "")));
  ASSERT_FALSE(refused);
  // A refusal from the back office is told apart from other failures by its kind, and no customer
  // is stored.
  EXPECT_EQ(refused.error().kind, ActionFailure::Kind::refused);
  EXPECT_NE(refused.error().message.find("Injected failure"), std::string::npos);
  EXPECT_FALSE(stored("5557776662"));

  // A refused address registration does not pass as saved with the address.
  ASSERT_TRUE(server().setFailure("add_user", "none"));
  ASSERT_TRUE(server().setFailure("add_user_address", "error"));
  auto partly = resultOf(service_->addCustomer(typed("Aiko T.", "6098765432", "1 New Road")));
  ASSERT_TRUE(partly) << partly.error().message;
  // The customer itself is saved, and the address failure is reported beside it instead of failing
  // the whole save.
  ASSERT_TRUE(partly->addressFailure);
  EXPECT_NE(partly->addressFailure->message.find("the new address was not registered"), std::string::npos);
  EXPECT_EQ(stored("6098765432")->userName, "Aiko T.");
}

// Provider names stay in the order added, repeats included. Removing a name drops every entry of
// it, and an absent name changes nothing. The result must survive a restart on the same folder.
TEST(MarketplaceService, KeepsNamesInOrderWithRepeatsAndRemovesEveryEntryOfAName) {
  test::TempDir folder;
  {
    test::TestTerminal t(test::TerminalOptions{.folder = folder.path(), .services = false});
    MarketplaceService market(t.env());
    market.onReady();
    t.store->flush();
    // The first start writes an empty list for a store that had none.
    EXPECT_EQ(t.store->read("PROVIDER_NAMES"), "[]");  // written empty at the first start
    for (const char* name : {"Swiggy", "Zomato", "Swiggy", "Uber Eats"}) market.addProvider(name);
    EXPECT_EQ(market.providerNames.items(), (std::vector<std::string>{"Swiggy", "Zomato", "Swiggy", "Uber Eats"}));
    market.removeProvider("Swiggy");
    EXPECT_EQ(market.providerNames.items(), (std::vector<std::string>{"Zomato", "Uber Eats"}));
    market.removeProvider("Nobody");
    EXPECT_EQ(market.providerNames.size(), 2u);
    t.store->flush();
  }
  test::TestTerminal again(test::TerminalOptions{.folder = folder.path(), .services = false});
  MarketplaceService market(again.env());
  market.onReady();
  // The new terminal reads back the list as it was after the removals.
  EXPECT_EQ(market.providerNames.items(), (std::vector<std::string>{"Zomato", "Uber Eats"}));
}

}  // namespace
}  // namespace kelvora
