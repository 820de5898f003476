/*
 * Shows the ticket groups page on top of TicketGroupManageState. The constructor builds a title
 * bar, a sideways strip of group buttons, the add-product button with a hint, and the selected
 * group's products drawn by MemberDelegate. The state emits selectionChanged on group list changes
 * and on a new selection. That signal rebuilds the strip and hint and repaints the member rows,
 * while member list changes reach the view through the model. Tapping a group selects it, holding
 * it asks to remove it, and tapping a product asks to send it back to the default group.
 */
#include "ui/screens/printers/ticket_group_manage_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "services/product_service.h"
#include "services/service_registry.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/card_delegate.h"
#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/screens/printers/ticket_group_dialogs.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// The palette mark of a group's button, in the group's colour.
QIcon paletteIcon(uint32_t argb) {
  // A 48-pixel transparent square holding a 40-pixel circle inset by 4.
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 0, 90), 2));
  // OR-ing in the top byte forces full opacity, so a colour stored with zero alpha, such as
  // 0x002196F3, still draws as 0xFF2196F3.
  p.setBrush(QColor::fromRgba(argb | 0xFF000000u));
  p.drawEllipse(QRectF(4, 4, 40, 40));
  return QIcon(pixmap);
}

// A member's card with the delete icon at its end, on groups whose members can leave (BadgeRole set).
class MemberDelegate : public CardDelegate {
 public:
  using CardDelegate::CardDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    CardDelegate::paint(painter, option, index);
    // Rows without BadgeRole, which is every row of the default group, get no trash icon.
    if (!index.data(BadgeRole).toBool()) return;
    const QRect card = cardRect(option.rect);
    // A 24-pixel icon, vertically centred, whose right edge sits 16 pixels inside the card: its x
    // is card.right() minus 40.
    const QRect icon(card.right() - 16 - 24, card.center().y() - 12, 24, 24);
    trash_.paint(painter, icon);
  }

 private:
  // Built once per delegate rather than on each paint.
  QIcon trash_ = Icons::trash(Theme::error());
};

}  // namespace

TicketGroupManageScreen::TicketGroupManageScreen(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto& services = context.services;
  state_ = new TicketGroupManageState(
      services.get<TicketGroupService>(), services.get<TicketProductService>(), services.get<ProductService>(),
      [this](const QString& question, std::function<void()> onYes) {
        // The alert runs onYes only when answered yes.
        confirmationAlert(this, question, std::move(onYes));
      },
      this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Manage Ticket Group"), this);
  Navigator* navigator = &context.navigator;
  // Captures the navigator rather than this screen.
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  bar->addTextAction(QStringLiteral("Add Ticket Group"), Icons::plus(Theme::primary()),
                     [this] { openAddTicketGroup(); });
  layout->addWidget(bar);

  auto* body = new QVBoxLayout();
  body->setContentsMargins(24, 12, 24, 12);
  body->setSpacing(10);
  auto* strip = new QScrollArea(this);
  strip->setFrameShape(QFrame::NoFrame);
  strip->setWidgetResizable(true);
  // One row of buttons, 72 pixels tall, that scrolls sideways only.
  strip->setFixedHeight(72);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* stripBody = new QWidget(strip);
  buttons_ = new QHBoxLayout(stripBody);
  buttons_->setContentsMargins(0, 0, 0, 0);
  strip->setWidget(stripBody);
  body->addWidget(strip);

  addProduct_ = new CustomButton(
      QStringLiteral("ADD PRODUCT TO YOUR KITCHEN GROUP"), true, [this] { openSelectProduct(); }, this);
  body->addWidget(addProduct_, 0, Qt::AlignLeft);
  hint_ = new QLabel(this);
  hint_->setFont(Theme::font(14));
  hint_->setWordWrap(true);
  body->addWidget(hint_);

  model_ = new ObservableListModel<ProductModel>(
      state_->members(),
      [this](const ProductModel& p, int role) -> QVariant {
        if (role == TitleRole) return QString::fromStdString(p.itemName);
        // True for every member unless the selected group is the default, matching removeMember's
        // refusal there.
        if (role == BadgeRole) return !state_->selectedIsDefault();
        return {};
      },
      this);
  view_ = cardListView(model_, new MemberDelegate({.background = Qt::white, .titlePixelSize = 18}), this);
  // A tap asks to remove the tapped product; on the default group the state returns without
  // asking.
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { state_->removeMember(index.row()); });
  body->addWidget(view_, 1);
  layout->addLayout(body, 1);

  // A few groups: their buttons are widgets, built again when the list or the selection changes.
  connect(state_, &TicketGroupManageState::selectionChanged, this, &TicketGroupManageScreen::rebuildButtons);
  // Built once here because selectionChanged has not fired yet.
  rebuildButtons();
}

void TicketGroupManageScreen::rebuildButtons() {
  // takeAt(0) until null also takes the old stretch. deleteLater is used because the button whose
  // tap led here, through select and selectionChanged, is still running its handler.
  while (auto* item = buttons_->takeAt(0)) {
    if (auto* w = item->widget()) w->deleteLater();
    delete item;
  }
  groupButtons_.clear();
  for (const auto& group : state_->groups()) {
    CustomButtonOptions o;
    o.label = TicketGroupManageState::buttonLabel(group);
    o.highlighted = group.id == state_->selectedId();
    o.icon = paletteIcon(group.color);
    o.fontSize = 16;
    const std::string id = group.id;
    // Captures the group id, not the position, so the handler stays tied to the same group until
    // the next rebuild.
    o.onTap = [this, id] { state_->select(id); };
    // The state asks before removing and ignores the default group.
    o.onLongPress = [this, id] { state_->removeGroup(id); };
    auto* button = new CustomButton(o, buttons_->parentWidget());
    buttons_->addWidget(button);
    groupButtons_.push_back(button);
  }
  // The stretch keeps the buttons packed to the left.
  buttons_->addStretch(1);
  const auto selected = state_->selected();
  // The default group gets the fallback explanation, and any other group gets the tap and hold
  // instructions.
  hint_->setText(selected && selected->isDefault
                     ? QStringLiteral("Products without a group of their own print with %1.")
                           .arg(QString::fromStdString(selected->name))
                     : QStringLiteral("Tap a product to send it back to the default group; hold a group's button "
                                      "to remove the group."));
  // Repaints every row so the trash icons follow a change of selection. refreshMembers skips equal
  // lists, so the model would otherwise not refresh them.
  if (model_->rowCount() > 0) model_->changed(0, model_->rowCount() - 1);
}

void TicketGroupManageScreen::openAddTicketGroup() {
  // The dialog's result is unused; the new group reaches the strip through the state's
  // subscription to the group list.
  showAppDialog(this, new AddTicketGroup(context_.services.get<TicketGroupService>()));
}

void TicketGroupManageScreen::openSelectProduct() {
  const auto group = state_->selected();
  // With no selected group, nothing opens.
  if (!group) return;
  auto& services = context_.services;
  // The picker gets a copy of the group as it is when opened.
  showAppDialog(this, new SelectProduct(services.get<ProductService>(), services.get<TicketGroupService>(),
                                        services.get<TicketProductService>(), *group));
}

}  // namespace kelvora
