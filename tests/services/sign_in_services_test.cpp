#include <gtest/gtest.h>

#include <sqlite3.h>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "core/auth/secret_hash.h"
#include "services/admin_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/register_service.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/sign_in_terminal.h"
#include "services/staff_service.h"

namespace kelvora {
namespace {

using test::waitFor;

class SignInServicesTest : public test::BackofficeTest {
 protected:
  void SetUp() override {
    test::BackofficeTest::SetUp();
    t = std::make_unique<test::SignInTerminal>(server().apiUrl());
    t->registry.runReadySteps();
  }

  // Account by phone, the central branch and its first register.
  void signInToRegister() {
    auto admin = t->get<AdminService>().signInWithPhonePassword("Bistro#2024", "5550100100");
    ASSERT_TRUE(waitFor(admin));
    ASSERT_TRUE(admin.result().has_value()) << admin.result().error();
    auto branches = t->get<NewBranchService>().getAndSetAllBranch();
    ASSERT_TRUE(waitFor(branches));
    ASSERT_TRUE(branches.result().has_value());
    const auto branchList = branches.result();
    for (const auto& b : *branchList) {
      if (b.id == "branch-central") t->get<NewBranchService>().setBranch(b);
    }
    ASSERT_TRUE(t->get<NewBranchService>().selectedBranch.get());
    auto registers = t->get<RegisterService>().getALlRegister();
    ASSERT_TRUE(waitFor(registers));
    ASSERT_TRUE(registers.result().has_value());
    const auto registerList = registers.result();
    for (const auto& r : *registerList) {
      if (r.id == "register-central-1") t->get<RegisterService>().saveRegister(r);
    }
    ASSERT_TRUE(t->get<RegisterService>().currentRegister.get());
  }

  bool staffSignIn(const std::string& password, const std::string& user) {
    auto f = t->get<RegisterService>().posUserSignIn(password, user);
    EXPECT_TRUE(waitFor(f));
    return f.result();
  }

  std::optional<std::string> unlock(const std::string& passcode) {
    auto f = t->get<RegisterService>().passcodeSignIn(passcode);
    EXPECT_TRUE(waitFor(f));
    return f.result();
  }

  std::string storeText() {
    t->store->flush();
    return t->store->dumpJson();
  }

  // The shift summaries the stand-in holds.
  std::vector<std::string> shiftsAtBackoffice() {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(server().folder().file("backoffice.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, "SELECT body FROM documents WHERE kind = 'shift'", -1, &stmt, nullptr);
      while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      }
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
  }

  std::unique_ptr<test::SignInTerminal> t;
};

TEST_F(SignInServicesTest, AccountTokenStaysInMemoryAndTheStoreCarriesTheEmptyText) {
  auto refused = t->get<AdminService>().signInWithEmailPassword("owner@kelvora-demo.test", "wrong");
  ASSERT_TRUE(waitFor(refused));
  ASSERT_FALSE(refused.result().has_value());
  EXPECT_FALSE(refused.result().error().empty());  // the back office's message, for the toast
  EXPECT_FALSE(t->get<AdminService>().admin.get());

  signInToRegister();
  const auto admin = t->get<AdminService>().admin.get();
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->id, "demo-client");
  EXPECT_FALSE(admin->jwt.empty());
  EXPECT_EQ(t->api->session().token, admin->jwt);
  EXPECT_EQ(t->api->session().branchId, "branch-central");
  t->store->flush();
  auto stored = parseJson(*t->store->read("CLIENT"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("jwt").as_string(), "");
  EXPECT_EQ(storeText().find(admin->jwt), std::string::npos);

  // A restart reads the account back with the empty token and calls on the account header alone.
  auto read = AdminModel::fromMap(stored->get_object());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->jwt, "");
}

TEST_F(SignInServicesTest, StaffSignInIsExactAndNoSecretIsKeptOrLoggedInTheClear) {
  signInToRegister();
  EXPECT_FALSE(staffSignIn("alice123", "Alice"));
  EXPECT_FALSE(staffSignIn("alice123", " alice"));
  EXPECT_FALSE(staffSignIn("alice123", "alice "));
  EXPECT_FALSE(staffSignIn("bob12345", "alice"));
  EXPECT_FALSE(t->get<RegisterService>().posUser.get());
  EXPECT_TRUE(staffSignIn("alice123", "alice"));
  EXPECT_EQ(t->get<RegisterService>().posUser.get()->billingUserName, "Alice Martin");
  EXPECT_TRUE(t->get<RegisterService>().locked.get());  // signing in does not unlock

  EXPECT_EQ(unlock("2222"), RegisterService::kPasscodeRefused);
  EXPECT_TRUE(t->get<RegisterService>().locked.get());
  EXPECT_EQ(unlock("1111"), std::nullopt);
  EXPECT_FALSE(t->get<RegisterService>().locked.get());

  auto staff = t->get<StaffService>().getAllStaff();
  ASSERT_TRUE(waitFor(staff));
  ASSERT_TRUE(staff.result().has_value());
  EXPECT_FALSE(staff.result()->empty());

  const std::string dump = storeText();
  std::string logText;
  for (const auto& l : t->log) logText += l;
  EXPECT_NE(logText.find("get_all_register_pos"), std::string::npos);
  for (const char* secret :
       {"alice123", "bob12345", "chen1234", "dana1234", "\"1111\"", "\"2222\"", "\"3333\"", "\"4444\""}) {
    EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
    EXPECT_EQ(logText.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(dump.find("$argon2id$"), std::string::npos);
}

TEST_F(SignInServicesTest, StoredRegisterComesBackByIdentifierWithoutHashingTwice) {
  signInToRegister();
  const auto reg = t->get<RegisterService>().currentRegister.get();
  const std::string firstHash = reg->billingUsers.front().passwordHash;
  t->store->flush();
  auto stored = parseJson(*t->store->read("REGISTER"));
  ASSERT_TRUE(stored);
  auto again = RegisterModel::fromMap(stored->get_object());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->billingUsers.front().passwordHash, firstHash);
  EXPECT_TRUE(again->billingUsers.front().checkPassword("alice123"));

  // No identifier and no current register selects nothing.
  t->get<RegisterService>().setRegister();
  auto none = t->get<RegisterService>().getRegisterById();
  ASSERT_TRUE(waitFor(none));
  EXPECT_FALSE(t->get<RegisterService>().currentRegister.get());
  auto byId = t->get<RegisterService>().getRegisterById(std::string("register-central-2"));
  ASSERT_TRUE(waitFor(byId));
  ASSERT_TRUE(t->get<RegisterService>().currentRegister.get());
  EXPECT_EQ(t->get<RegisterService>().currentRegister.get()->name, "Bar");
}

// The register refresh of a sync answers late when the back office is slow: a shift end that released the
// register meanwhile is not undone by it.
TEST_F(SignInServicesTest, ALateRegisterRefreshLeavesARegisterReleasedMeanwhile) {
  signInToRegister();
  auto& reg = t->get<RegisterService>();
  ASSERT_TRUE(server().setDelay(300));
  auto refresh = reg.getRegisterById();
  reg.setRegister();  // what ending the shift does
  ASSERT_TRUE(waitFor(refresh));
  EXPECT_FALSE(reg.currentRegister.get());
  ASSERT_TRUE(server().setDelay(0));
}

TEST_F(SignInServicesTest, EndingAShiftSendsTheSummaryAndReleasesRegisterAndStaff) {
  signInToRegister();
  ASSERT_TRUE(staffSignIn("alice123", "alice"));
  auto& shifts = t->get<ShiftService>();
  auto& reg = t->get<RegisterService>();
  ASSERT_TRUE(shifts.startShift(*reg.currentRegister.get(), *reg.posUser.get(), 150, "float counted "));
  const auto open = shifts.shift.get();
  ASSERT_TRUE(open);
  // An open shift is never replaced.
  EXPECT_FALSE(shifts.startShift(*reg.currentRegister.get(), *reg.posUser.get(), 1, " "));
  EXPECT_EQ(shifts.shift.get(), open);

  ShiftModel ended = *open;
  ended.closedUser = "Alice Martin";
  ended.actualClosingCash = 150;

  // An upload that fails before anything goes out (the stored orders cannot be read) ends the end at once,
  // and the caller hears it.
  shifts.setOrderUpload([] {
    ActionFailure failure;
    failure.message = "The paid orders cannot be uploaded";
    return QtFuture::makeReadyFuture(ActionResult(std::unexpected(failure)));
  });
  auto refusedAtOnce = shifts.endShift(ended, reg);
  ASSERT_TRUE(waitFor(refusedAtOnce));
  ASSERT_FALSE(refusedAtOnce.result().has_value());
  EXPECT_FALSE(shifts.ending());
  EXPECT_EQ(shifts.shift.get(), open);
  shifts.setOrderUpload([this] { return t->get<OrderService>().orderSyncOnline(); });

  // Unreachable or refused, the upload or the summary: the shift stays open, the staff member signed
  // in, and the failure says so in plain words.
  struct Case {
    const char* endpoint;
    const char* mode;
    ActionFailure::Kind kind;
  };
  for (const Case c : {Case{"update_shift_summary", "drop", ActionFailure::Kind::unreachable},
                       Case{"add_many_order_pos", "drop", ActionFailure::Kind::unreachable},
                       Case{"add_many_order_pos", "error", ActionFailure::Kind::refused},
                       Case{"update_shift_summary", "error", ActionFailure::Kind::refused}}) {
    SCOPED_TRACE(std::string(c.endpoint) + " " + c.mode);
    server().setFailure("*", "none");
    server().setFailure(c.endpoint, c.mode);
    auto failed = shifts.endShift(ended, reg);
    ASSERT_TRUE(waitFor(failed));
    ASSERT_FALSE(failed.result().has_value());
    EXPECT_EQ(failed.result().error().kind, c.kind);
    EXPECT_NE(failed.result().error().message.find("the shift stays open"), std::string::npos)
        << failed.result().error().message;
    EXPECT_EQ(shifts.shift.get(), open);
    EXPECT_TRUE(reg.posUser.get());
    EXPECT_TRUE(reg.currentRegister.get());
    EXPECT_TRUE(t->get<AdminService>().admin.get());
    EXPECT_TRUE(shiftsAtBackoffice().empty());
  }

  server().setFailure("*", "none");
  // A second end while the first is out (a page rebuilt after the lock) joins it: one summary is filed.
  ASSERT_TRUE(server().clearRequests());
  ASSERT_TRUE(server().setDelay(200));
  auto done = shifts.endShift(ended, reg);
  EXPECT_TRUE(shifts.ending());
  // The first caller hears the end too (its screen clears its busy state), not only the one that joined.
  QObject listener;
  int heard = 0;
  done.then(&listener, [&heard](const ActionResult&) { ++heard; });
  auto again = shifts.endShift(ended, reg);
  again.then(&listener, [&heard](const ActionResult&) { ++heard; });
  ASSERT_TRUE(waitFor(done));
  ASSERT_TRUE(waitFor(again));
  EXPECT_TRUE(test::waitUntil([&] { return heard == 2; }));
  ASSERT_TRUE(server().setDelay(0));
  EXPECT_TRUE(done.result().has_value());
  EXPECT_TRUE(again.result().has_value());
  EXPECT_FALSE(shifts.ending());
  const auto received = server().requests();
  EXPECT_EQ(std::ranges::count_if(received, [](const auto& r) { return r.endpoint == "update_shift_summary"; }), 1);
  EXPECT_FALSE(shifts.shift.get());
  EXPECT_FALSE(reg.posUser.get());
  EXPECT_FALSE(reg.currentRegister.get());
  t->store->flush();
  EXPECT_EQ(*t->store->read("SHIFT"), "null");
  const auto held = shiftsAtBackoffice();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_NE(held.front().find(open->localId), std::string::npos);
  EXPECT_NE(held.front().find("\"shift_open_notes\":\"float counted \""), std::string::npos);
}

// The stand-in requiring the sign-in token, and a terminal restarted after its sign-in (the token is
// held in memory only): the back office refuses every call with HTTP 401.
TEST(RefusedSignIn, AnUploadRefusedWith401AsksForTheAccountAndKeepsTheShiftAndEveryOrder) {
  test::BackofficeProcess server;
  auto started = server.start({QStringLiteral("--require-token"), QStringLiteral("yes")});
  ASSERT_TRUE(started) << started.error();
  test::SignInTerminal t(server.apiUrl());
  t.registry.runReadySteps();
  auto& admin = t.get<AdminService>();
  auto signIn = [&] {
    auto f = admin.signInWithPhonePassword("Bistro#2024", "5550100100");
    EXPECT_TRUE(waitFor(f));
    EXPECT_TRUE(f.result().has_value());
  };
  signIn();
  t.get<NewBranchService>().setBranch(fixtures::makeBranch("branch-central"));
  auto& reg = t.get<RegisterService>();
  reg.saveRegister(
      fixtures::makeRegister("register-central-1", json::array{fixtures::staffMap("alice", "alice123", "1111")}));
  test::seed(reg.posUser).set(std::make_shared<const StaffModel>(reg.currentRegister.get()->billingUsers[0]));
  auto& shifts = t.get<ShiftService>();
  ASSERT_TRUE(shifts.startShift(*reg.currentRegister.get(), *reg.posUser.get(), 50, " "));
  auto& orders = t.get<OrderService>();
  const auto paid = orders.addOrder(
      PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, t.clock.now()).copyWith({.isPaid = true}));

  // As after a restart: the account as stored, without its token.
  AdminModel stored = *admin.admin.get();
  stored.jwt.clear();
  test::seed(admin.admin).set(std::make_shared<const AdminModel>(stored));
  const auto open = shifts.shift.get();
  auto failed = shifts.endShift(ShiftModel(*open), reg);
  ASSERT_TRUE(waitFor(failed));
  ASSERT_FALSE(failed.result().has_value());
  const ActionFailure failure = failed.result().error();
  EXPECT_EQ(failure.kind, ActionFailure::Kind::signInExpired);
  EXPECT_NE(failure.message.find("Sign-in token missing"), std::string::npos) << failure.message;  // its own words
  EXPECT_NE(failure.message.find("the shift stays open"), std::string::npos) << failure.message;
  // The account is asked for again; everything else stays, stored.
  EXPECT_FALSE(admin.admin.get());
  EXPECT_EQ(shifts.shift.get(), open);
  EXPECT_TRUE(reg.posUser.get());
  EXPECT_TRUE(t.get<NewBranchService>().selectedBranch.get());
  ASSERT_EQ(orders.storedOrderCount(), 1u);
  t.store->flush();
  EXPECT_NE(t.store->read("ORDER_LIST").value_or("").find(paid.localId), std::string::npos);
  EXPECT_NE(t.store->read("SHIFT").value_or(""), "null");

  // Signed in again, the same end goes through and the order reaches the back office.
  signIn();
  auto done = shifts.endShift(ShiftModel(*open), reg);
  ASSERT_TRUE(waitFor(done));
  EXPECT_TRUE(done.result().has_value());
  EXPECT_FALSE(shifts.shift.get());
  auto fetched = orders.getAllDbOrder();
  ASSERT_TRUE(waitFor(fetched));
  ASSERT_TRUE(fetched.result().has_value());
  ASSERT_EQ(fetched.result()->size(), 1u);
  EXPECT_EQ(fetched.result()->front().localId, paid.localId);
}

TEST_F(SignInServicesTest, SettingsAndBranchRefreshKeepTheSelectedBranchFresh) {
  signInToRegister();
  const auto before = t->get<NewBranchService>().selectedBranch.get();
  auto again = t->get<NewBranchService>().getAndSetAllBranch();
  ASSERT_TRUE(waitFor(again));
  EXPECT_NE(t->get<NewBranchService>().selectedBranch.get(), before);  // replaced by the fetched record
  EXPECT_EQ(t->get<NewBranchService>().selectedBranch.get()->id, "branch-central");
  auto settings = t->get<SettingsService>().getAndSetAllSettings();
  // A second fetch while the first is out (Print Bill during the start-up fetch) joins it, and both
  // callers hear the answer.
  QObject listener;
  int heard = 0;
  settings.then(&listener, [&heard](const std::optional<json::object>&) { ++heard; });
  auto joined = t->get<SettingsService>().getAndSetAllSettings();
  joined.then(&listener, [&heard](const std::optional<json::object>& got) { heard += got ? 1 : 0; });
  ASSERT_TRUE(waitFor(settings));
  ASSERT_TRUE(settings.result().has_value());
  EXPECT_TRUE(settings.result()->contains("iconLogoCaption"));
  EXPECT_TRUE(test::waitUntil([&] { return heard == 2; }));
}

}  // namespace
}  // namespace kelvora
