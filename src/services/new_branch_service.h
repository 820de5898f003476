#pragma once

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

#include "core/models/branch_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/future_guard.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The account's branches and the selected branch.
class NewBranchService final : public Service {
 public:
  using BranchPtr = std::shared_ptr<const BranchModel>;

  explicit NewBranchService(ServiceEnv env);
  void onReady() override;

  // Fetches the branches; the selected branch is refreshed from the list. None when the fetch failed.
  QFuture<std::optional<std::vector<BranchModel>>> getAndSetAllBranch();
  void setBranch(const BranchModel& branch);

  OwnedList<NewBranchService, BranchModel> branches;
  OwnedValue<NewBranchService, BranchPtr> selectedBranch;

 private:
  void _handleStorage();
  ApiManager& api_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
  StoredRecord<BranchModel> selectedBranchStorage_;
};

}  // namespace kelvora
