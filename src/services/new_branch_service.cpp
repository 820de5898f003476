/*
 * Holds the account's branch list in memory and the selected branch in the store: the constructor
 * binds selectedBranch to its stored record, onReady loads it, and setBranch sets a new shared
 * copy. getAndSetAllBranch fetches the list and, on the service's context object, replaces
 * branches and refreshes the selected branch only when every element reads as a branch.
 */
#include "services/new_branch_service.h"

#include <QLoggingCategory>

#include "net/api_manager.h"

Q_LOGGING_CATEGORY(lcBranch, "kelvora.signin")

namespace kelvora {

NewBranchService::NewBranchService(ServiceEnv env)
    : api_(env.api), selectedBranchStorage_(env.store, "NEW_BRANCH", selectedBranch, WhenAbsent::WriteNull) {}

void NewBranchService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void NewBranchService::_handleStorage() {
  selectedBranchStorage_.load();
}

void NewBranchService::setBranch(const BranchModel& branch) {
  selectedBranch.set(std::make_shared<const BranchModel>(branch));
}

QFuture<std::optional<std::vector<BranchModel>>> NewBranchService::getAndSetAllBranch() {
  return futures_.track(api_.request("get_branch_by_user_client_id", RequestType::get))
      .then(&context_, [this](const ApiResult& result) -> std::optional<std::vector<BranchModel>> {
        if (!result) return std::nullopt;
        auto data = result->data();
        if (!data || !data->is_array()) return std::nullopt;
        std::vector<BranchModel> list;
        for (const auto& element : data->get_array()) {
          // One element that is not a map, or does not read as a branch, rejects the whole answer:
          // nothing is assigned and the caller gets none.
          if (!element.is_object()) return std::nullopt;
          auto branch = BranchModel::fromMap(element.get_object());
          if (!branch) {
            qCWarning(lcBranch) << "branch list:" << QString::fromStdString(branch.error().message());
            return std::nullopt;
          }
          list.push_back(std::move(*branch));
        }
        // Only a list that read whole changes anything, the selected branch's stored values included.
        if (const auto current = selectedBranch.get()) {
          for (const auto& branch : list) {
            // Matched by id, the selection takes the fetched values; with duplicate ids the last
            // match is the one kept.
            if (branch.id == current->id) setBranch(branch);
          }
        }
        branches.assign(list);
        return list;
      });
}

}  // namespace kelvora
