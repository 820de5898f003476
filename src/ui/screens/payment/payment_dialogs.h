#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/observable.h"

class QAbstractButton;
class QListView;
class QStringListModel;

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;
class PaymentState;

// An amount field: digits, an optional point and at most two decimals as it is typed ("12.345" keeps
// "12.34"); `wholePartRequired` needs a digit before the point. `validator` says what is wrong.
CustomTextFormField* amountField(const QString& label, bool wholePartRequired, QWidget* parent);

// The quantity pad: tiles 1 to 1000 and a "Custom No" field; "Save" closes with the whole number typed
// (any number of digits), "Back" with nothing.
class NumberPad : public QWidget {
  Q_OBJECT
 public:
  explicit NumberPad(QWidget* parent = nullptr);
  CustomTextFormField* field() const { return field_; }
  QListView* tiles() const { return tiles_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* backButton() const { return back_; }
  bool save();

 private:
  AppForm* form_ = nullptr;
  CustomTextFormField* field_ = nullptr;
  QListView* tiles_ = nullptr;
  QStringListModel* numbers_ = nullptr;
  CustomButton* save_ = nullptr;
  CustomButton* back_ = nullptr;
};

// Opens the quantity pad over the window of `parent`; `done` gets the number, or none when dismissed.
void selectQty(QWidget* parent, std::function<void(std::optional<int64_t>)> done);

// "ADD DISCOUNT": a name of at least 3 characters, an amount, and the "Percentage" / "Flat" switch (on,
// flat, at first). "Save" puts the discount on the order, replacing any earlier one.
class AddDiscount : public QWidget {
  Q_OBJECT
 public:
  explicit AddDiscount(PaymentState& state, QWidget* parent = nullptr);
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* valueField() const { return value_; }
  QAbstractButton* flatSwitch() const { return flat_; }
  bool isFlat() const { return isFlat_; }
  CustomButton* saveButton() const { return save_; }
  bool save();

 private:
  PaymentState& state_;
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* value_ = nullptr;
  QAbstractButton* flat_ = nullptr;
  bool isFlat_ = true;
  CustomButton* save_ = nullptr;
};

// "Other Charge Selection": the terminal's charges as tiles that toggle on the order (the dialog stays
// open), and a form that adds a new charge, keeps it for later orders and puts it on this one.
class OtherChargeSelection : public QWidget {
  Q_OBJECT
 public:
  explicit OtherChargeSelection(PaymentState& state, QWidget* parent = nullptr);
  ~OtherChargeSelection() override;
  // The charge tiles, in the terminal's order.
  const std::vector<CustomButton*>& tiles() const { return tiles_; }
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* chargeField() const { return charge_; }
  CustomButton* addButton() const { return add_; }
  bool add();

 private:
  void rebuildTiles();
  PaymentState& state_;
  QWidget* grid_ = nullptr;
  std::vector<CustomButton*> tiles_;
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* charge_ = nullptr;
  CustomButton* add_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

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
