/*
 * Builds the "Service Tax List" page around a TaxListState whose confirmation questions are shown
 * as alerts over this widget. The table shows the service's tax list through a numbered model. The
 * sync icon and the status bar's retry both call sync(), and the fetch's phase drives the status
 * bar and the sync icon. Each row's edit and delete buttons are placed as index widgets in the
 * last column.
 */
#include "ui/screens/backoffice/tax_list_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "services/service_registry.h"
#include "services/tax_service.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/data_table.h"
#include "ui/common/fetch_status.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/numbered_table_model.h"
#include "ui/screens/sync/sync_button.h"
#include "ui/shell/navigator.h"

namespace kelvora {

TaxListScreen::TaxListScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  state_ = new TaxListState(
      context.services.get<TaxService>(),
      [this](const QString& question, std::function<void()> onYes) {
        confirmationAlert(this, question, std::move(onYes));
      },
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Service Tax List"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  sync_ = bar->addIconAction(SyncButton::syncIcon(Qt::black), [this] { state_->sync(); });
  layout->addWidget(bar);
  status_ = new FetchStatus(
      TaxListState::kFetchFailed, [this] { state_->sync(); }, this);
  // Taxes are fetched only from the sync icon, so the page opens as loaded, showing whatever the
  // list already holds.
  status_->loaded();
  layout->addWidget(status_);

  model_ = new NumberedTableModel<ServiceTaxModel>(state_->taxes(), TaxListState::columns(), this);
  table_ = dataTable(model_, Theme::grey200(), Qt::black, this);
  // Column 0 is the serial number the numbered model adds, columns 1 to 4 are the four text
  // columns, and column 5 holds the actions.
  table_->setColumnWidth(0, 60);
  for (int c = 1; c <= 4; ++c) table_->setColumnWidth(c, 220);
  table_->setColumnWidth(5, 130);
  auto* body = new QVBoxLayout();
  body->setContentsMargins(16, 12, 16, 12);
  body->addWidget(table_);
  layout->addLayout(body, 1);

  // The taxes are few: each row's two action buttons are widgets, placed again when the rows change.
  connect(model_, &QAbstractItemModel::modelReset, this, &TaxListScreen::placeActions);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TaxListScreen::placeActions);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &TaxListScreen::placeActions);
  connect(&state_->fetch(), &ListFetch::phaseChanged, this, [this](ListFetch::Phase phase) {
    switch (phase) {
      case ListFetch::Phase::Loading:
        status_->loading();
        break;
      case ListFetch::Phase::Failed:
        status_->failed();
        break;
      default:
        status_->loaded();
    }
    // The icon is disabled while loading, so it can start only one fetch at a time.
    sync_->setEnabled(phase != ListFetch::Phase::Loading);
  });
  placeActions();
}

void TaxListScreen::placeActions() {
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex cell = model_->index(row, 5);
    // Rows that already hold buttons are skipped, so a call after an insertion only fills the new
    // rows.
    if (table_->indexWidget(cell)) continue;
    auto* actions = new QWidget(table_);
    auto* line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new IconButton(
        Icons::edit(Theme::primary()), [this] { state_->askEdit(); }, actions));
    line->addWidget(new IconButton(
        Icons::trash(Theme::error()), [this] { state_->askDelete(); }, actions));
    line->addStretch(1);
    table_->setIndexWidget(cell, actions);
  }
}

}  // namespace kelvora
