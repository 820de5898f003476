/*
 * Adds a demo network printer at the given address when the billing printer list is empty. It also
 * gives the first default ticket group that lacks a printer its own printer record at that
 * address.
 */
#include "printing/demo_printer.h"

#include "services/printer_service.h"
#include "services/service_registry.h"
#include "services/ticket_group_service.h"

namespace kelvora {

void applyDemoPrinter(ServiceRegistry& services, const std::string& address, TimePoint now) {
  // An empty address skips the whole step, and so does a missing printer or ticket group service
  // below.
  if (address.empty()) return;
  auto* printers = services.find<PrinterService>();
  auto* groups = services.find<TicketGroupService>();
  if (!printers || !groups) return;
  if (printers->printers.empty()) {
    printers->addPrinter(PrinterModel::create(address, PrinterPaperSize::mm80, PrinterConnectionType::network, now));
  }
  for (const auto& group : groups->ticketGroups.items()) {
    if (group.isDefault && !group.printer) {
      // A group holds its own printer record, never one of the billing list.
      groups->updateTicketGroup(
          group.copyWith(PrinterModel::create(address, PrinterPaperSize::mm80, PrinterConnectionType::network, now)));
      // Only the first default group without a printer is updated.
      break;
    }
  }
}

}  // namespace kelvora
