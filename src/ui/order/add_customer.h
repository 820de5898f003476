#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "core/models/new_customer_model.h"
#include "ui/order/add_customer_state.h"

class QLabel;

namespace kelvora {

class AppDialog;
class AppForm;
class CustomButton;
class CustomTextFormField;
class CustomerService;
class IconButton;

// "CUSTOMER DETAILS": finds a customer by phone number (picking one of its addresses) or takes a new
// one, and saves it with the back office; closes with the saved customer.
class AddCustomer : public QWidget {
  Q_OBJECT
 public:
  AddCustomer(CustomerService& customers, QDate today, QWidget* parent = nullptr);
  AddCustomerState& state() { return *state_; }
  CustomTextFormField* phoneField() const { return phone_; }
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* addressField() const { return address_; }
  CustomTextFormField* cityField() const { return city_; }
  CustomTextFormField* stateField() const { return stateText_; }
  CustomTextFormField* emailField() const { return email_; }
  CustomTextFormField* birthDateField() const { return birth_; }
  CustomTextFormField* loyaltyField() const { return loyalty_; }
  CustomTextFormField* walletField() const { return wallet_; }
  QWidget* searchButton() const { return search_; }
  QWidget* refreshButton() const { return refresh_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* cancelButton() const { return cancel_; }
  CustomerFormTexts texts() const;
  // Validates and saves; false when the form did not validate or a call already runs.
  bool save();
  void openBirthDatePicker();
  // The customer saved, once the dialog is done.
  const std::optional<NewCustomerModel>& savedCustomer() const { return saved_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply(const AddCustomerState::Fill& fill);
  void showBusy();
  AddCustomerState* state_ = nullptr;
  AppForm* form_ = nullptr;
  CustomTextFormField* phone_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* address_ = nullptr;
  CustomTextFormField* city_ = nullptr;
  CustomTextFormField* stateText_ = nullptr;
  CustomTextFormField* email_ = nullptr;
  CustomTextFormField* birth_ = nullptr;
  CustomTextFormField* loyalty_ = nullptr;
  CustomTextFormField* wallet_ = nullptr;
  QWidget* search_ = nullptr;
  QWidget* refresh_ = nullptr;
  CustomButton* save_ = nullptr;
  CustomButton* cancel_ = nullptr;
  std::optional<NewCustomerModel> saved_;
};

// The address picker of a found customer: one card per address with the customer's details.
class CustomerAddressPicker : public QWidget {
  Q_OBJECT
 public:
  explicit CustomerAddressPicker(const NewCustomerModel& customer, QWidget* parent = nullptr);
  // The texts of each card, line by line, for tests.
  const std::vector<QStringList>& cardTexts() const { return texts_; }
  void pick(std::size_t index);

 private:
  std::vector<QStringList> texts_;
};

// Opens AddCustomer; `done` gets the saved customer (nothing when cancelled).
AppDialog* askCustomer(QWidget* parent, CustomerService& customers, QDate today,
                       std::function<void(const NewCustomerModel&)> done);

}  // namespace kelvora
