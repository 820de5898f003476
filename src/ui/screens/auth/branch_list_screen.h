#pragma once

#include <QWidget>

#include "core/models/branch_model.h"
#include "ui/screens/auth/branch_list_state.h"
#include "ui/shell/page_context.h"

class QListView;

namespace kelvora {

class FetchStatus;
template <class T>
class ObservableListModel;

// Lists the account's branches (fetched on opening); tapping one selects it after a question.
// The widget only shows BranchListState: one view over the service's list, no widget per branch.
class BranchListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BranchListScreen(PageContext& context, QWidget* parent = nullptr);

  BranchListState& state() { return *state_; }
  QListView* view() const { return view_; }
  // Branches shown.
  int cardCount() const;
  void tapCard(int index) { state_->choose(index); }
  FetchStatus* fetchStatus() const { return status_; }

  static inline const QString kFetchFailed = BranchListState::kFetchFailed;

 Q_SIGNALS:
  // A fetch of the branch list has ended.
  void fetched(bool ok);

 private:
  void showPhase(ListFetch::Phase phase);
  BranchListState* state_ = nullptr;
  ObservableListModel<BranchModel>* model_ = nullptr;
  QListView* view_ = nullptr;
  FetchStatus* status_ = nullptr;
};

}  // namespace kelvora
