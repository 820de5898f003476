#pragma once

#include <QWidget>

#include "core/models/register_model.h"
#include "ui/screens/auth/register_selection_state.h"
#include "ui/shell/page_context.h"

class QListView;

namespace kelvora {

class FetchStatus;
template <class T>
class ObservableListModel;

// Lists the account's registers (fetched on opening); tapping one selects it after a question.
// The widget only shows RegisterSelectionState.
class RegisterSelectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit RegisterSelectionScreen(PageContext& context, QWidget* parent = nullptr);

  RegisterSelectionState& state() { return *state_; }
  QListView* view() const { return view_; }
  // Registers shown.
  int cardCount() const;
  void tapCard(int index) { state_->choose(index); }
  FetchStatus* fetchStatus() const { return status_; }

  static inline const QString kFetchFailed = RegisterSelectionState::kFetchFailed;

 Q_SIGNALS:
  // A fetch of the register list has ended, well or not.
  void loaded();

 private:
  void showPhase(ListFetch::Phase phase);
  RegisterSelectionState* state_ = nullptr;
  ObservableListModel<RegisterModel>* model_ = nullptr;
  QListView* view_ = nullptr;
  FetchStatus* status_ = nullptr;
};

}  // namespace kelvora
