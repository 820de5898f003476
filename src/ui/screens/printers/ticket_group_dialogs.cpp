/*
 * Builds the two ticket-group dialog bodies. AddTicketGroup collects a required name and a colour,
 * shown on a swatch that opens a QColorDialog, and on Submit it adds the group and closes with the
 * new id. SelectProduct wraps a SelectProductState: the search field refilters the candidates,
 * tapping a row toggles its chosen mark, and Save stores the choices and closes with true.
 */
#include "ui/screens/printers/ticket_group_dialogs.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/ticket_group_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/form_dialog.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/models/card_delegate.h"
#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/screens/printers/ticket_group_manage_state.h"

namespace kelvora {

namespace {

// A round swatch of the group's colour: 58 wide, a finger's target.
class ColorSwatch : public QPushButton {
 public:
  explicit ColorSwatch(QWidget* parent) : QPushButton(parent) {
    // Fixed at 58 by 58 pixels so layouts never shrink the tap target.
    setFixedSize(58, 58);
    setCursor(Qt::PointingHandCursor);
  }
  void setColor(const QColor& color) {
    color_ = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(color_);
    // Inset by one pixel so the one-pixel outline is not clipped at the button's edge; the corners
    // have a radius of 8.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  }

 private:
  QColor color_;
};

}  // namespace

AddTicketGroup::AddTicketGroup(TicketGroupService& groups, QWidget* parent) : QWidget(parent), groups_(groups) {
  auto* fields = formDialogFrame(this, 350, QStringLiteral("Add Ticket Group"), form_);
  TextFieldOptions name;
  name.decoration = CommonStyle::inputDecoration(QStringLiteral("Name"));
  // A name made only of spaces fails with "Required", so submit never adds a blank group.
  name.validator = [](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
  };
  name_ = new CustomTextFormField(name, form_);
  fields->addWidget(name_);
  auto* colorRow = new QHBoxLayout();
  auto* swatch = new ColorSwatch(form_);
  // Starts with color_'s initial value, kMaterialBlue.
  swatch->setColor(color_);
  swatch_ = swatch;
  connect(swatch_, &QAbstractButton::clicked, this, [this] { pickColor(); });
  colorRow->addWidget(swatch_);
  auto* caption = new QLabel(QStringLiteral("Colour of the group's button"), form_);
  caption->setFont(CommonStyle::labelFont());
  colorRow->addWidget(caption, 1);
  fields->addLayout(colorRow);
  submit_ =
      formDialogButtons(this, form_, QStringLiteral("Back"), QStringLiteral("Submit"), [this] { submit(); }).second;
}

void AddTicketGroup::setColor(const QColor& color) {
  // An invalid colour is ignored, keeping the previous colour and swatch.
  if (!color.isValid()) return;
  color_ = color;
  // The cast holds because the constructor sets swatch_ to a ColorSwatch.
  static_cast<ColorSwatch*>(swatch_)->setColor(color_);
}

void AddTicketGroup::pickColor() {
  // open() shows the picker without blocking, and WA_DeleteOnClose frees it once closed; setColor
  // runs only when a colour is accepted.
  auto* picker = new QColorDialog(color_, this);
  picker->setAttribute(Qt::WA_DeleteOnClose);
  picker->setWindowTitle(QStringLiteral("Pick a colour"));
  connect(picker, &QColorDialog::colorSelected, this, &AddTicketGroup::setColor);
  picker->open();
}

bool AddTicketGroup::submit() {
  // Failed validation leaves the dialog open and returns false.
  if (!form_->validate()) return false;
  // The name is stored trimmed and the colour as an rgba value that includes alpha.
  const auto group = groups_.addTicketGroup(color_.rgba(), name_->text().trimmed().toStdString());
  // The dialog's result is the new group's id.
  AppDialog::closeFrom(this, QString::fromStdString(group.id));
  return true;
}

SelectProduct::SelectProduct(ProductService& products, TicketGroupService& groups, TicketProductService& map,
                             TicketGroupModel group, QWidget* parent)
    : QWidget(parent) {
  // Owned by this widget, so the state lives exactly as long as the dialog.
  state_ = new SelectProductState(products, groups, map, std::move(group), this);
  AppForm* form = nullptr;
  auto* fields = formDialogFrame(
      this, 450, QStringLiteral("Add products to ") + QString::fromStdString(state_->group().name), form);
  TextFieldOptions search;
  search.decoration = CommonStyle::inputDecoration(QStringLiteral("Search Item"));
  // Every edit reruns setSearch, which rebuilds the candidate list.
  search.onChanged = [this](const QString& text) { state_->setSearch(text); };
  search_ = new CustomTextFormField(search, form);
  fields->addWidget(search_);
  auto* clear = new CustomButton(
      QStringLiteral("Clear"), false,
      [this] {
        search_->clear();
        // The state's search is reset directly as well, so the list is sure to show every
        // candidate again.
        state_->setSearch({});
      },
      form);
  fields->addWidget(clear, 0, Qt::AlignRight);

  model_ = new ObservableListModel<ProductModel>(
      state_->candidates(),
      [this](const ProductModel& p, int role) -> QVariant {
        if (role == TitleRole) {
          // Chosen products get a check-mark prefix; toggle replaces the row so this text is read
          // again.
          return (state_->isChosen(p.id) ? QStringLiteral("✓  ") : QString()) + QString::fromStdString(p.itemName);
        }
        return {};
      },
      this);
  view_ = cardListView(model_, new CardDelegate({.background = Theme::grey200(), .titlePixelSize = 18}), this);
  view_->setFixedHeight(500);
  // View rows are candidate indexes because the model shows state_->candidates().
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { state_->toggle(index.row()); });
  // The list is added to this widget's own layout, outside the form's fields.
  static_cast<QVBoxLayout*>(layout())->addWidget(view_);
  save_ = formDialogButtons(this, nullptr, QStringLiteral("Back"), QStringLiteral("Save"), [this] { save(); }).second;
}

void SelectProduct::save() {
  // The choices are stored before the dialog closes with true.
  state_->save();
  AppDialog::closeFrom(this, true);
}

}  // namespace kelvora
