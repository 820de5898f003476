#include "printing/demo_printer.h"

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "services/all_services.h"
#include "services/printer_service.h"
#include "services/ticket_group_service.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

TEST(DemoPrinter, FillsOnlyWhatIsNotSetUpAndGivesTheGroupItsOwnRecord) {
  test::TempDir dir;
  ManualClock clock;
  auto store = std::move(*RecordStore::open(dir.path() / "records.db"));
  ApiManager api{"http://127.0.0.1:1/api"};
  ServiceRegistry registry;
  addAllServices(registry, {*store, clock, api});
  registry.runReadySteps();
  auto& printers = registry.get<PrinterService>();
  auto& groups = registry.get<TicketGroupService>();

  applyDemoPrinter(registry, "", clock.now());
  EXPECT_TRUE(printers.printers.empty());

  applyDemoPrinter(registry, "127.0.0.1:9100", clock.now());
  ASSERT_EQ(printers.printers.size(), 1u);
  EXPECT_EQ(printers.printers[0].address, "127.0.0.1:9100");
  EXPECT_EQ(printers.printers[0].connectionType, PrinterConnectionType::network);
  const auto group = groups.getDefaultTicket();
  ASSERT_TRUE(group.printer);
  EXPECT_EQ(group.printer->address, "127.0.0.1:9100");
  EXPECT_NE(group.printer->id, printers.printers[0].id);

  applyDemoPrinter(registry, "127.0.0.1:9999", clock.now());
  EXPECT_EQ(printers.printers.size(), 1u);
  EXPECT_EQ(groups.getDefaultTicket().printer->address, "127.0.0.1:9100");
  store->flush();
}

}  // namespace
}  // namespace kelvora
