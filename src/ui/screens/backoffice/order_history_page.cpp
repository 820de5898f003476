/*
 * Builds the shared order history page around an OrderHistoryState, which owns the table model.
 * Toolbar, search and paging controls call into the state or its model. The state's statusChanged
 * and busyChanged signals and the model's pageChanged signal drive showStatus, showBusy and
 * showPage. The back office kind also gets a retry button tied to the fetch phase and starts a
 * fetch once the page is wired.
 */
#include "ui/screens/backoffice/order_history_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "services/register_service.h"
#include "services/service_registry.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/data_table.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/title_icons.h"
#include "ui/screens/sync/sync_button.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// A flat, touch-sized text button with the page's text colours for the normal, pressed and
// disabled states.
QPushButton* textButton(const QString& text, QWidget* parent, const QIcon& icon = {}) {
  auto* b = new QPushButton(icon, text, parent);
  b->setFlat(true);
  b->setMinimumHeight(Theme::kMinTouchSize);
  b->setFont(Theme::font(15, QFont::DemiBold));
  b->setIconSize(QSize(22, 22));
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      QStringLiteral("QPushButton { color: #2E7D32; border: none; padding: 4px 10px; }"
                     "QPushButton:pressed { background: rgba(46,125,50,30); }"
                     "QPushButton:disabled { color: #9E9E9E; }"));
  return b;
}

}  // namespace

OrderHistoryPage::OrderHistoryPage(PageContext& context, OrderHistoryState::Kind kind, QWidget* parent)
    : QWidget(parent) {
  auto& services = context.services;
  // The state is parented to the page and is destroyed with it.
  state_ = new OrderHistoryState(services, kind, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new TitleBar(state_->title(), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  // These two title icons are added without an action.
  bar->addIconAction(TitleIcons::eventNote(), {});
  bar->addIconAction(TitleIcons::home(), {});
  // The returned button is kept so showBusy can disable it while an upload runs.
  settings_ = static_cast<IconButton*>(bar->addIconAction(TitleIcons::settings(), [this] { state_->upload(); }));
  if (kind == OrderHistoryState::Kind::Terminal) settings_->setToolTip(QStringLiteral("Upload the paid orders"));
  bar->addTrailingWidget(new SyncButton(services));
  // The staff name is read once, at construction, and is not updated afterwards.
  staff_ = textButton(state_->staffName(), bar, TitleIcons::person(Theme::primary()));
  bar->addTrailingWidget(staff_);
  auto& registers = services.get<RegisterService>();
  auto* logout = textButton(QStringLiteral("Logout"), bar, TitleIcons::lock(Theme::primary()));
  // registers is captured by reference, so the service registry must outlive the page.
  connect(logout, &QPushButton::clicked, this, [&registers] { registers.removePosUser(); });
  bar->addTrailingWidget(logout);
  layout->addWidget(bar);

  auto* body = new QVBoxLayout();
  body->setContentsMargins(16, 8, 16, 8);
  body->setSpacing(6);
  auto* reports = new QHBoxLayout();
  auto* heading = new QLabel(QStringLiteral("Reports"), this);
  heading->setFont(Theme::font(20, QFont::Bold));
  reports->addWidget(heading);
  reports->addSpacing(12);
  // These report buttons get no click handler.
  for (const char* name : {"Order History", "All Payment", "Paid", "All Channel"}) {
    reports->addWidget(textButton(QString::fromLatin1(name), this));
  }
  reports->addStretch(1);
  export_ = new CustomButton(
      QStringLiteral("Export"), false, [this] { state_->exportCsv(); }, this);
  print_ = new CustomButton(
      QStringLiteral("Print"), false, [this] { state_->printShown(); }, this);
  print_->setButtonIcon(Icons::print());
  reports->addWidget(export_);
  reports->addWidget(print_);
  body->addLayout(reports);

  auto* searchRow = new QHBoxLayout();
  TextFieldOptions search;
  search.decoration = CommonStyle::inputDecoration(QStringLiteral("Name, Mobile No, Name"));
  search.compact = true;
  search.onSubmitted = [this](const QString& text) { state_->setSearch(text); };
  // Typed text is applied only on submit or through the Search button. Clearing the field, or
  // leaving only spaces, resets the search right away.
  search.onChanged = [this](const QString& text) {
    if (text.trimmed().isEmpty()) state_->setSearch(text);
  };
  search_ = new CustomTextFormField(search, this);
  search_->setFixedWidth(250);
  searchRow->addWidget(search_);
  searchButton_ = new CustomButton(
      QStringLiteral("Search"), true, [this] { state_->setSearch(search_->text()); }, this);
  searchRow->addWidget(searchButton_);
  searchRow->addStretch(1);
  // The starting label matches the model's initial page size of 10.
  rows_ = textButton(QStringLiteral("Show 10 rows"), this);
  auto* rowsMenu = new QMenu(rows_);
  rowsMenu->setFont(Theme::font(16));
  for (int n : {10, 25, 50, 100}) {
    // The page size is set before the label changes. setPageSize keeps the first shown order
    // visible.
    rowsMenu->addAction(QStringLiteral("Show %1 rows").arg(n), this, [this, n] {
      state_->model().setPageSize(n);
      rows_->setText(QStringLiteral("Show %1 rows").arg(n));
    });
  }
  rows_->setMenu(rowsMenu);
  searchRow->addWidget(rows_);
  searchRow->addWidget(textButton(QStringLiteral("Customize View"), this));
  body->addLayout(searchRow);

  auto* statusRow = new QHBoxLayout();
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setFont(Theme::font(15));
  // The status text can be selected so an error message can be copied.
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusRow->addWidget(status_, 1);
  if (kind == OrderHistoryState::Kind::BackOffice) {
    retry_ = new CustomButton(
        QStringLiteral("TRY AGAIN"), true, [this] { state_->refresh(); }, this);
    retry_->setVisible(false);
    statusRow->addWidget(retry_);
    connect(&state_->fetch(), &ListFetch::phaseChanged, this, [this](ListFetch::Phase phase) {
      retry_->setBusy(phase == ListFetch::Phase::Loading);
      // Shown after a failure, and kept (busy) while the fetch it started is out.
      retry_->setVisible(phase == ListFetch::Phase::Failed ||
                         (phase == ListFetch::Phase::Loading && !retry_->isHidden()));
    });
  }
  previous_ = textButton(QStringLiteral("‹ Previous"), this);
  pageLabel_ = new QLabel(this);
  pageLabel_->setFont(Theme::font(15));
  next_ = textButton(QStringLiteral("Next ›"), this);
  // setPage clamps the page, so a press at either end changes nothing. The buttons are also
  // disabled there by showPage.
  connect(previous_, &QPushButton::clicked, this, [this] { state_->model().setPage(state_->model().page() - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { state_->model().setPage(state_->model().page() + 1); });
  statusRow->addWidget(previous_);
  statusRow->addWidget(pageLabel_);
  statusRow->addWidget(next_);
  body->addLayout(statusRow);

  table_ = dataTable(&state_->model(), Theme::primary(), Qt::white, this);
  table_->setColumnWidth(0, 52);
  // Width for column c is widths[c - 1]; column 0, the eye column, is set separately above.
  const int widths[] = {150, 120, 250, 170, 140, 110, 110, 120, 140, 120, 120, 90};
  for (int c = 1; c < state_->model().columnCount(); ++c) table_->setColumnWidth(c, widths[c - 1]);
  // The back office's list shows the 36-character local_id in full.
  if (kind == OrderHistoryState::Kind::BackOffice) table_->setColumnWidth(1, 340);
  table_->setIconSize(QSize(22, 22));
  body->addWidget(table_, 1);
  layout->addLayout(body, 1);

  // The status label is fed from two sources: state status here, and the page's read problem in
  // showPage.
  connect(state_, &OrderHistoryState::statusChanged, this, &OrderHistoryPage::showStatus);
  connect(state_, &OrderHistoryState::busyChanged, this, &OrderHistoryPage::showBusy);
  connect(&state_->model(), &OrderHistoryModel::pageChanged, this, &OrderHistoryPage::showPage);
  // Called once by hand so the labels and busy states are right before any signal arrives.
  showPage();
  showBusy();
  // The fetch starts only after every connection exists, so its Loading phase reaches the handlers
  // above.
  if (kind == OrderHistoryState::Kind::BackOffice) state_->refresh();
}

void OrderHistoryPage::showStatus() {
  const auto& status = state_->status();
  status_->setText(status.text);
  status_->setStyleSheet(status.error ? QStringLiteral("color: #D32F2F") : QStringLiteral("color: #424242"));
}

void OrderHistoryPage::showPage() {
  auto& model = state_->model();
  const auto total = model.total();
  // On the first page of 23 orders at 10 rows this reads "Page 1 of 3 · 23 orders"; a single order
  // uses the singular.
  pageLabel_->setText(QStringLiteral("Page %1 of %2 · %3 %4")
                          .arg(model.page() + 1)
                          .arg(model.pageCount())
                          .arg(total)
                          .arg(total == 1 ? QStringLiteral("order") : QStringLiteral("orders")));
  previous_->setEnabled(model.page() > 0);
  // Next is enabled while a later page exists; on the only page both buttons are disabled.
  next_->setEnabled(model.page() + 1 < model.pageCount());
  // A read problem on this page takes the status line over from the state's own status.
  if (!model.readProblem().isEmpty()) {
    status_->setText(model.readProblem());
    status_->setStyleSheet(QStringLiteral("color: #D32F2F"));
  } else {
    showStatus();  // the problem of a page shown before is not this page's
  }
}

void OrderHistoryPage::showBusy() {
  // Export and Search show busy while their walks run. The settings icon is disabled during an
  // upload, so a second upload cannot be started.
  export_->setBusy(state_->exporting());
  searchButton_->setBusy(state_->searching());
  settings_->setEnabled(!state_->uploading());
}

}  // namespace kelvora
