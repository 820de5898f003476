/*
 * Exposes the service's branch list and runs its fetch through a ListFetch, which reports the
 * phase. A choice copies the branch and asks through the confirm callback; only a "Yes" while this
 * state still exists selects it in the service.
 */
#include "ui/screens/auth/branch_list_state.h"

#include <QPointer>

#include "services/new_branch_service.h"
#include "ui/models/list_roles.h"

namespace kelvora {

BranchListState::BranchListState(NewBranchService& service, ConfirmChoice confirm, QObject* parent)
    : QObject(parent), service_(service), confirm_(std::move(confirm)) {}

const ObservableList<BranchModel>& BranchListState::branches() const {
  return service_.branches.view();
}

void BranchListState::refresh() {
  // The service both fetches the list and stores it, so branches() shows the result without a copy
  // here.
  fetch_.start([this] { return listArrived(service_.getAndSetAllBranch()); });
}

void BranchListState::choose(int row) {
  const auto& list = branches();
  // Rows out of range, such as -1 from an invalid index, are ignored.
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return;
  // The branch as it was when asked: the list may be fetched again while the question is open.
  const BranchModel branch = list[static_cast<std::size_t>(row)];
  // If the state has gone before "Yes" is pressed, for example because the gate replaced the
  // screen, nothing is selected.
  QPointer<BranchListState> self(this);
  confirm_(question(branch), [self, branch] {
    if (self) self->service_.setBranch(branch);
  });
}

QString BranchListState::question(const BranchModel& branch) {
  return QStringLiteral("Do you went to select ") + QString::fromStdString(branch.branchName) + QStringLiteral("?");
}

QVariant BranchListState::rowData(const BranchModel& branch, int role) {
  switch (role) {
    case TitleRole:
      return QString::fromStdString(branch.branchName);
    case SubtitleRole:
      return QString::fromStdString(branch.branchAddress);
    case IdRole:
      return QString::fromStdString(branch.id);
    default:
      // Roles other than title, subtitle and id give an empty QVariant.
      return {};
  }
}

}  // namespace kelvora
