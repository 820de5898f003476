// What a terminal asks the back office for when it starts, counted by the real stand-in.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "common/harness.h"
#include "core/shift/shift_totals.h"
#include "services/admin_service.h"
#include "services/category_service.h"
#include "services/new_branch_service.h"
#include "services/product_service.h"

namespace kelvora {
namespace {

// One run of the terminal's services on the record store of `dir`.
struct TerminalRun : test::TestTerminal {
  TerminalRun(const test::TempDir& dir, const std::string& apiUrl)
      : TestTerminal(test::TerminalOptions{.folder = dir.path(), .apiUrl = apiUrl, .instantRegisterWait = true}) {}

  template <class F>
  auto await(F future) {
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
  }
};

// Only reads what the stand-in holds (its request log is cleared after each test): one serves the suite.
class StartUpRequestsTest : public test::SharedBackofficeTest {
 protected:
  // Signs the demo account in and selects Central and Counter 1, as the sign-in screens do.
  void signInOnce(const test::TempDir& dir) {
    TerminalRun first(dir, server().apiUrl());
    first.registry.runReadySteps();
    auto admin =
        first.await(first.get<AdminService>().signInWithEmailPassword("owner@kelvora-demo.test", "Bistro#2024"));
    ASSERT_TRUE(admin.has_value());
    auto branches = first.await(first.get<NewBranchService>().getAndSetAllBranch());
    ASSERT_TRUE(branches.has_value());
    for (const auto& b : *branches) {
      if (b.id == "branch-central") first.get<NewBranchService>().setBranch(b);
    }
    auto registers = first.await(first.get<RegisterService>().getALlRegister());
    ASSERT_TRUE(registers.has_value());
    for (const auto& r : *registers) {
      if (r.id == "register-central-1") first.get<RegisterService>().saveRegister(r);
    }
    ASSERT_TRUE(first.get<RegisterService>().currentRegister.get());
  }

  std::map<std::string, int> countByEndpoint() {
    std::map<std::string, int> counts;
    for (const auto& r : server().requests()) {
      ++counts[r.endpoint];
      EXPECT_FALSE(r.clientUserId.empty()) << r.endpoint << " went out without the account";
      EXPECT_FALSE(r.branchId.empty()) << r.endpoint << " went out without the branch";
    }
    return counts;
  }
};

TEST_F(StartUpRequestsTest, ASignedInTerminalAsksForTheRegisterAndTheCatalogueOnceWithItsIdentity) {
  test::TempDir dir;
  signInOnce(dir);
  ASSERT_TRUE(server().clearRequests());

  TerminalRun run(dir, server().apiUrl());
  auto& reg = run.get<RegisterService>();
  auto& products = run.get<ProductService>();
  auto& categories = run.get<CategoryService>();
  run.registry.runReadySteps();
  // The stored register is selected at once: the steps never pass through register selection.
  const auto restored = reg.currentRegister.get();
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->id, "register-central-1");

  // Then refreshed from the back office, with the catalogue.
  ASSERT_TRUE(test::waitUntil([&] {
    return reg.currentRegister.get() != restored && products.productList.size() > 0 &&
           categories.categoryList.size() > 0;
  }));
  EXPECT_EQ(reg.currentRegister.get()->id, "register-central-1");
  const auto counts = countByEndpoint();
  EXPECT_EQ(counts, (std::map<std::string, int>{
                        {"get_all_register_pos", 1}, {"get_all_item", 1}, {"populate_all_category", 1}}));
}

TEST_F(StartUpRequestsTest, ATerminalNotSignedInAsksForNothingAtStart) {
  test::TempDir dir;
  ASSERT_TRUE(server().clearRequests());
  TerminalRun run(dir, server().apiUrl());
  run.registry.runReadySteps();
  // A request started now reaches the stand-in after anything the ready steps started.
  QCoreApplication::processEvents();
  auto probe = run.await(run.api->request("get_all_service_tax", RequestType::get));
  ASSERT_TRUE(probe.has_value());
  const auto all = server().requests();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].endpoint, "get_all_service_tax");
}

TEST_F(StartUpRequestsTest, ARegisterGoneFromTheBackOfficeIsSelectedAnewUnlessItsShiftIsOpen) {
  for (const bool shiftOpen : {false, true}) {
    SCOPED_TRACE(shiftOpen ? "with its shift open" : "no shift open");
    test::TempDir dir;
    signInOnce(dir);
    {
      // The stored register's identifier no longer names a register of the branch.
      auto store = std::move(*RecordStore::open(dir.path() / "records.db"));
      auto text = parseJson(*store->read("REGISTER"));
      ASSERT_TRUE(text && text->is_object());
      text->as_object()["_id"] = "register-removed";
      store->write("REGISTER", toJsonText(*text));
      if (shiftOpen) {
        const auto shift = startedShift("register-removed", "Counter 1", "Alice", 100, "", TimePoint{});
        store->write("SHIFT", toJsonText(shift.toMap()));
      }
      store->flush();
    }
    ASSERT_TRUE(server().clearRequests());
    TerminalRun run(dir, server().apiUrl());
    auto& reg = run.get<RegisterService>();
    run.registry.runReadySteps();
    ASSERT_TRUE(reg.currentRegister.get());
    if (!shiftOpen) {
      ASSERT_TRUE(test::waitUntil([&] { return !reg.currentRegister.get(); }));
      continue;
    }
    // Its open shift's summary names it: it stays until that shift ends.
    ASSERT_TRUE(test::waitUntil([&] { return countByEndpoint().contains("get_all_register_pos"); }));
    ASSERT_TRUE(test::waitUntil([&] { return !reg.restoring.get(); }));
    ASSERT_TRUE(reg.currentRegister.get());
    EXPECT_EQ(reg.currentRegister.get()->id, "register-removed");
  }
}

}  // namespace
}  // namespace kelvora
