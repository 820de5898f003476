/*
 * Checks applyDemoPrinter: an empty address adds no printer. A real address adds one network
 * printer and gives the default ticket group its own record with that address. A second call with
 * another address leaves the printer list and the group as they were.
 */
#include "printing/demo_printer.h"

#include <gtest/gtest.h>

#include "common/harness.h"
#include "services/printer_service.h"
#include "services/ticket_group_service.h"

namespace kelvora {
namespace {

TEST(DemoPrinter, FillsOnlyWhatIsNotSetUpAndGivesTheGroupItsOwnRecord) {
  test::TestTerminal t;
  auto& registry = t.registry;
  auto& clock = t.clock;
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
  // The group holds a separate printer record, so its id differs from the list entry even though
  // the address matches.
  EXPECT_NE(group.printer->id, printers.printers[0].id);

  applyDemoPrinter(registry, "127.0.0.1:9999", clock.now());
  EXPECT_EQ(printers.printers.size(), 1u);
  EXPECT_EQ(groups.getDefaultTicket().printer->address, "127.0.0.1:9100");
}

}  // namespace
}  // namespace kelvora
