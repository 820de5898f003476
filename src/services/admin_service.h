#pragma once

#include <memory>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The signed-in back-office account.
class AdminService final : public Service {
 public:
  explicit AdminService(ServiceEnv env);
  void onReady() override;
  Observable<std::shared_ptr<const JsonRecord>> admin;
 private:
  void _handleStorage();
  StoredRecord<JsonRecord> adminStorage_;
};

}  // namespace kelvora
