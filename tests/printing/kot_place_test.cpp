// A dine-in KOT names its table as "group, a space, table", read from the floor plan.
#include <gtest/gtest.h>

#include "core/order/kot_building.h"
#include "core/print/print_document.h"
#include "print_terminal.h"
#include "printing/print_queue.h"
#include "services/printer_service.h"
#include "services/table_service.h"
#include "services/ticket_group_service.h"

namespace kelvora {
namespace {

// The first printKot is for a dine-in order seated at a table, and the second is for the same
// order after the table is removed.
TEST(KotPlace, ASeatedDineInTicketNamesItsGroupAndTableAndOthersTheirType) {
  test::PrintTerminal t;
  auto& groups = t.registry.get<TicketGroupService>();
  groups.updateTicketGroup(groups.getDefaultTicket().copyWith(
      PrinterModel::create("127.0.0.1:9", PrinterPaperSize::mm80, PrinterConnectionType::network, test::kPrintNow)));
  std::vector<std::vector<std::string>> printed;
  // Each preview document is flattened to text lines and kept, so the test can read what the
  // ticket says.
  t.queue->setPreviewPresenter([&printed](std::vector<PreviewRequest> requests) {
    for (const auto& r : requests) printed.push_back(documentLines(r.document));
  });
  // Matches a substring of any line, so "Terrace 4" is found even inside a longer line.
  auto contains = [](const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  };
  KotTicketInfo info;
  info.registerName = "Front";
  info.registerCountId = "1";
  info.staffName = "Mira";

  // The order's localId is what seats it at table t4 when the Terrace group is added below.
  auto order = PosOrderModel::createWithWholeTable("S5", OrderType::DINE_IN, test::kPrintNow);
  order.guestList[0].pds = {ProductQty::create("p1", "v1", "Soup", "Bowl", 120, 120, 1, true, 6, CourseType::STARTER)};
  // Group "Terrace" holding table "4" for this order, so the ticket should read "Terrace 4".
  t.registry.get<TableService>().addTableGroup("Terrace", {TableModel{"t4", "4", order.localId}});
  const FiredOrder fired =
      fireAll(order, std::span<const PosOrderModel>(&order, 1), SerialNumberModel{}, test::kPrintNow);
  ASSERT_TRUE(t.queue->printKot(order, fired.kot, info));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_TRUE(contains(printed[0], "Terrace 4"));
  EXPECT_FALSE(contains(printed[0], "DINE IN"));

  // Its table removed: the ticket falls back to the order type.
  t.registry.get<TableService>().removeTable("t4");
  // The same order and fired KOT are printed again; only the floor plan changed.
  ASSERT_TRUE(t.queue->printKot(order, fired.kot, info));
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_TRUE(contains(printed[1], "DINE IN"));
}

}  // namespace
}  // namespace kelvora
