/*
 * Holds the billing printers, loaded from the store under "PRINTER_IP_LIST" once onReady runs, and
 * adds, replaces or removes them by id; the setup check hands this service and the ticket groups
 * to the free routing function.
 */
#include "services/printer_service.h"

#include "services/ticket_routing.h"

namespace kelvora {

PrinterService::PrinterService([[maybe_unused]] ServiceEnv env)
    : printersStorage_(env.store, "PRINTER_IP_LIST", printers) {}

void PrinterService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void PrinterService::_handleStorage() {
  printersStorage_.load();
}

void PrinterService::addPrinter(PrinterModel printer) {
  printers.add(std::move(printer));
}

void PrinterService::updatePrinter(const PrinterModel& printer) {
  // The loop walks the whole list, so every entry sharing the id is replaced.
  for (std::size_t i = 0; i < printers.size(); ++i) {
    if (printers[i].id == printer.id) printers.replaceAt(i, printer);
  }
}

void PrinterService::removePrinter(const std::string& id) {
  printers.removeFirst([&](const PrinterModel& p) { return p.id == id; });
}

bool PrinterService::isAllPrinterSetup(const TicketGroupService& groups) const {
  // Qualified with the namespace, so this reaches the free function rather than calling itself.
  return kelvora::isAllPrinterSetup(*this, groups);
}

}  // namespace kelvora
