/*
 * Shows the register list kept by RegisterSelectionState as cards, with a status strip above it
 * that follows the list fetch's phase. The state owns the list, the fetch and the question asked
 * before a register is saved. The screen builds the model over the state's list, passes card taps
 * to the state, and starts one fetch as it is built. Each finished fetch, whether it worked or
 * not, is passed on as `loaded()`.
 */
#include "ui/screens/auth/register_selection_screen.h"

#include <QListView>
#include <QVBoxLayout>

#include "services/register_service.h"
#include "services/service_registry.h"
#include "ui/common/clean_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/fetch_status.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/card_delegate.h"
#include "ui/models/observable_list_model.h"

namespace kelvora {

namespace {
constexpr int kCardWidth = 350;
}

RegisterSelectionScreen::RegisterSelectionScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  state_ = new RegisterSelectionState(
      context.services.get<RegisterService>(),
      [this](const QString& question, std::function<void()> onYes) {
        // The state asks its questions through this callback, so the alert belongs to this widget
        // and the state needs no widget of its own.
        confirmationAlert(this, question, std::move(onYes));
      },
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(titleBarWithClean(QStringLiteral("Register Selection"), context.services, this));
  status_ = new FetchStatus(
      kFetchFailed, [this] { state_->refresh(); }, this);
  layout->addWidget(status_);

  model_ = new ObservableListModel<RegisterModel>(state_->registers(), &RegisterSelectionState::rowData, this);
  view_ = cardListView(
      model_, new CardDelegate({.background = Theme::primary(), .titleColor = Qt::white, .titlePixelSize = 20}), this);
  view_->setFixedWidth(kCardWidth);
  layout->addWidget(view_, 1, Qt::AlignHCenter);
  // Only the row is passed on; the state checks that it is in range.
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tapCard(index.row()); });

  // These are connected before the first `refresh()` so that the phases it emits reach the status
  // strip.
  connect(&state_->fetch(), &ListFetch::phaseChanged, this, &RegisterSelectionScreen::showPhase);
  connect(&state_->fetch(), &ListFetch::finished, this, [this] { Q_EMIT loaded(); });
  state_->refresh();
  // The current phase is shown once more after starting, so the strip is right even if `refresh()`
  // emitted no `phaseChanged`.
  showPhase(state_->fetch().phase());
}

int RegisterSelectionScreen::cardCount() const {
  return model_->rowCount();
}

void RegisterSelectionScreen::showPhase(ListFetch::Phase phase) {
  switch (phase) {
    case ListFetch::Phase::Loading:
      status_->loading();
      break;
    case ListFetch::Phase::Failed:
      status_->failed();  // the registers shown so far stay
      break;
    // Idle, before any fetch, hides the strip just as Loaded does.
    case ListFetch::Phase::Idle:
    case ListFetch::Phase::Loaded:
      status_->loaded();
      break;
  }
}

}  // namespace kelvora
