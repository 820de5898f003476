/*
 * Exercises the printer, ticket-group, product-map and product services against a folder-backed
 * store that a new Terminal reopens to simulate a restart. Each test builds its services in a
 * fresh temporary folder, changes printers, groups or product-to-group entries through the
 * services, then checks the routing and setup functions that read them together. The routing
 * functions take the map and group services, and the product service when listing, so a product's
 * group is resolved against the current group list on every call. The restart tests rely on the
 * first Terminal being destroyed before a second one opens the same folder.
 */
#include <gtest/gtest.h>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "common/temp_dir.h"
#include "core/clock.h"
#include "core/order_fixtures.h"
#include "core/print/kot_layout.h"
#include "services/printer_service.h"
#include "services/product_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/ticket_routing.h"

namespace kelvora {
namespace {

// The services on a store that survives a restart of the terminal.
struct Terminal : test::TestTerminal {
  // `storedGroups`, when given, is the ticket-group list's stored text before the services start.
  explicit Terminal(const std::filesystem::path& folder, std::optional<std::string> storedGroups = std::nullopt)
      : TestTerminal(test::TerminalOptions{.folder = folder, .services = false}) {
    // The stored text is written before the services are added, so their ready steps load it as if
    // a previous run had left it there.
    if (storedGroups) store->write("TICKET_GROUP_LIST", *storedGroups);
    addServices();
    // The ready steps run only after every service is registered; a service reading another one at
    // start-up needs both present.
    registry.runReadySteps();
  }
  PrinterService& printers() { return registry.get<PrinterService>(); }
  TicketGroupService& groups() { return registry.get<TicketGroupService>(); }
  TicketProductService& map() { return registry.get<TicketProductService>(); }
  ProductService& products() { return registry.get<ProductService>(); }
};

// Every printer is 58 mm and networked, so tests differ only by address; create gives the record
// its own id, which the restart test keeps for comparison.
PrinterModel printer(std::string address) {
  return PrinterModel::create(std::move(address), PrinterPaperSize::mm58, PrinterConnectionType::network,
                              std::chrono::system_clock::now());
}

ProductModel product(std::string id) {
  // Each product is a copy of the pizza fixture with only the id replaced, so listings can be
  // compared by id alone.
  auto p = fixtures::readProduct(fixtures::kPizzaProduct);
  p.id = std::move(id);
  return p;
}

std::vector<std::string> ids(const std::vector<ProductModel>& products) {
  std::vector<std::string> out;
  // Order is kept, so comparisons also check the order the service returned.
  for (const auto& p : products) out.push_back(p.id);
  return out;
}

TEST(PrinterServices, FirstStartHasOnlyTheDefaultGroupAndIsNotSetUp) {
  test::TempDir dir;
  Terminal t(dir.path());
  ASSERT_EQ(t.groups().ticketGroups.size(), 1u);
  const auto& main = t.groups().ticketGroups[0];
  EXPECT_EQ(main.name, "Main Kitchen");
  EXPECT_TRUE(main.isDefault);
  EXPECT_EQ(main.color, 0xFF3F51B5u);
  EXPECT_TRUE(t.printers().printers.empty());
  // With no printers and a default group lacking a printer, setup is incomplete.
  EXPECT_FALSE(t.printers().isAllPrinterSetup(t.groups()));
}

TEST(PrinterServices, AllPrintersSetUpNeedsABillingPrinterAndEveryGroupsPrinter) {
  test::TempDir dir;
  Terminal t(dir.path());
  auto bar = t.groups().addTicketGroup(0xFF00FF00, "Bar");
  t.groups().updateTicketGroup(t.groups().getDefaultTicket().copyWith(printer("10.0.0.2")));
  t.groups().updateTicketGroup(bar.copyWith(printer("10.0.0.3")));
  // Both groups have printers here, so only the missing billing printer in the printer list makes
  // this false.
  EXPECT_FALSE(isAllPrinterSetup(t.printers(), t.groups())) << "no billing printer";
  t.printers().addPrinter(printer("10.0.0.1"));
  EXPECT_TRUE(isAllPrinterSetup(t.printers(), t.groups()));
  // Clearing one group's printer is enough to make setup incomplete again.
  t.groups().updateTicketGroup(bar.copyWith(std::nullopt));
  EXPECT_FALSE(isAllPrinterSetup(t.printers(), t.groups())) << "a group without printer";
}

TEST(PrinterServices, DefaultGroupIsNeverRemovedAndOthersAre) {
  test::TempDir dir;
  Terminal t(dir.path());
  const auto main = t.groups().getDefaultTicket();
  const auto bar = t.groups().addTicketGroup(0xFF00FF00, "Bar");
  // Removing the default group and an unknown id both leave the list unchanged, hence the count of
  // two.
  t.groups().remove(main.id);
  t.groups().remove("unknown");
  EXPECT_EQ(t.groups().ticketGroups.size(), 2u);
  t.groups().remove(bar.id);
  EXPECT_EQ(t.groups().ticketGroups.size(), 1u);
  // populate yields an empty result for an id that was removed.
  EXPECT_FALSE(t.groups().populate(bar.id));
  // Removing an unknown printer is a no-op rather than an error.
  t.printers().removePrinter("unknown");
  EXPECT_TRUE(t.printers().printers.empty());
}

TEST(PrinterServices, RoutingFallsBackToTheDefaultGroupButMembershipDoesNot) {
  test::TempDir dir;
  Terminal t(dir.path());
  test::seed(t.products().productList).assign({product("p1"), product("p2"), product("p3"), product("p4")});
  const auto main = t.groups().getDefaultTicket();
  const auto grill = t.groups().addTicketGroup(0xFFFF0000, "Grill");
  const auto bar = t.groups().addTicketGroup(0xFF00FF00, "Bar");
  t.map().addEntry("p3", grill.id);
  t.map().addEntry("p2", bar.id);
  t.map().addEntry("p1", grill.id);
  // An entry may name a product that the product list does not hold.
  t.map().addEntry("gone", grill.id);
  t.groups().remove(bar.id);  // p2 now names a removed group

  const struct {
    const char* product;
    std::string group;
  } routes[] = {{"p1", grill.id}, {"p3", grill.id}, {"p2", main.id}, {"p4", main.id}, {"unknown", main.id}};
  for (const auto& r : routes) {
    EXPECT_EQ(getTicketGroupByProduct(r.product, t.map(), t.groups()).id, r.group) << r.product;
  }
  // The raw lookup does not fall back: an entry naming a removed group yields nothing.
  EXPECT_FALSE(t.map().ticketGroupByProductId("p2", t.groups()));
  EXPECT_EQ(ids(getProductsByTicket(grill.id, t.map(), t.groups(), t.products())),
            (std::vector<std::string>{"p3", "p1"}));  // entry order; unknown products skipped
  // p2 routes to the default group but is not listed under it; only products with no entry at all
  // are listed there.
  EXPECT_EQ(ids(getProductsByTicket(main.id, t.map(), t.groups(), t.products())), std::vector<std::string>{"p4"});
  t.map().deleteEntry("p3");
  // Deleting the entry sends p3 back to the default group.
  EXPECT_EQ(getTicketGroupByProduct("p3", t.map(), t.groups()).id, main.id);
}

TEST(PrinterServices, RecordsSurviveARestartUnderTheirKeys) {
  test::TempDir dir;
  std::string groupId, printerId;
  {
    Terminal t(dir.path());
    auto p = printer("10.0.0.9:9101");
    printerId = p.id;
    t.printers().addPrinter(p);
    // copyWith keeps the id, so the update replaces the stored record rather than adding one.
    t.printers().updatePrinter(p.copyWith("10.0.0.10", PrinterPaperSize::mm80));
    auto g = t.groups().addTicketGroup(0x803F51B5, "Pastry");  // half transparent
    groupId = g.id;
    t.groups().updateTicketGroup(g.copyWith(printer("10.0.0.11")));
    t.map().addEntry("p1", groupId);
  }
  // The first Terminal left scope above, so this one reads only what was stored.
  Terminal t(dir.path());
  ASSERT_EQ(t.printers().printers.size(), 1u);
  EXPECT_EQ(t.printers().printers[0].id, printerId);
  EXPECT_EQ(t.printers().printers[0].address, "10.0.0.10");
  EXPECT_EQ(t.printers().printers[0].paperSize, PrinterPaperSize::mm80);
  ASSERT_EQ(t.groups().ticketGroups.size(), 2u);  // the default group was stored with the first change
  const auto pastry = t.groups().populate(groupId);
  ASSERT_TRUE(pastry);
  EXPECT_EQ(pastry->color, 0xFF3F51B5u);
  ASSERT_TRUE(pastry->printer);
  EXPECT_EQ(pastry->printer->address, "10.0.0.11");
  // The printer given to Pastry does not leak onto the default group.
  EXPECT_FALSE(t.groups().getDefaultTicket().printer);
  // A missing key compares as an empty string instead of being dereferenced.
  EXPECT_EQ(t.map().ticketProductMap.find("p1") ? *t.map().ticketProductMap.find("p1") : "", groupId);
}

// Whatever the stored group list holds, one default group is there, the same on every call and
// after a restart, so that kitchen lines of unassigned products land on a ticket.
TEST(PrinterServices, AMissingDefaultGroupIsRestoredOnceAndStored) {
  const std::string bar =
      R"({"id":"g-bar","name":"Bar","isDefault":false,"productIds":[],"createdAt":"2026-12-01T10:00:00.000",)"
      R"("printerIp":null,"color":"00FF00"})";
  const struct {
    const char* name;
    std::optional<std::string> stored;
    std::vector<std::string> otherGroups;
  } cases[] = {
      {"first start", std::nullopt, {}},
      {"empty list", "[]", {}},
      {"no default group", "[" + bar + "]", {"g-bar"}},
      {"unreadable list", "[{\"id\": 1", {}},
  };
  // Each case gets its own folder so no stored list leaks between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::string defaultId;
    {
      Terminal t(dir.path(), c.stored);
      const auto first = t.groups().getDefaultTicket();
      defaultId = first.id;
      EXPECT_EQ(first.name, "Main Kitchen");
      EXPECT_TRUE(first.isDefault);
      EXPECT_EQ(t.groups().getDefaultTicket().id, defaultId) << "a new group on every call";
      std::vector<std::string> ids;
      for (const auto& g : t.groups().ticketGroups) ids.push_back(g.id);
      std::vector<std::string> expected{defaultId};
      expected.insert(expected.end(), c.otherGroups.begin(), c.otherGroups.end());
      // The default group comes first, followed by any readable stored groups in their stored
      // order.
      EXPECT_EQ(ids, expected);
      // No printers exist, so setup is incomplete in every case.
      EXPECT_FALSE(t.printers().isAllPrinterSetup(t.groups()));

      // An unassigned product's kitchen line is printed under the default group.
      auto order = PosOrderModel::create("S1", {}, std::nullopt, OrderType::TAKE_OUT, t.clock.now());
      // "p-new" has no map entry, so routing must fall back to the default group.
      const auto line = ProductQty::create("p-new", "v", "Soup", "Bowl", 10, 10, 1, false, 0, CourseType::MAIN_COURSE);
      const auto kot = KotModel::create("KOT 1", {line}, {}, t.clock.now());
      KotTicketInfo info;
      // The layout asks for each line's group through this callback, which uses the same fallback
      // routing as the services.
      info.groupOf = [&](std::string_view id) {
        const auto g = getTicketGroupByProduct(std::string(id), t.map(), t.groups());
        return KotGroupRef{g.id, g.name};
      };
      const auto text = documentText(kotKot(kot, order, info));
      EXPECT_NE(text.find("1 X Soup - Bowl"), std::string::npos) << text;
      // The group name is printed in capitals as the section header.
      EXPECT_NE(text.find("MAIN KITCHEN - "), std::string::npos) << text;
    }
    // An unreadable value was kept aside; the restored group was written in its place.
    Terminal again(dir.path());
    EXPECT_EQ(again.groups().getDefaultTicket().id, defaultId) << "stored, so the same after a restart";
    // In the unreadable case no other groups survive, so only the restored default remains.
    EXPECT_EQ(again.groups().ticketGroups.size(), 1 + c.otherGroups.size());
  }
}

TEST(PrinterServices, NoTicketGroupAtAllIsNotASetUpPrinter) {
  test::TempDir dir;
  Terminal t(dir.path());
  t.printers().addPrinter(printer("10.0.0.1"));
  t.groups().updateTicketGroup(t.groups().getDefaultTicket().copyWith(printer("10.0.0.2")));
  EXPECT_TRUE(isAllPrinterSetup(t.printers(), t.groups()));
  // Clearing the list directly bypasses the service's default-group restoration.
  test::seed(t.groups().ticketGroups).clear();
  // An empty group list counts as not set up, even though the billing printer exists.
  EXPECT_FALSE(isAllPrinterSetup(t.printers(), t.groups()));
}

}  // namespace
}  // namespace kelvora
