#pragma once

#include <memory>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The account's branches and the selected branch.
class NewBranchService final : public Service {
 public:
  explicit NewBranchService(ServiceEnv env);
  void onReady() override;
  ObservableList<JsonRecord> branches;
  Observable<std::shared_ptr<const JsonRecord>> selectedBranch;
 private:
  void _handleStorage();
  StoredRecord<JsonRecord> selectedBranchStorage_;
};

}  // namespace kelvora
