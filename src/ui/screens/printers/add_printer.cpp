/*
 * Builds the printer form dialog and stores its values through saveAddPrinter. The constructor
 * fills two drop-downs whose items carry the enum value as data. It prefills the address from the
 * edited printer or from the given address, then appends an error line and the Save button below
 * the form frame. save() validates, reads the values back from the items' data, and either closes
 * the dialog as accepted or shows the returned problem and stays open.
 */
#include "ui/screens/printers/add_printer.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/form_dialog.h"
#include "ui/common/theme.h"
#include "ui/screens/printers/printer_manage_state.h"

namespace kelvora {

namespace {

// Copies exactly name.size() Latin-1 bytes, so the view need not end in a null character.
QString nameOf(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

QComboBox* dropDown(const QString& label, QWidget* parent, QVBoxLayout* fields) {
  auto* caption = new QLabel(label, parent);
  caption->setFont(CommonStyle::labelFont());
  fields->addWidget(caption);
  auto* box = new QComboBox(parent);
  box->setMinimumHeight(Theme::kMinTouchSize);
  box->setFont(Theme::font(16));
  fields->addWidget(box);
  return box;
}

}  // namespace

AddPrinter::AddPrinter(PrinterService& printers, TicketGroupService& groups, const Clock& clock,
                       std::optional<PrinterModel> printer, std::optional<TicketGroupModel> group, QString address,
                       QWidget* parent)
    : QWidget(parent),
      printers_(printers),
      groups_(groups),
      clock_(clock),
      printer_(std::move(printer)),
      group_(std::move(group)) {
  // The frame returns the layout the fields go into. The message and Save button are added later
  // to this widget's own layout, which the casts below take to be a QVBoxLayout.
  auto* fields = formDialogFrame(this, 300, QStringLiteral("ADD PRINTER"), form_);
  paper_ = dropDown(QStringLiteral("Paper Size"), form_, fields);
  for (auto size : {PrinterPaperSize::mm58, PrinterPaperSize::mm80}) {
    paper_->addItem(nameOf(toName(size)), static_cast<int>(size));
  }
  paper_->setCurrentIndex(printer_ ? static_cast<int>(printer_->paperSize) : 0);

  connection_ = dropDown(QStringLiteral("Connection Type"), form_, fields);
  for (auto type : {PrinterConnectionType::usb, PrinterConnectionType::bluetooth, PrinterConnectionType::network}) {
    connection_->addItem(nameOf(toName(type)), static_cast<int>(type));
  }
  // A new printer starts on the network connection.
  const auto type = printer_ ? printer_->connectionType : PrinterConnectionType::network;
  connection_->setCurrentIndex(static_cast<int>(type));
  // A billing printer keeps its transport when edited; offering another one would be a choice ignored.
  connection_->setEnabled(!(printer_ && !group_));

  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Printer Address"));
  // When editing, the stored address wins over any address passed in, such as one picked from a
  // scan.
  o.initialValue = printer_ ? QString::fromStdString(printer_->address) : address;
  o.validator = [](const QString& text) -> std::optional<QString> {
    // Whitespace-only input counts as empty, so "   " is reported as Required.
    if (text.trimmed().isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
  };
  address_ = new CustomTextFormField(o, form_);
  fields->addWidget(address_);

  message_ = new QLabel(this);
  message_->setWordWrap(true);
  message_->setFont(Theme::font(14));
  message_->setStyleSheet(QStringLiteral("color: #D32F2F"));
  message_->hide();
  static_cast<QVBoxLayout*>(layout())->addWidget(message_);

  save_ = new CustomButton(
      QStringLiteral("Save"), true, [this] { save(); }, this);
  static_cast<QVBoxLayout*>(layout())->addWidget(save_);
  form_->setSubmitButton(save_);
}

bool AddPrinter::save() {
  if (!form_->validate()) return false;
  AddPrinterInput input;
  input.address = address_->text();
  // Both values come from the item data, not from the row index.
  input.paperSize = static_cast<PrinterPaperSize>(paper_->currentData().toInt());
  input.connectionType = static_cast<PrinterConnectionType>(connection_->currentData().toInt());
  // A returned text is a message for the user; the dialog stays open showing it.
  if (const auto problem = saveAddPrinter(printers_, groups_, clock_, input, printer_, group_)) {
    message_->setText(*problem);
    message_->show();
    return false;
  }
  AppDialog::closeFrom(this, true);
  return true;
}

}  // namespace kelvora
