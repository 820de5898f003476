#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "core/clock.h"
#include "core/order_fixtures.h"
#include "net/api_manager.h"
#include "services/all_services.h"
#include "services/printer_service.h"
#include "services/product_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/ticket_routing.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

// The services on a store that survives a restart of the terminal.
struct Terminal {
  std::filesystem::path file;
  ManualClock clock;
  std::unique_ptr<RecordStore> store;
  ApiManager api{"http://127.0.0.1:1/api"};
  ServiceRegistry registry;

  explicit Terminal(const std::filesystem::path& f) : file(f), store(std::move(*RecordStore::open(f))) {
    addAllServices(registry, {*store, clock, api});
    registry.runReadySteps();
  }
  ~Terminal() { store->flush(); }
  PrinterService& printers() { return registry.get<PrinterService>(); }
  TicketGroupService& groups() { return registry.get<TicketGroupService>(); }
  TicketProductService& map() { return registry.get<TicketProductService>(); }
  ProductService& products() { return registry.get<ProductService>(); }
};

PrinterModel printer(std::string address) {
  return PrinterModel::create(std::move(address), PrinterPaperSize::mm58, PrinterConnectionType::network,
                              std::chrono::system_clock::now());
}

ProductModel product(std::string id) {
  auto p = fixtures::readProduct(fixtures::kPizzaProduct);
  p.id = std::move(id);
  return p;
}

std::vector<std::string> ids(const std::vector<ProductModel>& products) {
  std::vector<std::string> out;
  for (const auto& p : products) out.push_back(p.id);
  return out;
}

TEST(PrinterServices, FirstStartHasOnlyTheDefaultGroupAndIsNotSetUp) {
  test::TempDir dir;
  Terminal t(dir.path() / "records.db");
  ASSERT_EQ(t.groups().ticketGroups.size(), 1u);
  const auto& main = t.groups().ticketGroups[0];
  EXPECT_EQ(main.name, "Main Kitchen");
  EXPECT_TRUE(main.isDefault);
  EXPECT_EQ(main.color, 0xFF3F51B5u);
  EXPECT_TRUE(t.printers().printers.empty());
  EXPECT_FALSE(t.printers().isAllPrinterSetup(t.groups()));
}

TEST(PrinterServices, AllPrintersSetUpNeedsABillingPrinterAndEveryGroupsPrinter) {
  test::TempDir dir;
  Terminal t(dir.path() / "records.db");
  auto bar = t.groups().addTicketGroup(0xFF00FF00, "Bar");
  t.groups().updateTicketGroup(t.groups().getDefaultTicket().copyWith(printer("10.0.0.2")));
  t.groups().updateTicketGroup(bar.copyWith(printer("10.0.0.3")));
  EXPECT_FALSE(isAllPrinterSetup(t.printers(), t.groups())) << "no billing printer";
  t.printers().addPrinter(printer("10.0.0.1"));
  EXPECT_TRUE(isAllPrinterSetup(t.printers(), t.groups()));
  t.groups().updateTicketGroup(bar.copyWith(std::nullopt));
  EXPECT_FALSE(isAllPrinterSetup(t.printers(), t.groups())) << "a group without printer";
}

TEST(PrinterServices, DefaultGroupIsNeverRemovedAndOthersAre) {
  test::TempDir dir;
  Terminal t(dir.path() / "records.db");
  const auto main = t.groups().getDefaultTicket();
  const auto bar = t.groups().addTicketGroup(0xFF00FF00, "Bar");
  t.groups().remove(main.id);
  t.groups().remove("unknown");
  EXPECT_EQ(t.groups().ticketGroups.size(), 2u);
  t.groups().remove(bar.id);
  EXPECT_EQ(t.groups().ticketGroups.size(), 1u);
  EXPECT_FALSE(t.groups().populate(bar.id));
  t.printers().removePrinter("unknown");
  EXPECT_TRUE(t.printers().printers.empty());
}

TEST(PrinterServices, RoutingFallsBackToTheDefaultGroupButMembershipDoesNot) {
  test::TempDir dir;
  Terminal t(dir.path() / "records.db");
  t.products().productList.assign({product("p1"), product("p2"), product("p3"), product("p4")});
  const auto main = t.groups().getDefaultTicket();
  const auto grill = t.groups().addTicketGroup(0xFFFF0000, "Grill");
  const auto bar = t.groups().addTicketGroup(0xFF00FF00, "Bar");
  t.map().addEntry("p3", grill.id);
  t.map().addEntry("p2", bar.id);
  t.map().addEntry("p1", grill.id);
  t.map().addEntry("gone", grill.id);
  t.groups().remove(bar.id);  // p2 now names a removed group

  const struct {
    const char* product;
    std::string group;
  } routes[] = {{"p1", grill.id}, {"p3", grill.id}, {"p2", main.id}, {"p4", main.id}, {"unknown", main.id}};
  for (const auto& r : routes) {
    EXPECT_EQ(getTicketGroupByProduct(r.product, t.map(), t.groups()).id, r.group) << r.product;
  }
  EXPECT_FALSE(t.map().ticketGroupByProductId("p2", t.groups()));
  EXPECT_EQ(ids(getProductsByTicket(grill.id, t.map(), t.groups(), t.products())),
            (std::vector<std::string>{"p3", "p1"}));  // entry order; unknown products skipped
  EXPECT_EQ(ids(getProductsByTicket(main.id, t.map(), t.groups(), t.products())), std::vector<std::string>{"p4"});
  t.map().deleteEntry("p3");
  EXPECT_EQ(getTicketGroupByProduct("p3", t.map(), t.groups()).id, main.id);
}

TEST(PrinterServices, RecordsSurviveARestartUnderTheirKeys) {
  test::TempDir dir;
  std::string groupId, printerId;
  {
    Terminal t(dir.path() / "records.db");
    auto p = printer("10.0.0.9:9101");
    printerId = p.id;
    t.printers().addPrinter(p);
    t.printers().updatePrinter(p.copyWith("10.0.0.10", PrinterPaperSize::mm80));
    auto g = t.groups().addTicketGroup(0x803F51B5, "Pastry");  // half transparent
    groupId = g.id;
    t.groups().updateTicketGroup(g.copyWith(printer("10.0.0.11")));
    t.map().addEntry("p1", groupId);
  }
  Terminal t(dir.path() / "records.db");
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
  EXPECT_FALSE(t.groups().getDefaultTicket().printer);
  EXPECT_EQ(t.map().ticketProductMap.find("p1") ? *t.map().ticketProductMap.find("p1") : "", groupId);
}

}  // namespace
}  // namespace kelvora
