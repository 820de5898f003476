#pragma once

#include <QWidget>

#include "core/models/staff_model.h"
#include "ui/screens/auth/staff_selection_state.h"
#include "ui/shell/page_context.h"

class QLabel;
class QListView;

namespace kelvora {

class CustomButton;
template <class T>
class ObservableListModel;

// The account's staff (fetched each time the page shows), one card each. The widget only shows
// StaffSelectionState.
class StaffSelectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StaffSelectionScreen(PageContext& context, QWidget* parent = nullptr);

  StaffSelectionState& state() { return *state_; }
  QListView* view() const { return view_; }
  // The names shown, in list order.
  QStringList names() const;
  // "Loading staff…" while the fetch runs, a failure after it, empty otherwise.
  QString status() const { return state_->status(); }
  // Shown after a failed fetch: fetches again.
  CustomButton* retryButton() const { return retry_; }

 protected:
  // Fetches the staff list every time the screen is shown, not when it is built: behind the sign-in
  // gate it may be built long before the account and branch are known.
  void showEvent(QShowEvent* event) override;

 private:
  StaffSelectionState* state_ = nullptr;
  ObservableListModel<StaffModel>* model_ = nullptr;
  QListView* view_ = nullptr;
  QLabel* status_ = nullptr;
  CustomButton* retry_ = nullptr;
};

}  // namespace kelvora
