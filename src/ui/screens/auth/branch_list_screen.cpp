/*
 * Shows BranchListState in a card view. The view reads the service's observable list through a
 * model, and a click chooses that row. The FetchStatus bar follows the fetch phase and retries
 * through refresh. The fetch's finished signal is forwarded as fetched.
 */
#include "ui/screens/auth/branch_list_screen.h"

#include <QListView>
#include <QVBoxLayout>

#include "services/new_branch_service.h"
#include "services/service_registry.h"
#include "ui/common/clean_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/fetch_status.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/card_delegate.h"
#include "ui/models/observable_list_model.h"

namespace kelvora {

BranchListScreen::BranchListScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  // The question opens as a dialog over this screen, so the state itself needs no widget.
  state_ = new BranchListState(
      context.services.get<NewBranchService>(),
      [this](const QString& question, std::function<void()> onYes) {
        confirmationAlert(this, question, std::move(onYes));
      },
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(titleBarWithClean(QStringLiteral("Select Branch"), context.services, this));
  status_ = new FetchStatus(
      kFetchFailed, [this] { state_->refresh(); }, this);
  layout->addWidget(status_);

  // Rows come from the service's list through rowData; no widget is made per branch.
  model_ = new ObservableListModel<BranchModel>(state_->branches(), &BranchListState::rowData, this);
  view_ = cardListView(model_, new CardDelegate({.background = Theme::grey200(), .titlePixelSize = 22}), this);
  layout->addWidget(view_, 1);
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tapCard(index.row()); });

  connect(&state_->fetch(), &ListFetch::phaseChanged, this, &BranchListScreen::showPhase);
  connect(&state_->fetch(), &ListFetch::finished, this, &BranchListScreen::fetched);
  state_->refresh();
  // The current phase is also applied directly, so the bar is right even if refresh sent no
  // phaseChanged.
  showPhase(state_->fetch().phase());
}

int BranchListScreen::cardCount() const {
  return model_->rowCount();
}

void BranchListScreen::showPhase(ListFetch::Phase phase) {
  switch (phase) {
    case ListFetch::Phase::Loading:
      status_->loading();
      break;
    case ListFetch::Phase::Failed:
      status_->failed();  // the branches shown so far stay
      break;
    case ListFetch::Phase::Idle:
    // Idle and Loaded look the same: nothing to report.
    case ListFetch::Phase::Loaded:
      status_->loaded();
      break;
  }
}

}  // namespace kelvora
