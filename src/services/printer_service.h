#pragma once

#include <string>
#include "core/models/printer_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The billing printers.
class PrinterService final : public Service {
 public:
  explicit PrinterService(ServiceEnv env);
  void onReady() override;
  ObservableList<PrinterModel> printers;
 private:
  void _handleStorage();
  StoredList<PrinterModel> printersStorage_;
};

}  // namespace kelvora
