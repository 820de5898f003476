#pragma once

#include <QWidget>

#include <optional>

#include "core/models/printer_model.h"
#include "core/models/ticket_group_model.h"

class QComboBox;
class QLabel;

namespace kelvora {

class AppForm;
class Clock;
class CustomButton;
class CustomTextFormField;
class PrinterService;
class TicketGroupService;

// "ADD PRINTER": paper size, connection type and address. With neither record it adds a billing
// printer, with a printer it edits that billing printer (whose connection type cannot change, so the
// drop-down shows it and is off), with a ticket group it sets that group's own printer.
class AddPrinter : public QWidget {
  Q_OBJECT
 public:
  AddPrinter(PrinterService& printers, TicketGroupService& groups, const Clock& clock,
             std::optional<PrinterModel> printer = std::nullopt, std::optional<TicketGroupModel> group = std::nullopt,
             QString address = {}, QWidget* parent = nullptr);

  QComboBox* paperSizeBox() const { return paper_; }
  QComboBox* connectionTypeBox() const { return connection_; }
  CustomTextFormField* addressField() const { return address_; }
  CustomButton* saveButton() const { return save_; }
  QLabel* message() const { return message_; }
  // What "Save" does: false when the form does not validate or nothing could be stored (then it says why).
  bool save();

 private:
  PrinterService& printers_;
  TicketGroupService& groups_;
  const Clock& clock_;
  std::optional<PrinterModel> printer_;
  std::optional<TicketGroupModel> group_;
  AppForm* form_ = nullptr;
  QComboBox* paper_ = nullptr;
  QComboBox* connection_ = nullptr;
  CustomTextFormField* address_ = nullptr;
  CustomButton* save_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace kelvora
