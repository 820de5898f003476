#pragma once

#include <QWidget>

#include <functional>

#include "ui/order/order_charge_dialogs.h"

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;
class PaymentState;

// "CREDIT DETAILS": an amount and notes; "Apply" records the credit on the selected guest, replacing
// any earlier one.
class AddCreditTender : public QWidget {
  Q_OBJECT
 public:
  explicit AddCreditTender(PaymentState& state, QWidget* parent = nullptr);
  CustomTextFormField* amountField() const { return amount_; }
  CustomTextFormField* notesField() const { return notes_; }
  CustomButton* applyButton() const { return apply_; }
  bool apply();

 private:
  PaymentState& state_;
  AppForm* form_ = nullptr;
  CustomTextFormField* amount_ = nullptr;
  CustomTextFormField* notes_ = nullptr;
  CustomButton* apply_ = nullptr;
};

// The complementary and payout form: it checks what is typed and records nothing (this terminal keeps
// no such entries), and says so instead of looking as if it saved.
class AddCreditData : public QWidget {
  Q_OBJECT
 public:
  AddCreditData(const QString& title, std::function<void(const QString&)> toast, QWidget* parent = nullptr);
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* phoneField() const { return phone_; }
  CustomTextFormField* amountField() const { return amount_; }
  CustomButton* saveButton() const { return save_; }
  bool save();

 private:
  std::function<void(const QString&)> toast_;
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* phone_ = nullptr;
  CustomTextFormField* amount_ = nullptr;
  CustomButton* save_ = nullptr;
};

}  // namespace kelvora
