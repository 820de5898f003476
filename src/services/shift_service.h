#pragma once

#include <memory>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The open shift.
class ShiftService final : public Service {
 public:
  explicit ShiftService(ServiceEnv env);
  void onReady() override;
  Observable<std::shared_ptr<const JsonRecord>> shift;
 private:
  void _handleStorage();
  StoredRecord<JsonRecord> shiftStorage_;
};

}  // namespace kelvora
