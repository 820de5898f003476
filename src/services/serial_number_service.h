#pragma once

#include <memory>

#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The terminal's order and KOT counters; never absent.
class SerialNumberService final : public Service {
 public:
  explicit SerialNumberService(ServiceEnv env);
  void onReady() override;
  Observable<std::shared_ptr<const JsonRecord>> serialNumber;

 private:
  void _handleStorage();
  StoredRecord<JsonRecord> serialNumberStorage_;
};

}  // namespace kelvora
