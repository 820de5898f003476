#pragma once

#include <memory>

#include "core/models/serial_number_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The terminal's order and KOT counters; never absent.
class SerialNumberService final : public Service {
 public:
  explicit SerialNumberService(ServiceEnv env);
  void onReady() override;
  Observable<std::shared_ptr<const SerialNumberModel>> serialNumber;

 private:
  void _handleStorage();
  StoredRecord<SerialNumberModel> serialNumberStorage_;
};

}  // namespace kelvora
