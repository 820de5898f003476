/*
 * Builds the guest update form, the new customer form and the read-only KOT view, each a
 * fixed-width widget shown through AppDialog. Both forms validate their AppForm on save and close
 * with a two-item list of trimmed strings. askGuestDetails and askNewCustomer unpack that list and
 * call done only when it has exactly two items, so any other close, such as Back, calls nothing.
 * KotData draws its lines with OrderLineTile and records every text it shows, in order, for
 * texts().
 */
#include "ui/order/order_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/date_time.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/input_filter.h"
#include "ui/common/theme.h"
#include "ui/order/order_line_painter.h"

namespace kelvora {

namespace {

// Passes the byte length explicitly, so a string_view that is not null-terminated is read
// correctly.
QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* heading(const QString& text, QWidget* parent, int size = Theme::kTitleTextSize) {
  auto* label = new QLabel(text, parent);
  label->setFont(Theme::font(size, QFont::Bold));
  return label;
}

// The one constructor for every field here; an empty check means no validation, and empty filters
// accept any input.
CustomTextFormField* field(const QString& label, const QString& value, QWidget* parent, FieldValidator check = {},
                           std::vector<InputFilter> filters = {}, KeyboardType keyboard = KeyboardType::Text) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label);
  o.initialValue = value;
  o.validator = std::move(check);
  o.inputFilters = std::move(filters);
  o.keyboardType = keyboard;
  return new CustomTextFormField(o, parent);
}

// Whitespace-only text counts as empty, so "   " gives "Required".
std::optional<QString> required(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

}  // namespace

UpdateGuest::UpdateGuest(const QString& name, const QString& contactNo, QWidget* parent) : QWidget(parent) {
  setFixedWidth(350);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->addWidget(heading(QStringLiteral("Update Guest"), this));
  form_ = new AppForm(this);
  auto* fields = new QVBoxLayout(form_);
  fields->setContentsMargins(0, 0, 0, 0);
  name_ = field(QStringLiteral("Name"), name, form_, checkName);
  // digitsOnly and lengthLimit(10) restrict typing, but fewer than ten digits can still be typed,
  // so checkContact enforces exactly ten on save.
  contact_ = field(QStringLiteral("Contact No"), contactNo, form_, checkContact,
                   {InputFilter::digitsOnly(), InputFilter::lengthLimit(10)}, KeyboardType::Phone);
  fields->addWidget(name_);
  fields->addWidget(contact_);
  layout->addWidget(form_);
  auto* row = new QHBoxLayout();
  // Closing without a result gives askGuestDetails's callback an empty list, so done is not
  // called.
  back_ = new CustomButton(
      QStringLiteral("Back"), false, [this] { AppDialog::closeFrom(this); }, this);
  save_ = new CustomButton(
      QStringLiteral("Save"), true, [this] { save(); }, this);
  row->addWidget(back_, 1);
  row->addWidget(save_, 1);
  layout->addLayout(row);
  form_->setSubmitButton(save_);
}

std::optional<QString> UpdateGuest::checkName(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Name Required");
  return std::nullopt;
}

std::optional<QString> UpdateGuest::checkContact(const QString& text) {
  // The text is trimmed first, so spaces around a preset value do not count; "98765" gives the
  // minimum message and ten digits pass.
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Contact No Required");
  if (t.size() < 10) return QStringLiteral("Minimum 10 digit required");
  if (t.size() > 10) return QStringLiteral("Maximum 10 digit required");
  return std::nullopt;
}

bool UpdateGuest::save() {
  if (!form_->validate()) return false;
  // askGuestDetails relies on this order: name first, then contact.
  AppDialog::closeFrom(this, QStringList{name_->text().trimmed(), contact_->text().trimmed()});
  return true;
}

AppDialog* askGuestDetails(QWidget* parent, const QString& name, const QString& contactNo,
                           std::function<void(QString, QString)> done) {
  return showAppDialog(parent, new UpdateGuest(name, contactNo), [done = std::move(done)](const QVariant& r) {
    const QStringList v = r.toStringList();
    // Any result that is not exactly two strings, including a close with no value, is ignored.
    if (v.size() == 2) done(v[0], v[1]);
  });
}

NewAddCustomer::NewAddCustomer(OrderType type, std::vector<std::string> providers, QWidget* parent) : QWidget(parent) {
  setFixedWidth(420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->addWidget(heading(QStringLiteral("Add Customer"), this));
  // Provider chips appear only for a delivery order with at least one provider; otherwise chips_
  // stays empty and tapProvider highlights nothing.
  if (type == OrderType::DELIVERY && !providers.empty()) {
    auto* chips = new QHBoxLayout();
    for (std::size_t i = 0; i < providers.size(); ++i) {
      CustomButtonOptions o;
      o.label = fromStd(providers[i]);
      // The index is captured rather than the chip, and it matches the chip's position in chips_.
      o.onTap = [this, i] { tapProvider(i); };
      o.padding = {12, 8, 12, 8};
      auto* chip = new CustomButton(o, this);
      chips_.push_back(chip);
      chips->addWidget(chip);
    }
    chips->addStretch();
    layout->addLayout(chips);
  }
  form_ = new AppForm(this);
  auto* fields = new QVBoxLayout(form_);
  fields->setContentsMargins(0, 0, 0, 0);
  name_ = field(QStringLiteral("Name"), {}, form_, required);
  phone_ = field(QStringLiteral("Phone"), {}, form_, required, {InputFilter::digitsOnly()}, KeyboardType::Phone);
  // Checked continuously: "Required" shows under an empty field from the start.
  for (auto* f : {name_, phone_}) {
    // Each field revalidates on every change, and once right away so the error shows before any
    // typing.
    f->setOnChanged([f](const QString&) { f->validate(); });
    f->validate();
  }
  fields->addWidget(name_);
  fields->addWidget(phone_);
  fields->addWidget(field(QStringLiteral("Email"), {}, form_, {}, {}, KeyboardType::Email));
  fields->addWidget(field(QStringLiteral("Tax / GST No"), {}, form_));
  layout->addWidget(form_);
  save_ = new CustomButton(
      QStringLiteral("Save Customer"), true, [this] { save(); }, this);
  save_->setPadding({16, 12, 16, 12});
  layout->addWidget(save_);
  form_->setSubmitButton(save_);
}

void NewAddCustomer::tapProvider(std::size_t index) {
  // Only the tapped chip stays highlighted; an index beyond chips_ clears them all.
  for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setHighlighted(i == index);
}

bool NewAddCustomer::save() {
  if (!form_->validate()) return false;
  // Only the name and the phone are returned, name first.
  AppDialog::closeFrom(this, QStringList{name_->text().trimmed(), phone_->text().trimmed()});
  return true;
}

AppDialog* askNewCustomer(QWidget* parent, OrderType type, std::vector<std::string> providers,
                          std::function<void(QString, QString)> done) {
  AppDialogOptions options;
  // A click outside the dialog does not dismiss it; Escape does.
  options.barrierDismissible = false;
  options.escapeDismissible = true;
  return showAppDialog(
      parent, new NewAddCustomer(type, std::move(providers)),
      [done = std::move(done)](const QVariant& r) {
        const QStringList v = r.toStringList();
        if (v.size() == 2) done(v[0], v[1]);
      },
      options);
}

KotData::KotData(const KotModel& kot, const PosOrderModel&, std::function<void()> onPrint, QWidget* parent)
    : QWidget(parent) {
  setFixedWidth(350);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  auto* top = new QHBoxLayout();
  top->addWidget(heading(fromStd(kot.name), this));
  // texts_ is appended in the same order as the widgets are added, so texts() reads top to bottom.
  texts_ << fromStd(kot.name);
  print_ = new IconButton(Icons::print(), std::move(onPrint), this);
  print_->setToolTip(QStringLiteral("Print this KOT again"));
  top->addStretch();
  top->addWidget(print_);
  outer->addLayout(top);
  auto* when = new QLabel(fromStd(toLongDateTime(kot.createdAt)), this);
  when->setFont(Theme::font(14));
  texts_ << when->text();
  outer->addWidget(when);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget();
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(2);
  // Captures the layout, body and texts_ by reference; it is only called inside this constructor.
  auto addLines = [&](const std::vector<ProductQty>& lines) {
    for (const auto& l : lines) {
      list->addWidget(new OrderLineTile(l, body));
      texts_ << OrderLinePainter::lineText(l);
    }
  };
  addLines(kot.pds);
  for (const auto& guest : kot.guestList) {
    // A guest with no lines gets no heading.
    if (guest.pds.empty()) continue;
    const QString h = QStringLiteral("Guest ") + fromStd(guest.name);
    list->addWidget(heading(h, body, 16));
    texts_ << h;
    addLines(guest.pds);
  }
  list->addStretch();
  scroll->setWidget(body);
  // The minimum height allows 60 pixels per shown text plus 40, capped at 460: 5 texts give 340,
  // and 8 texts would give 520, so they get 460. Anything beyond that scrolls.
  scroll->setMinimumHeight(std::min(460, 40 + 60 * static_cast<int>(texts_.size())));
  outer->addWidget(scroll, 1);
}

QStringList KotData::texts() const {
  return texts_;
}

}  // namespace kelvora
