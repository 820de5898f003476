/*
 * Builds the "Customer List" page: a title bar with back, a phone search field and a sync action,
 * a FetchStatus banner, and a table over CustomerListState's rows. The widget keeps no customer
 * data. Search text goes to setSearchText, and both the sync action and the banner's retry call
 * sync. The ListFetch phase drives the banner and enables or disables the sync action. The first
 * sync starts at the end of the constructor, after the phase connection, so its Loading phase
 * reaches the banner.
 */
#include "ui/screens/customers/customer_list_screen.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

#include "services/customer_service.h"
#include "services/service_registry.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/data_table.h"
#include "ui/common/fetch_status.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/models/numbered_table_model.h"
#include "ui/screens/customers/customer_list_state.h"
#include "ui/screens/sync/sync_button.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// A green seal with a white tick: the customer is registered with the back office.
QIcon verifiedIcon() {
  // 40x40 with a transparent background; the table shows it at 20x20.
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Theme::primary());
  p.drawEllipse(QRectF(3, 3, 34, 34));
  QPen tick(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(tick);
  p.drawPolyline(QPolygonF({QPointF(12, 21), QPointF(18, 27), QPointF(29, 14)}));
  return QIcon(pixmap);
}

// The numbered rows carry the verified seal beside their number.
class CustomerTableModel : public NumberedTableModel<NewCustomerModel> {
 public:
  using NumberedTableModel<NewCustomerModel>::NumberedTableModel;
  QVariant data(const QModelIndex& index, int role) const override {
    // Every row shows the seal in column 0; all other roles and columns fall through to the base
    // model.
    if (index.isValid() && index.column() == 0 && role == Qt::DecorationRole) return icon_;
    return NumberedTableModel<NewCustomerModel>::data(index, role);
  }

 private:
  QIcon icon_ = verifiedIcon();
};

}  // namespace

CustomerListScreen::CustomerListScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  state_ = new CustomerListState(
      context.services.get<CustomerService>(), [this](const QString& text) { showToast(this, text); }, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Customer List"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  TextFieldOptions search;
  search.decoration = CommonStyle::inputDecoration({}, QStringLiteral("Search"));
  search.compact = true;
  // A phone keypad, because the search matches phone numbers.
  search.keyboardType = KeyboardType::Phone;
  search_ = new CustomTextFormField(search, bar);
  connect(search_, &CustomTextFormField::textChanged, this,
          [this](const QString& text) { state_->setSearchText(text); });
  search_->setFixedWidth(260);
  bar->addTrailingWidget(search_);
  sync_ = bar->addIconAction(SyncButton::syncIcon(Qt::black), [this] { state_->sync(); });
  layout->addWidget(bar);
  status_ = new FetchStatus(
      CustomerListState::kFetchFailed, [this] { state_->sync(); }, this);
  // The banner starts in its loaded state until the fetch reports a phase.
  status_->loaded();
  layout->addWidget(status_);

  // The model reads state_->rows() and follows its changes.
  auto* model = new CustomerTableModel(state_->rows(), CustomerListState::columns(), this);
  table_ = dataTable(model, Theme::grey200(), Qt::black, this);
  table_->setIconSize(QSize(20, 20));
  table_->setWordWrap(true);
  // Column 0 holds the number and the seal; the last column stretches to fill the rest.
  table_->setColumnWidth(0, 80);
  table_->setColumnWidth(1, 200);
  table_->setColumnWidth(2, 240);
  table_->setColumnWidth(3, 140);
  table_->setColumnWidth(4, 140);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->setDefaultSectionSize(56);
  auto* body = new QVBoxLayout();
  body->setContentsMargins(16, 12, 16, 12);
  body->addWidget(table_);
  layout->addLayout(body, 1);

  connect(&state_->fetch(), &ListFetch::phaseChanged, this, [this](ListFetch::Phase phase) {
    switch (phase) {
      case ListFetch::Phase::Loading:
        status_->loading();
        break;
      case ListFetch::Phase::Failed:
        status_->failed();
        break;
      // Every phase other than Loading and Failed shows as loaded.
      default:
        status_->loaded();
    }
    // The sync action is disabled while a fetch runs.
    sync_->setEnabled(phase != ListFetch::Phase::Loading);
  });
  state_->sync();
}

}  // namespace kelvora
