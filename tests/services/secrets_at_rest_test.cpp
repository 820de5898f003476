// A day's work with the demo restaurant, then a look at everything it left behind: the record store's
// files byte for byte, the console log (the REST client's blocks and every other log line) and the
// stand-in back office's request log. No staff password or passcode, no account password and no
// sign-in token may be found in the clear in any of them.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <fstream>
#include <mutex>

#include "common/harness.h"
#include "core/auth/secret_pepper.h"
#include "core/order/add_item_to_billing.h"
#include "core/order/payment_rules.h"
#include "core/order_fixtures.h"
#include "services/admin_service.h"
#include "services/generate_and_print_kot.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/register_service.h"
#include "services/serial_number_service.h"
#include "services/shift_service.h"
#include "services/sign_in_terminal.h"

namespace kelvora {
namespace {

using test::waitFor;

// Every line logged through Qt while the test runs (the store's, the sync's, the printing's ...).
std::mutex gConsoleMutex;
std::string gConsole;
QtMessageHandler gPrevious = nullptr;
void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  {
    std::lock_guard lock(gConsoleMutex);
    gConsole += message.toStdString() + "\n";
  }
  if (gPrevious) gPrevious(type, context, message);
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SecretsAtRest : public test::BackofficeTest {
 protected:
  void SetUp() override {
    test::BackofficeTest::SetUp();
    SecretPepper key{};
    key.fill(7);
    setSecretPepper(key);  // as the terminal runs: with its secret key
    gPrevious = qInstallMessageHandler(keepLine);
  }
  void TearDown() override {
    qInstallMessageHandler(gPrevious);
    setSecretPepper(std::nullopt);
    test::BackofficeTest::TearDown();
  }
};

TEST_F(SecretsAtRest, NoSecretIsLeftInTheStoreFilesTheConsoleOrTheBackOfficeLog) {
  server().clearRequests();
  std::string token;
  {
    test::SignInTerminal t(server().apiUrl());
    t.registry.runReadySteps();
    auto admin = t.get<AdminService>().signInWithEmailPassword("owner@kelvora-demo.test", "Bistro#2024");
    ASSERT_TRUE(waitFor(admin));
    ASSERT_TRUE(admin.result().has_value()) << admin.result().error();
    token = t.api->session().token;
    ASSERT_GE(token.size(), 16u);
    auto branches = t.get<NewBranchService>().getAndSetAllBranch();
    ASSERT_TRUE(waitFor(branches));
    const auto branchList = branches.result();
    ASSERT_TRUE(branchList.has_value());
    for (const auto& b : *branchList) {
      if (b.id == "branch-central") t.get<NewBranchService>().setBranch(b);
    }
    auto& reg = t.get<RegisterService>();
    auto registers = reg.getALlRegister();
    ASSERT_TRUE(waitFor(registers));
    const auto registerList = registers.result();
    ASSERT_TRUE(registerList.has_value());
    for (const auto& r : *registerList) {
      if (r.id == "register-central-1") reg.saveRegister(r);
    }
    ASSERT_TRUE(reg.currentRegister.get());
    // A wrong try first: refused attempts are logged too.
    auto wrong = reg.posUserSignIn("bob12345", "alice");
    ASSERT_TRUE(waitFor(wrong));
    EXPECT_FALSE(wrong.result());
    auto signedIn = reg.posUserSignIn("alice123", "alice");
    ASSERT_TRUE(waitFor(signedIn));
    ASSERT_TRUE(signedIn.result());
    auto unlocked = reg.passcodeSignIn("1111");
    ASSERT_TRUE(waitFor(unlocked));
    ASSERT_EQ(unlocked.result(), std::nullopt);

    auto& shifts = t.get<ShiftService>();
    ASSERT_TRUE(shifts.startShift(*reg.currentRegister.get(), *reg.posUser.get(), 100, ""));
    auto& orders = t.get<OrderService>();
    auto& serials = t.get<SerialNumberService>();
    orders.setKotPrinter([](const KotModel&, const PosOrderModel&) {});
    const ProductModel pizza = fixtures::readProduct(fixtures::kPizzaProduct);
    for (int i = 0; i < 3; ++i) {
      auto order = orders.addOrder(
          PosOrderModel::createWithWholeTable(serials.generateBillNo(), OrderType::TAKE_OUT, t.clock.now()));
      auto withLine = addLineToSelectedGuest(order, pizza, 2, pizza.variants.front(), {});
      ASSERT_TRUE(withLine);
      orders.updateOrder(*withLine);
      ASSERT_TRUE(waitFor(generateAndPrintKot(orders, serials, *withLine, {})));
      orders.updateOrder(completeSelectedGuest(*orders.populate(order.localId)));
    }
    ShiftModel ended = *shifts.shift.get();
    ended.closedUser = "Alice Martin";
    ended.actualClosingCash = 100;
    auto end = shifts.endShift(ended, reg);
    ASSERT_TRUE(waitFor(end));
    ASSERT_TRUE(end.result().has_value()) << end.result().error().message;

    ASSERT_TRUE(t.store->flush());
    std::string restLog;
    for (const auto& block : t.log) restLog += block;
    std::lock_guard lock(gConsoleMutex);
    gConsole += restLog;
    // The store's files as they are on disk while the terminal runs (the WAL holds the latest writes).
    const auto file = t.storeFile();
    std::string onDisk;
    for (const char* suffix : {"", "-wal", "-shm"}) onDisk += fileBytes(file.string() + suffix);
    ASSERT_GT(onDisk.size(), 4096u);
    EXPECT_NE(onDisk.find("$kelvora-pepper-1$argon2id$"), std::string::npos);  // the staff are there, hashed

    auto requests = server().get("/control/requests");
    ASSERT_TRUE(requests) << requests.error();
    const std::string requestLog = toJsonText(*requests);
    EXPECT_NE(requestLog.find("add_many_order_pos"), std::string::npos);
    EXPECT_NE(requestLog.find("update_shift_summary"), std::string::npos);
    EXPECT_NE(gConsole.find("get_all_register_pos"), std::string::npos);  // the logged blocks are in it

    const std::string secrets[] = {"Bistro#2024", "alice123", "bob12345", "chen1234", "dana1234",
                                   "\"1111\"",    "\"2222\"", "\"3333\"", "\"4444\"", token};
    for (const auto& secret : secrets) {
      EXPECT_EQ(onDisk.find(secret), std::string::npos) << "in the store's files: " << secret;
      EXPECT_EQ(gConsole.find(secret), std::string::npos) << "in the console log: " << secret;
      EXPECT_EQ(requestLog.find(secret), std::string::npos) << "in the back office's request log: " << secret;
    }
  }
}

}  // namespace
}  // namespace kelvora
