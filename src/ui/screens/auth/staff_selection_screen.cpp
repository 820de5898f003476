/*
 * Shows the staff of StaffSelectionState as a list of cards that cannot be tapped. A status label
 * and a "TRY AGAIN" button follow the fetch phase. The fetch starts each time the app shows the
 * page, not when it is built. One slot on `phaseChanged` sets the label text, the retry's spinner
 * and the retry's visibility together.
 */
#include "ui/screens/auth/staff_selection_screen.h"

#include <QLabel>
#include <QListView>
#include <QShowEvent>
#include <QVBoxLayout>

#include "services/service_registry.h"
#include "services/staff_service.h"
#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/card_delegate.h"
#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {
constexpr int kCardWidth = 350;
}

StaffSelectionScreen::StaffSelectionScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  state_ = new StaffSelectionState(context.services.get<StaffService>(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Staff Selection"), this);
  Navigator* navigator = &context.navigator;
  // The back arrow is added only when there is a page to go back to.
  if (navigator->depth() > 0) bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);
  status_ = new QLabel(this);
  status_->setAlignment(Qt::AlignHCenter);
  status_->hide();
  layout->addWidget(status_);
  retry_ = new CustomButton(
      QStringLiteral("TRY AGAIN"), true, [this] { state_->refresh(); }, this);
  retry_->hide();
  layout->addWidget(retry_, 0, Qt::AlignHCenter);

  model_ = new ObservableListModel<StaffModel>(state_->staff(), &StaffSelectionState::rowData, this);
  view_ = cardListView(
      model_, new CardDelegate({.background = Theme::primary(), .titleColor = Qt::white, .titlePixelSize = 20}), this);
  view_->setFixedWidth(kCardWidth);
  layout->addWidget(view_, 1, Qt::AlignHCenter);  // tapping a card does nothing

  connect(&state_->fetch(), &ListFetch::phaseChanged, this, [this] {
    const QString text = state_->status();
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
    const auto phase = state_->fetch().phase();
    retry_->setBusy(phase == ListFetch::Phase::Loading);
    // During Loading the retry keeps whatever visibility it had. A first fetch shows no button,
    // but a retry pressed after a failure stays in view with its spinner until the answer comes.
    retry_->setVisible(phase == ListFetch::Phase::Failed ||
                       (phase == ListFetch::Phase::Loading && !retry_->isHidden()));
  });
}

void StaffSelectionScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shows from the window system, such as restoring a minimised window, do not fetch again; only
  // shows caused by the app do.
  if (!event->spontaneous()) state_->refresh();
}

QStringList StaffSelectionScreen::names() const {
  QStringList out;
  // Reads the title role, so the names come back capitalised as the cards show them.
  for (int row = 0; row < model_->rowCount(); ++row) out.push_back(model_->index(row).data(TitleRole).toString());
  return out;
}

}  // namespace kelvora
