/*
 * Shows the dine-in floor as a modal picker. A FloorModel owned by the picker, over the table and
 * order services, feeds one TableGroupCard per group. Each card's filter proxy keeps only the rows
 * that canPick_ accepts. A tap emits picked; showTablePicker turns that into closing the dialog
 * with the table's id. The dialog's result callback then looks the id up in TableService, so the
 * answer carries the table as the service holds it at that moment.
 */
#include "ui/screens/order_place/table_picker.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/table_service.h"
#include "services/timer_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/floor_model.h"
#include "ui/screens/order_place/status_tile_delegate.h"

namespace kelvora {

TablePicker::TablePicker(ServiceRegistry& services, const QString& title,
                         std::function<bool(const TableModel&)> canPick, QWidget* parent)
    : QWidget(parent), canPick_(std::move(canPick)) {
  setObjectName(QStringLiteral("tablePicker"));
  setFixedSize(920, 600);
  floor_ = new FloorModel(services.get<TableService>(), services.get<OrderService>(), this);
  auto& timer = services.get<TimerService>();
  // Captures the service by reference, so each tile's age is measured against the service's
  // current time at paint.
  auto now = [&timer] { return timer.now.get(); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(12);
  auto* heading = new QLabel(title, this);
  heading->setFont(Theme::font(22, QFont::Bold));
  layout->addWidget(heading);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QWidget();
  auto* cards = new QVBoxLayout(column);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(12);
  // The cast assumes each card's proxy sits over a TableTilesModel. The ListFilter argument is
  // ignored; only canPick_ decides.
  auto accepts = [this](const QAbstractItemModel& source, int row, const ListFilter&) {
    return canPick_(static_cast<const TableTilesModel&>(source).tile(row).table);
  };
  // The number of groups is read once, so a group added after construction gets no card.
  for (int g = 0; g < floor_->groupCount(); ++g) {
    auto* card =
        new TableGroupCard(*floor_, g, new StatusTileDelegate(StatusTileDelegate::Kind::Table, now), false, column);
    card->proxy()->setPredicate(accepts);
    // A group with nothing to choose takes no room.
    card->setVisible(card->proxy()->rowCount() > 0);
    // canPick_ is checked again at tap time, not left to the filter alone.
    connect(card, &TableGroupCard::tableTapped, this, [this](const TableModel& t) {
      if (canPick_(t)) Q_EMIT picked(t);
    });
    cards_.push_back(card);
    cards->addWidget(card);
  }
  empty_ = new QLabel(QStringLiteral("No table can be chosen for this."), column);
  empty_->setFont(Theme::font(18));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(80);
  // Like the cards' visibility, this note is set only once, at construction.
  empty_->setVisible(choosableCount() == 0);
  cards->addWidget(empty_);
  cards->addStretch();
  scroll->setWidget(column);
  layout->addWidget(scroll, 1);

  CustomButtonOptions cancel;
  cancel.label = QStringLiteral("Cancel");
  cancel.fontSize = 18;
  cancel.padding = {24, 14, 24, 14};
  cancel.onTap = [this] { AppDialog::closeFrom(this); };
  auto* row = new QHBoxLayout();
  row->addStretch();
  row->addWidget(new CustomButton(cancel, this));
  layout->addLayout(row);
}

// Sums the filtered rows over all cards; a hidden card adds 0.
int TablePicker::choosableCount() const {
  int n = 0;
  for (auto* card : cards_) n += card->proxy()->rowCount();
  return n;
}

void showTablePicker(QWidget* screen, ServiceRegistry& services, const QString& title,
                     std::function<bool(const TableModel&)> canPick,
                     std::function<void(std::optional<TableModel>)> answer) {
  // Created without a parent and handed to showAppDialog.
  auto* picker = new TablePicker(services, title, std::move(canPick));
  QObject::connect(picker, &TablePicker::picked, picker,
                   [picker](const TableModel& t) { AppDialog::closeFrom(picker, QString::fromStdString(t.id)); });
  auto* tables = &services.get<TableService>();
  // The result is the table id string. Cancel closes without a value, whose string form is empty,
  // and that gives nullopt. An id that no longer matches any table also falls through to nullopt.
  showAppDialog(screen, picker, [tables, answer = std::move(answer)](const QVariant& result) {
    // With no answer callback, the result is dropped.
    if (!answer) return;
    const std::string id = result.toString().toStdString();
    if (!id.empty()) {
      for (const auto& group : tables->tableGroups) {
        for (const auto& t : group.tables) {
          // The first table with a matching id in any group is returned.
          if (t.id == id) return answer(t);
        }
      }
    }
    answer(std::nullopt);
  });
}

}  // namespace kelvora
