#pragma once

#include <memory>
#include <string>

#include "core/models/serial_number_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The terminal's order and KOT counters; never absent.
class SerialNumberService final : public Service {
 public:
  explicit SerialNumberService(ServiceEnv env);
  void onReady() override;
  OwnedValue<SerialNumberService, std::shared_ptr<const SerialNumberModel>> serialNumber;

  // Replaces the counters (and so stores them).
  void updateSerialNumber(const SerialNumberModel& model);
  // Issues the next bill number ("S1", "S2", ..., "S1,000"), storing the raised counter first.
  // Call it once for every new order; a number is never issued twice, even for an abandoned order.
  std::string generateBillNo();

 private:
  void _handleStorage();
  SerialNumberModel countersAboveStoredOrders() const;

  RecordStore& store_;
  StoredRecord<SerialNumberModel> serialNumberStorage_;
};

}  // namespace kelvora
