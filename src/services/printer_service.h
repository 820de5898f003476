#pragma once

#include <string>
#include "core/models/printer_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

class TicketGroupService;

// The billing printers.
class PrinterService final : public Service {
 public:
  explicit PrinterService(ServiceEnv env);
  void onReady() override;
  OwnedList<PrinterService, PrinterModel> printers;

  void addPrinter(PrinterModel printer);
  // Replaces the printer with the same id; an unknown id changes nothing.
  void updatePrinter(const PrinterModel& printer);
  void removePrinter(const std::string& id);
  // True when there is a billing printer and every ticket group has its printer.
  bool isAllPrinterSetup(const TicketGroupService& groups) const;

 private:
  void _handleStorage();
  StoredList<PrinterModel> printersStorage_;
};

}  // namespace kelvora
