// The staff page fetches the staff list when it is shown, with the signed-in identity, against the
// real stand-in back office.
#include <QApplication>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "services/admin_service.h"
#include "services/new_branch_service.h"
#include "services/staff_service.h"
#include "ui/common/custom_button.h"
#include "ui/screens/auth/staff_selection_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
namespace {

using test::waitUntil;

class StaffSelectionFetchTest : public test::SharedBackofficeTest {};

TEST_F(StaffSelectionFetchTest, TheListIsFetchedEachTimeThePageShowsWithTheSignedInIdentity) {
  test::TestTerminal t(test::TerminalOptions{.apiUrl = server().apiUrl(), .instantRegisterWait = true});
  auto& registry = t.registry;
  auto& store = t.store;
  registry.runReadySteps();
  Navigator navigator(registry, getPages());
  ASSERT_TRUE(server().clearRequests());

  auto staffCalls = [&] {
    std::vector<test::BackofficeProcess::Received> out;
    for (auto& r : server().requests()) {
      if (r.endpoint == "get_all_billing_user") out.push_back(r);
    }
    return out;
  };

  // Built behind the sign-in gate before the account and branch are known: nothing is asked yet.
  auto screen = std::make_unique<StaffSelectionScreen>(navigator.context());
  test::seed(registry.get<AdminService>().admin)
      .set(std::make_shared<const AdminModel>(fixtures::makeAdmin("demo-client")));
  registry.get<NewBranchService>().setBranch(fixtures::makeBranch("branch-central"));

  screen->show();
  EXPECT_EQ(screen->status(), "Loading staff…");
  ASSERT_TRUE(waitUntil([&] { return screen->names().size() == 4; })) << screen->status().toStdString();
  EXPECT_TRUE(screen->names().contains("Alice Martin"));
  EXPECT_EQ(screen->status(), "");
  auto calls = staffCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].clientUserId, "demo-client");
  EXPECT_EQ(calls[0].branchId, "branch-central");

  // Shown again later: fetched again.
  screen->hide();
  screen->show();
  ASSERT_TRUE(waitUntil([&] { return staffCalls().size() == 2; }));

  // A failed fetch keeps the list and says so.
  ASSERT_TRUE(waitUntil([&] { return screen->status().isEmpty(); }));
  ASSERT_TRUE(server().setFailure("get_all_billing_user", "drop"));
  screen->hide();
  screen->show();
  ASSERT_TRUE(waitUntil([&] { return screen->status().contains("could not be loaded"); }));
  EXPECT_EQ(screen->names().size(), 4);
  // TRY AGAIN fetches again without leaving the page.
  ASSERT_TRUE(screen->retryButton()->isVisible());
  ASSERT_TRUE(server().setFailure("get_all_billing_user", "none"));
  const auto callsBefore = staffCalls().size();
  screen->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return staffCalls().size() > callsBefore && screen->status().isEmpty(); }));
  EXPECT_FALSE(screen->retryButton()->isVisible());

  screen.reset();
  store->flush();
}

}  // namespace
}  // namespace kelvora
