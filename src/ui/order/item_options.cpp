/*
 * Builds the option dialogs for an order line: the add-on picker, the quantity pad and two notes
 * dialogs. Each dialog is a content widget that an ask function places in an AppDialog with a
 * close callback. The add-on groups and the guest notes live in shared_ptrs, so the close callback
 * holds its own reference to the data the widget edits. The quantity pad's tiles are a list view
 * painted by a delegate that asks the widget for the highlighted number on every paint, so an edit
 * only needs a repaint. AddKotNotes writes each flag tap through OrderService and follows the
 * order list, while AddNewKotNotes edits a private copy.
 */
#include "ui/order/item_options.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/order/money.h"
#include "core/order/select_qty.h"
#include "services/order_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/input_filter.h"
#include "ui/common/theme.h"

namespace kelvora {

namespace {

// Passes pointer and length explicitly, so the view does not need to be null-terminated.
QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* title(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(Theme::font(Theme::kTitleTextSize, QFont::Bold));
  return label;
}

// The quantity pad's tile: green with white text for the number in the field.
class QtyTileDelegate : public QStyledItemDelegate {
 public:
  // `highlighted` is called on every paint, so tile colours always follow the field's current text
  // with no cached state to keep in sync.
  QtyTileDelegate(std::function<int()> highlighted, QObject* parent)
      : QStyledItemDelegate(parent), highlighted_(std::move(highlighted)) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The model lists 1..kTiles in row order, so row 0 is tile 1; row 11 paints "12".
    const int number = index.row() + 1;
    const bool on = number == highlighted_();
    // Shrinks each tile by 3 px on every side inside its kTileSize grid cell, which leaves a 6 px
    // gap between neighbouring tiles.
    const QRectF r = QRectF(option.rect).adjusted(3, 3, -3, -3);
    // save/restore keeps the pen, brush, font and antialiasing set here from carrying over to
    // other items painted by the view.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(on ? QColor(0xFF388E3C) : QColor::fromRgba(Theme::kGrey200));
    p->drawRoundedRect(r, 6, 6);
    p->setPen(on ? Qt::white : Qt::black);
    p->setFont(Theme::font(16, QFont::DemiBold));
    p->drawText(r, Qt::AlignCenter, QString::number(number));
    p->restore();
  }
  // Matches the grid size that SelectQtyWidget gives the list view, so every tile fills one cell.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {SelectQtyWidget::kTileSize, SelectQtyWidget::kTileSize};
  }

 private:
  std::function<int()> highlighted_;
};

// "Back" and "Save" side by side.
std::pair<CustomButton*, CustomButton*> backSaveRow(QWidget* dialog, QVBoxLayout* layout, std::function<void()> back,
                                                    std::function<void()> save) {
  auto* row = new QHBoxLayout();
  auto* b = new CustomButton(QStringLiteral("Back"), false, std::move(back), dialog);
  auto* s = new CustomButton(QStringLiteral("Save"), true, std::move(save), dialog);
  b->setPadding({16, 12, 16, 12});
  s->setPadding({16, 12, 16, 12});
  // Stretch 1 on both buttons makes them share the row equally.
  row->addWidget(b, 1);
  row->addWidget(s, 1);
  layout->addLayout(row);
  return {b, s};
}

// Both notes dialogs use this field: multiline, 2 to 4 lines tall, starting from the given text.
CustomTextFormField* makeNotesField(const QString& text, QWidget* parent) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Notes"));
  o.initialValue = text;
  o.keyboardType = KeyboardType::Multiline;
  o.minLines = 2;
  o.maxLines = 4;
  return new CustomTextFormField(o, parent);
}

}  // namespace

// ---- SelectModifier

SelectModifier::SelectModifier(const ProductModel& product, QWidget* parent)
    : QWidget(parent), groups_(std::make_shared<std::vector<AddonGroupModel>>(buildAddonGroups(product))) {
  // groups_ is built from the product before any widget exists. The tile callbacks capture group
  // and add-on indices rather than pointers, so tapAddon can bounds-check them.
  setFixedWidth(500);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  outer->setSpacing(8);
  outer->addWidget(title(fromStd(product.itemName), this));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget();
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(6);
  // Adds exactly one header and one tile row per group, in groups_ order. refresh indexes
  // headers_[g] and tiles_[g] without checks and depends on this.
  for (std::size_t g = 0; g < groups_->size(); ++g) {
    const auto& group = (*groups_)[g];
    auto* header = new QLabel(fromStd(group.header()), body);
    header->setFont(Theme::font(16, QFont::DemiBold));
    header->setContentsMargins(12, 10, 12, 10);
    header->setAutoFillBackground(true);
    headers_.push_back(header);
    list->addWidget(header);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    tiles_.emplace_back();
    for (std::size_t a = 0; a < group.addons.size(); ++a) {
      const auto& addon = group.addons[a];
      CustomButtonOptions o;
      // The tile label has two lines: the add-on's name, then its price as formatted by
      // numToAmount.
      o.label = fromStd(addon.name()) + QStringLiteral("\n") + fromStd(numToAmount(addon.itemAddonPrice(), true));
      o.onTap = [this, g, a] { tapAddon(g, a); };
      o.padding = {12, 10, 12, 10};
      o.fontSize = 15;
      auto* tile = new CustomButton(o, body);
      tiles_.back().push_back(tile);
      // Three tiles per grid row. For example, add-on index 4 goes to row 1, column 1.
      grid->addWidget(tile, static_cast<int>(a / 3), static_cast<int>(a % 3));
    }
    list->addLayout(grid);
  }
  list->addStretch();
  scroll->setWidget(body);
  // The minimum height is a 60 px base plus 120 px per group, capped at 420. One group gives 180;
  // three or more give 420.
  scroll->setMinimumHeight(std::min(420, 60 + 120 * static_cast<int>(groups_->size())));
  outer->addWidget(scroll, 1);
  // "Done" closes the dialog with true. askAddons ignores the result value, so this and the escape
  // key end the dialog the same way.
  done_ = new CustomButton(
      QStringLiteral("Done"), true, [this] { AppDialog::closeFrom(this, true); }, this);
  done_->setPadding({16, 12, 16, 12});
  outer->addWidget(done_);
  // Paints the header colours and tile highlights for the groups' initial selection.
  refresh();
}

// An out-of-range group is ignored. Repainting happens only when the group's tap reports a change.
void SelectModifier::tapAddon(std::size_t group, std::size_t addon) {
  if (group >= groups_->size()) return;
  if ((*groups_)[group].tap(addon)) refresh();
}

CustomButton* SelectModifier::addonTile(std::size_t group, std::size_t addon) const {
  if (group >= tiles_.size() || addon >= tiles_[group].size()) return nullptr;
  return tiles_[group][addon];
}

QLabel* SelectModifier::groupHeader(std::size_t group) const {
  return group < headers_.size() ? headers_[group] : nullptr;
}

// A header turns green when its group is within limits and red otherwise. Each tile's highlight
// then follows the group's selection for that add-on.
void SelectModifier::refresh() {
  for (std::size_t g = 0; g < groups_->size(); ++g) {
    const auto& group = (*groups_)[g];
    QPalette pal = headers_[g]->palette();
    pal.setColor(QPalette::Window, group.withinLimits() ? QColor(0xFFC8E6C9) : QColor(0xFFFFCDD2));
    headers_[g]->setPalette(pal);
    for (std::size_t a = 0; a < tiles_[g].size(); ++a) tiles_[g][a]->setHighlighted(group.isSelected(a));
  }
}

AppDialog* askAddons(QWidget* parent, const ProductModel& product,
                     std::function<void(std::optional<std::vector<AddonsModel>>)> done) {
  auto* content = new SelectModifier(product);
  // Takes the shared groups before the dialog is shown, so the callback reads the final selection
  // through its own reference.
  auto groups = content->sharedGroups();
  AppDialogOptions options;
  options.barrierDismissible = false;  // a tap beside it does not close it; the back action does
  // Escape may close the dialog, and that still calls done with the chosen add-ons.
  options.escapeDismissible = true;
  // Closing always confirms: the back key's empty result counts the same as "Done".
  return showAppDialog(
      parent, content, [groups, done = std::move(done)](const QVariant&) { done(chosenAddons(*groups)); }, options);
}

// ---- SelectQtyWidget

SelectQtyWidget::SelectQtyWidget(QWidget* parent) : QWidget(parent) {
  setFixedSize(370, 425);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  QStringList numbers;
  numbers.reserve(kTiles);
  // The model's strings run "1" to "1000". The delegate paints row + 1, not these strings.
  for (int i = 1; i <= kTiles; ++i) numbers << QString::number(i);
  grid_ = new QListView(this);
  // Icon mode with static movement, uniform sizes and a fixed grid makes the list a wrapping grid
  // of equal tiles. Adjust reflows the tiles when the view is resized.
  grid_->setViewMode(QListView::IconMode);
  grid_->setUniformItemSizes(true);
  grid_->setMovement(QListView::Static);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setGridSize({kTileSize, kTileSize});
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Selection is off because the only highlight is the delegate's, which is driven by the field
  // text.
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setModel(new QStringListModel(numbers, grid_));
  grid_->setItemDelegate(new QtyTileDelegate([this] { return highlighted(); }, grid_));
  connect(grid_, &QListView::clicked, this, [this](const QModelIndex& i) { tapTile(i.row() + 1); });
  layout->addWidget(grid_, 1);

  form_ = new AppForm(this);
  auto* fields = new QVBoxLayout(form_);
  fields->setContentsMargins(0, 0, 0, 0);
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Custom No"));
  o.keyboardType = KeyboardType::Number;
  o.inputFilters = {InputFilter::digitsOnly()};
  // An empty field gives "Required". Text that readQtyText rejects gives "Too large a number",
  // which uses the same parser that save applies later.
  o.validator = [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("Required");
    if (!readQtyText(text.toStdString())) return QStringLiteral("Too large a number");
    return std::nullopt;
  };
  // Repaints the grid on every edit, so the green tile tracks the typed number.
  o.onChanged = [this](const QString&) { grid_->viewport()->update(); };
  field_ = new CustomTextFormField(o, form_);
  fields->addWidget(field_);
  layout->addWidget(form_);
  std::tie(back_, save_) = backSaveRow(
      this, layout, [this] { AppDialog::closeFrom(this); },
      [this] {
        // The dialog closes only when the number validates, passing it as a qlonglong. Otherwise
        // it stays open and the field shows its message. askQuantity turns an invalid result into
        // none.
        if (const auto n = save()) AppDialog::closeFrom(this, QVariant::fromValue<qlonglong>(*n));
      });
  form_->setSubmitButton(save_);
}

// Writing the field text makes the tile the chosen quantity. The repaint then moves the highlight
// to it.
void SelectQtyWidget::tapTile(int number) {
  field_->setText(QString::number(number));
  grid_->viewport()->update();
}

// Returns the number only when the text parses and lies in 1..kTiles. "12" gives 12; "1500" or ""
// gives 0, so no tile is green.
int SelectQtyWidget::highlighted() const {
  bool ok = false;
  const int n = field_->text().toInt(&ok);
  return ok && n >= 1 && n <= kTiles ? n : 0;
}

// Validation runs first, so the message appears under the field. The same text is then read again
// by readQtyText for the value.
std::optional<int64_t> SelectQtyWidget::save() {
  if (!form_->validate()) return std::nullopt;
  return readQtyText(field_->text().toStdString());
}

AppDialog* askQuantity(QWidget* parent, std::function<void(std::optional<int64_t>)> done) {
  return showAppDialog(parent, new SelectQtyWidget(), [done = std::move(done)](const QVariant& result) {
    if (result.isValid())
      done(result.toLongLong());
    else
      done(std::nullopt);
  });
}

// ---- notes

KotNoteTiles::KotNoteTiles(std::function<void(KotNoteFlag)> onTap, QWidget* parent) : QWidget(parent) {
  // Creates one tile per kKotNoteFlags entry, three per row, in array order. tiles_ keeps that
  // order, so show and tile find a flag's tile by its position in kKotNoteFlags.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  int i = 0;
  for (KotNoteFlag flag : kKotNoteFlags) {
    CustomButtonOptions o;
    o.label = fromStd(kotNoteFlagLabel(flag));
    o.onTap = [onTap, flag] { onTap(flag); };
    o.padding = {12, 12, 12, 12};
    o.fontSize = 15;
    auto* tile = new CustomButton(o, this);
    tiles_.push_back(tile);
    grid->addWidget(tile, i / 3, i % 3);
    ++i;
  }
}

void KotNoteTiles::show(const KotNotesModel& notes) {
  for (std::size_t i = 0; i < kKotNoteFlags.size(); ++i)
    tiles_[i]->setHighlighted(kotNoteFlag(notes, kKotNoteFlags[i]));
}

// Linear search; returns null for a flag that is not in kKotNoteFlags.
CustomButton* KotNoteTiles::tile(KotNoteFlag flag) const {
  for (std::size_t i = 0; i < kKotNoteFlags.size(); ++i) {
    if (kKotNoteFlags[i] == flag) return tiles_[i];
  }
  return nullptr;
}

AddKotNotes::AddKotNotes(OrderService& orders, std::string localId, QWidget* parent)
    : QWidget(parent), orders_(orders), localId_(std::move(localId)) {
  setFixedWidth(480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(10);
  layout->addWidget(title(QStringLiteral("Add Kot Notes"), this));
  tiles_ = new KotNoteTiles([this](KotNoteFlag f) { toggle(f); }, this);
  layout->addWidget(tiles_);
  // The order is read from OrderService by localId each time it is needed, never cached. If it is
  // not found, the notes start empty and no tile is highlighted.
  const auto order = stored();
  notes_ = makeNotesField(order ? fromStd(order->kotNotes.notes) : QString(), this);
  layout->addWidget(notes_);
  std::tie(back_, save_) = backSaveRow(
      this, layout, [this] { AppDialog::closeFrom(this); }, [this] { save(); });
  if (order) tiles_->show(order->kotNotes);
  // Any change to the order list redraws the tiles from the stored order, so flag changes made
  // elsewhere also show here.
  following_ = orders_.orderList.subscribe([this](const ListChange&) {
    if (const auto o = stored()) tiles_->show(o->kotNotes);
  });
}

std::optional<PosOrderModel> AddKotNotes::stored() const {
  return orders_.populate(localId_);
}

// A tap does nothing when the order is no longer found. After the write, the tiles are redrawn
// from the stored order, falling back to the pre-write flags if it vanished.
void AddKotNotes::toggle(KotNoteFlag flag) {
  const auto order = stored();
  if (!order) return;
  orders_.updateOrder(order->copyWith({.kotNotes = withKotNoteFlagToggled(order->kotNotes, flag)}));
  tiles_->show(stored().value_or(*order).kotNotes);
}

// Keeps the stored flags and replaces only the text. If the order is gone, the text is dropped but
// the dialog still closes with true.
void AddKotNotes::save() {
  if (const auto order = stored()) {
    KotNotesModel notes = order->kotNotes;
    notes.notes = notes_->text().toStdString();
    orders_.updateOrder(order->copyWith({.kotNotes = notes}));
  }
  AppDialog::closeFrom(this, true);
}

// held_ is a copy of the handed-in notes. Nothing is stored anywhere; askGuestNotes reads the copy
// when the dialog closes.
AddNewKotNotes::AddNewKotNotes(const KotNotesModel& notes, QWidget* parent)
    : QWidget(parent), held_(std::make_shared<KotNotesModel>(notes)) {
  setFixedWidth(480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(10);
  layout->addWidget(title(QStringLiteral("Add Kot Notes"), this));
  tiles_ = new KotNoteTiles([this](KotNoteFlag f) { toggle(f); }, this);
  layout->addWidget(tiles_);
  notes_ = makeNotesField(fromStd(notes.notes), this);
  layout->addWidget(notes_);
  std::tie(back_, save_) = backSaveRow(
      this, layout, [this] { AppDialog::closeFrom(this); }, [this] { save(); });
  tiles_->show(*held_);
}

void AddNewKotNotes::toggle(KotNoteFlag flag) {
  *held_ = withKotNoteFlagToggled(*held_, flag);
  tiles_->show(*held_);
}

// Writes the text into the copy before closing with true. askGuestNotes reads the copy only on a
// valid result, so "Back" discards flag toggles as well as text.
void AddNewKotNotes::save() {
  held_->notes = notes_->text().toStdString();
  AppDialog::closeFrom(this, true);
}

AppDialog* askGuestNotes(QWidget* parent, const KotNotesModel& notes,
                         std::function<void(std::optional<KotNotesModel>)> done) {
  auto* content = new AddNewKotNotes(notes);
  auto held = content->sharedHeld();
  // The callback holds its own reference to the copy the widget edits.
  return showAppDialog(parent, content, [held, done = std::move(done)](const QVariant& result) {
    if (result.isValid())
      done(*held);
    else
      done(std::nullopt);
  });
}

}  // namespace kelvora
