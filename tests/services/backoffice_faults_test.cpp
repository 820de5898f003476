// Every call the terminal makes to the back office, under every way the back office fails: down, slow
// past the time-out, HTTP 500, a dropped connection, a body that is not JSON, a refusal. Each flow
// ends (no hang), says what went wrong, keeps the values it held, keeps the shift open and loses no
// order. HTTP 500 with a success envelope counts as a success: the answer's "status" decides.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/harness.h"
#include "services/admin_service.h"
#include "services/category_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/register_service.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/sign_in_terminal.h"
#include "services/tax_service.h"

namespace kelvora {
namespace {

using test::waitFor;

// What a flow gave: success, or the text the user is shown.
struct FlowResult {
  bool ok = false;
  std::string message;
};

template <class T>
FlowResult fromFetch(const QFuture<FetchResult<T>>& f) {
  if (f.result()) return {true, {}};
  return {false, f.result().error().message};
}

FlowResult fromAction(const QFuture<ActionResult>& f) {
  if (f.result()) return {true, {}};
  return {false, f.result().error().message};
}

class BackofficeFaultsTest;

// One call of the terminal: how the terminal gets to where it makes it, the call, and a picture of
// what it held before (which a failed call must leave as it was).
struct Flow {
  const char* endpoint;
  std::function<void(BackofficeFaultsTest&)> prepare;
  std::function<FlowResult(BackofficeFaultsTest&)> run;
  std::function<std::string(BackofficeFaultsTest&)> held;
};

struct Fault {
  const char* name;  // down, slow, or a failure mode of the stand-in
  bool succeeds;     // the flow still succeeds (HTTP 500 around a success envelope)
};

const Fault kFaults[] = {
    {"down", false}, {"slow", false}, {"http500", true}, {"drop", false}, {"notjson", false}, {"error", false},
};

class BackofficeFaultsTest : public test::BackofficeTest, public ::testing::WithParamInterface<Flow> {
 public:
  std::unique_ptr<test::SignInTerminal> t;

  template <class S>
  S& get() {
    return t->get<S>();
  }

  void signInAccount() {
    auto admin = get<AdminService>().signInWithPhonePassword("Bistro#2024", "5550100100");
    ASSERT_TRUE(waitFor(admin));
    ASSERT_TRUE(admin.result().has_value()) << admin.result().error();
  }

  void selectBranch() {
    signInAccount();
    auto branches = get<NewBranchService>().getAndSetAllBranch();
    ASSERT_TRUE(waitFor(branches));
    ASSERT_TRUE(branches.result().has_value());
    const auto branchList = *branches.result();
    for (const auto& b : branchList) {
      if (b.id == "branch-central") get<NewBranchService>().setBranch(b);
    }
    ASSERT_TRUE(get<NewBranchService>().selectedBranch.get());
  }

  void selectRegister() {
    selectBranch();
    auto registers = get<RegisterService>().getALlRegister();
    ASSERT_TRUE(waitFor(registers));
    ASSERT_TRUE(registers.result().has_value());
    const auto registerList = *registers.result();
    for (const auto& r : registerList) {
      if (r.id == "register-central-1") get<RegisterService>().saveRegister(r);
    }
    ASSERT_TRUE(get<RegisterService>().currentRegister.get());
  }

  // Signed in to the register with an open shift and a paid take-out order waiting for the upload.
  void openShiftWithAPaidOrder() {
    selectRegister();
    auto& reg = get<RegisterService>();
    auto staff = reg.posUserSignIn("alice123", "alice");
    ASSERT_TRUE(waitFor(staff));
    ASSERT_TRUE(staff.result());
    ASSERT_TRUE(get<ShiftService>().startShift(*reg.currentRegister.get(), *reg.posUser.get(), 100, ""));
    get<OrderService>().addOrder(
        PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, t->clock.now()).copyWith({.isPaid = true}));
  }

  // The stored record file, as a restart would find it.
  std::string stored() {
    t->store->flush();
    return t->store->dumpJson();
  }

  // The open and paid orders (the whole stored order, so a lost or changed order shows).
  std::string orders() {
    auto& service = get<OrderService>();
    auto all = service.readStoredOrders(0, service.storedOrderCount());
    EXPECT_TRUE(all) << all.error().message();
    std::string out;
    for (const auto& o : all.value_or(std::vector<PosOrderModel>{})) out += toJsonText(o.toMap()) + "\n";
    return out;
  }

  void apply(const Fault& fault) {
    const std::string name = fault.name;
    if (name == "down") {
      t->api->setBaseUrl(test::kUnreachableApi);
    } else if (name == "slow") {
      // The answer comes well after the client gave up waiting for it.
      t->api->setTimeout(std::chrono::milliseconds(300));
      ASSERT_TRUE(server().setDelay(3'000));
    } else {
      ASSERT_TRUE(server().setFailure(GetParam().endpoint, name));
    }
  }
};

std::string sessionPicture(BackofficeFaultsTest& f) {
  auto& reg = f.get<RegisterService>();
  auto& shift = f.get<ShiftService>();
  return std::string("admin:") + (f.get<AdminService>().admin.get() ? "yes" : "no") +
         " register:" + (reg.currentRegister.get() ? reg.currentRegister.get()->id : "none") +
         " staff:" + (reg.posUser.get() ? "yes" : "no") + " shift:" + (shift.shift.get() ? "open" : "none");
}

template <class List, class Key>
std::string listPicture(const List& list, Key key) {
  std::string out;
  for (const auto& item : list.items()) out += key(item) + ",";
  return out;
}
template <class List>
std::string listPicture(const List& list) {
  return listPicture(list, [](const auto& item) { return item.id; });
}

const Flow kFlows[] = {
    {"client_user_login_email_password", [](BackofficeFaultsTest&) {},
     [](BackofficeFaultsTest& f) {
       auto r = f.get<AdminService>().signInWithEmailPassword("owner@kelvora-demo.test", "Bistro#2024");
       EXPECT_TRUE(waitFor(r));
       return r.result() ? FlowResult{true, {}} : FlowResult{false, r.result().error()};
     },
     [](BackofficeFaultsTest& f) { return sessionPicture(f) + f.stored(); }},
    {"client_user_login_phone_password", [](BackofficeFaultsTest&) {},
     [](BackofficeFaultsTest& f) {
       auto r = f.get<AdminService>().signInWithPhonePassword("Bistro#2024", "5550100100");
       EXPECT_TRUE(waitFor(r));
       return r.result() ? FlowResult{true, {}} : FlowResult{false, r.result().error()};
     },
     [](BackofficeFaultsTest& f) { return sessionPicture(f) + f.stored(); }},
    {"get_branch_by_user_client_id", [](BackofficeFaultsTest& f) { f.selectBranch(); },
     [](BackofficeFaultsTest& f) {
       auto r = f.get<NewBranchService>().getAndSetAllBranch();
       EXPECT_TRUE(waitFor(r));
       return FlowResult{r.result().has_value(), r.result() ? "" : "no branches"};
     },
     [](BackofficeFaultsTest& f) {
       return listPicture(f.get<NewBranchService>().branches) + f.get<NewBranchService>().selectedBranch.get()->id +
              f.stored();
     }},
    {"get_all_register_pos", [](BackofficeFaultsTest& f) { f.selectRegister(); },
     [](BackofficeFaultsTest& f) {
       // The stored register confirmed again, as at a restart: kept when the back office fails.
       auto& reg = f.get<RegisterService>();
       const auto before = reg.currentRegister.get();
       auto r = reg.getRegisterById();
       EXPECT_TRUE(waitFor(r));
       return FlowResult{reg.currentRegister.get() != before, "the register was kept"};
     },
     [](BackofficeFaultsTest& f) { return sessionPicture(f) + f.stored(); }},
    {"get_cleint_user_ilc",
     [](BackofficeFaultsTest& f) {
       f.signInAccount();
       auto r = f.get<SettingsService>().getAndSetAllSettings();
       ASSERT_TRUE(waitFor(r));
       ASSERT_TRUE(r.result().has_value());
     },
     [](BackofficeFaultsTest& f) {
       const auto before = f.get<SettingsService>().settings.get();
       auto r = f.get<SettingsService>().getAndSetAllSettings();
       EXPECT_TRUE(waitFor(r));
       EXPECT_TRUE(f.get<SettingsService>().settings.get());
       return FlowResult{r.result().has_value(), r.result() ? "" : "no settings"};
     },
     [](BackofficeFaultsTest& f) { return toJsonText(*f.get<SettingsService>().settings.get()) + f.stored(); }},
    {"update_shift_summary", [](BackofficeFaultsTest& f) { f.openShiftWithAPaidOrder(); },
     [](BackofficeFaultsTest& f) {
       ShiftModel ended = *f.get<ShiftService>().shift.get();
       ended.actualClosingCash = 100;
       auto r = f.get<ShiftService>().endShift(ended, f.get<RegisterService>());
       EXPECT_TRUE(waitFor(r));
       return fromAction(r);
     },
     [](BackofficeFaultsTest& f) { return sessionPicture(f) + f.orders(); }},
    {"add_many_order_pos", [](BackofficeFaultsTest& f) { f.openShiftWithAPaidOrder(); },
     [](BackofficeFaultsTest& f) {
       auto r = f.get<OrderService>().orderSyncOnline();
       EXPECT_TRUE(waitFor(r));
       return fromAction(r);
     },
     [](BackofficeFaultsTest& f) { return sessionPicture(f) + f.orders() + f.stored(); }},
    {"get_all_order_pos", [](BackofficeFaultsTest& f) { f.openShiftWithAPaidOrder(); },
     [](BackofficeFaultsTest& f) {
       auto r = f.get<OrderService>().getAllDbOrder();
       EXPECT_TRUE(waitFor(r));
       return fromFetch(r);
     },
     [](BackofficeFaultsTest& f) {
       return sessionPicture(f) + f.orders() +
              listPicture(f.get<OrderService>().dbOrderList, [](const PosOrderModel& o) { return o.localId; }) +
              f.stored();
     }},
    {"populate_all_category",
     [](BackofficeFaultsTest& f) {
       f.selectBranch();
       ASSERT_TRUE(waitFor(f.get<CategoryService>().getAndSetAllMainCategory()));
       ASSERT_FALSE(f.get<CategoryService>().categoryList.empty());
     },
     [](BackofficeFaultsTest& f) {
       auto r = f.get<CategoryService>().getAndSetAllMainCategory();
       EXPECT_TRUE(waitFor(r));
       return fromFetch(r);
     },
     [](BackofficeFaultsTest& f) { return listPicture(f.get<CategoryService>().categoryList) + f.stored(); }},
    {"get_all_item",
     [](BackofficeFaultsTest& f) {
       f.selectBranch();
       ASSERT_TRUE(waitFor(f.get<ProductService>().getAndSetAllProduct()));
       ASSERT_FALSE(f.get<ProductService>().productList.empty());
     },
     [](BackofficeFaultsTest& f) {
       auto r = f.get<ProductService>().getAndSetAllProduct();
       EXPECT_TRUE(waitFor(r));
       return fromFetch(r);
     },
     [](BackofficeFaultsTest& f) { return listPicture(f.get<ProductService>().productList) + f.stored(); }},
    {"get_all_service_tax",
     [](BackofficeFaultsTest& f) {
       f.selectBranch();
       ASSERT_TRUE(waitFor(f.get<TaxService>().getAllServiceTax()));
       ASSERT_FALSE(f.get<TaxService>().serviceTaxList.empty());
     },
     [](BackofficeFaultsTest& f) {
       auto r = f.get<TaxService>().getAllServiceTax();
       EXPECT_TRUE(waitFor(r));
       return fromFetch(r);
     },
     [](BackofficeFaultsTest& f) {
       return listPicture(f.get<TaxService>().serviceTaxList,
                          [](const ServiceTaxModel& t) { return t.serviceTaxName; }) +
              f.stored();
     }},
};

TEST_P(BackofficeFaultsTest, EachFailureEndsTheFlowKeepsWhatItHeldAndLosesNoOrder) {
  const Flow& flow = GetParam();
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(std::string(flow.endpoint) + " " + fault.name);
    resetControls(server());
    t = std::make_unique<test::SignInTerminal>(server().apiUrl());
    t->registry.runReadySteps();
    flow.prepare(*this);
    if (HasFatalFailure()) return;
    const std::string before = flow.held(*this);
    server().clearRequests();
    apply(fault);
    if (HasFatalFailure()) return;

    const FlowResult result = flow.run(*this);
    resetControls(server());
    t->api->setBaseUrl(server().apiUrl());

    if (std::string(fault.name) != "down") {
      // The call under test was made (and no other took its place).
      const auto received = server().requests();
      ASSERT_FALSE(received.empty());
      // The stand-in slows every call, so a flow may stop at an earlier one of its own (the shift end's upload).
      if (std::string(fault.name) != "slow") {
        EXPECT_EQ(received.back().endpoint, flow.endpoint);
      }
    }
    EXPECT_EQ(result.ok, fault.succeeds) << result.message;
    if (!fault.succeeds) {
      EXPECT_FALSE(result.message.empty());
      EXPECT_EQ(flow.held(*this), before);
    }
    t.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEndpoint, BackofficeFaultsTest, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& info) { return std::string(info.param.endpoint); });

}  // namespace
}  // namespace kelvora
