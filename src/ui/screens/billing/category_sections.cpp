/*
 * Builds the billing screen's filter widgets, which all read and write their filters through the
 * shared BillingState. The side overlay shows a meal-time button above one tile per category; it
 * rebuilds its tiles when the category list changes and rehighlights them on filterChanged. The
 * meal-time dialog and the filter sheet are built once from the state as it is then, and each of
 * their buttons applies a filter and closes its dialog through AppDialog::closeFrom. Tiles carry
 * their category id as a property so refresh can match them against the selection.
 */
#include "ui/screens/billing/category_sections.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/order/billing_rules.h"
#include "core/text_case.h"
#include "services/category_service.h"
#include "services/service_registry.h"
#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/screens/billing/billing_state.h"

namespace kelvora {

namespace {

QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The common look of every filter button: a highlight flag and a tap action, with fixed padding
// and font size.
CustomButton* chip(const QString& label, bool on, std::function<void()> tap, QWidget* parent) {
  CustomButtonOptions o;
  o.label = label;
  o.highlighted = on;
  o.onTap = std::move(tap);
  o.padding = {14, 10, 14, 10};
  o.fontSize = 15;
  return new CustomButton(o, parent);
}

// The meal-time button opens a choice below it.
QIcon downArrow() {
  // A white chevron on a transparent 48 by 48 pixmap.
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF{{12, 18}, {24, 30}, {36, 18}});
  return QIcon(pm);
}

// Compares by id, so a copy of the category taken earlier still matches.
bool isSelected(const BillingState& state, const CategoryModel& c) {
  return state.selectedCategory() && state.selectedCategory()->id == c.id;
}

}  // namespace

BillingCategorySection::BillingCategorySection(BillingState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setFixedWidth(kWidth);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 8, 6, 8);
  layout->setSpacing(4);
  CustomButtonOptions o;
  o.label = fromStd(menuTypeButtonText(state_.selectedMenuType()));
  o.highlighted = true;
  // The overlay only emits; opening the dialog is left to the signal's receiver.
  o.onTap = [this] { Q_EMIT menuTypeDialogAsked(); };
  o.padding = {10, 12, 10, 12};
  o.icon = downArrow();
  menuType_ = new CustomButton(o, this);
  layout->addWidget(menuType_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent; setWidget hands it to the scroll area.
  auto* body = new QWidget();
  list_ = new QVBoxLayout(body);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(4);
  // The stretch stays last: tiles are inserted before it by index, so they pack at the top.
  list_->addStretch();
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);
  // The handle is kept in categories_, and any category change rebuilds all tiles.
  categories_ =
      state_.services().get<CategoryService>().categoryList.subscribe([this](const ListChange&) { rebuild(); });
  connect(&state_, &BillingState::filterChanged, this, [this] { refresh(); });
  rebuild();
}

void BillingCategorySection::rebuild() {
  // deleteLater defers deletion to the event loop, so the old tiles go once the current event is
  // handled.
  for (auto* t : tiles_) t->deleteLater();
  tiles_.clear();
  int at = 0;
  for (const auto& c : state_.services().get<CategoryService>().categoryList) {
    auto* tile = chip(
        fromStd(capitalizeWords(c.name)), false, [this, c] { state_.tapCategory(c); }, list_->parentWidget());
    tile->setProperty("categoryId", QString::fromStdString(c.id));
    list_->insertWidget(at++, tile);
    tiles_.push_back(tile);
  }
  refresh();
}

// Highlights only the tile whose categoryId equals the selected id; with no selection, no tile is
// highlighted.
void BillingCategorySection::refresh() {
  menuType_->setLabel(fromStd(menuTypeButtonText(state_.selectedMenuType())));
  const auto& selected = state_.selectedCategory();
  for (auto* t : tiles_)
    t->setHighlighted(selected && t->property("categoryId").toString().toStdString() == selected->id);
}

MenuTypeDialog::MenuTypeDialog(BillingState& state, QWidget* parent) : QWidget(parent) {
  setFixedWidth(320);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  // Buttons are stored in kAllMenuTypes order, which button() relies on to map a type to its
  // index.
  for (MenuType type : kAllMenuTypes) {
    auto* b = chip(
        fromStd(menuTypeLabel(type)), type == state.selectedMenuType(),
        [this, &state, type] {
          // Sets the type directly, unlike the sheet's toggling chips, so picking the current type
          // keeps it.
          state.changeMenuType(type);
          AppDialog::closeFrom(this, true);
        },
        this);
    buttons_.push_back(b);
    layout->addWidget(b);
  }
}

CustomButton* MenuTypeDialog::button(MenuType type) const {
  for (std::size_t i = 0; i < std::size(kAllMenuTypes); ++i) {
    if (kAllMenuTypes[i] == type) return buttons_[i];
  }
  return nullptr;
}

NewCategorySection::NewCategorySection(BillingState& state, QWidget* parent) : QWidget(parent) {
  setMinimumWidth(640);
  setMaximumWidth(900);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 12, 20, 20);
  auto* top = new QHBoxLayout();
  auto* title = new QLabel(QStringLiteral("Menu Type"), this);
  title->setFont(Theme::font(18, QFont::Bold));
  top->addWidget(title);
  top->addStretch();
  top->addWidget(new IconButton(
      Icons::close(), [this] { AppDialog::closeFrom(this); }, this));
  layout->addLayout(top);
  auto* types = new QHBoxLayout();
  for (MenuType type : kAllMenuTypes) {
    auto* c = chip(
        fromStd(menuTypeLabel(type)), type == state.selectedMenuType(),
        [this, &state, type] {
          // Toggles: picking the current type resets the filter to ALL.
          state.tapMenuTypeChip(type);
          AppDialog::closeFrom(this, true);
        },
        this);
    menuTypes_.push_back(c);
    types->addWidget(c);
  }
  types->addStretch();
  layout->addLayout(types);
  auto* catTitle = new QLabel(QStringLiteral("Category"), this);
  catTitle->setFont(Theme::font(18, QFont::Bold));
  layout->addWidget(catTitle);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget();
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  // The All chip takes cell 0,0 and is lit when no category is selected; categories fill the grid
  // from index 1, five per row.
  all_ = chip(
      QStringLiteral("All"), !state.selectedCategory(),
      [this, &state] {
        state.changeCategory(std::nullopt);
        AppDialog::closeFrom(this, true);
      },
      body);
  grid->addWidget(all_, 0, 0);
  int i = 1;
  for (const auto& c : state.services().get<CategoryService>().categoryList) {
    auto* b = chip(
        fromStd(capitalizeWords(c.name)), isSelected(state, c),
        [this, &state, c] {
          state.tapCategory(c);
          AppDialog::closeFrom(this, true);
        },
        body);
    categories_.push_back(b);
    // Example: i = 7 lands in row 1, column 2.
    grid->addWidget(b, i / 5, i % 5);
    ++i;
  }
  scroll->setWidget(body);
  // Example: 12 categories leave i at 13, giving 60 * (1 + 2) = 180 pixels; the height never
  // exceeds 360.
  scroll->setMinimumHeight(std::min(360, 60 * (1 + i / 5)));
  layout->addWidget(scroll, 1);
}

CustomButton* NewCategorySection::menuTypeChip(MenuType type) const {
  // The same index lookup as MenuTypeDialog::button, relying on chips stored in kAllMenuTypes
  // order.
  for (std::size_t i = 0; i < std::size(kAllMenuTypes); ++i) {
    if (kAllMenuTypes[i] == type) return menuTypes_[i];
  }
  return nullptr;
}

}  // namespace kelvora
