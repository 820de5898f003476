#include "services/printer_service.h"

namespace kelvora {

PrinterService::PrinterService([[maybe_unused]] ServiceEnv env) : printersStorage_(env.store, "PRINTER_IP_LIST", printers) {}

void PrinterService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void PrinterService::_handleStorage() {
  printersStorage_.load();
}

}  // namespace kelvora
