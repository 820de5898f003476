#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "core/models/new_customer_model.h"
#include "services/future_guard.h"

namespace kelvora {

class CustomerService;

// The texts of the customer form, as typed or filled by a search.
struct CustomerFormTexts {
  QString phone, name, address, city, state, email, loyalty, wallet;
};

// "Customer Details" without a widget: the phone search (with the address picker), the kept values
// that are not typed (the picked address's id, birthday, marriage day, newsletter flag) and the save.
// The form's texts stay in the widget; the state hands filled texts back through `filled`.
class AddCustomerState : public QObject {
  Q_OBJECT
 public:
  static inline const QString kNotFound = QStringLiteral("Customer not found");

  // `pickAddress` shows the found customer's addresses and calls `picked` with the one tapped, or none
  // when the picker was closed without one.
  using PickAddress =
      std::function<void(const NewCustomerModel& customer, std::function<void(std::optional<std::size_t>)> picked)>;
  struct Hooks {
    std::function<void(const QString&)> toast;
    PickAddress pickAddress;
  };

  // What a search puts in the form: the picked address (when one was picked) and the customer's texts.
  struct Fill {
    std::optional<CustomerFormTexts> address;  // address, city and state
    QString name, email, loyalty, wallet, birthDate;
  };

  AddCustomerState(CustomerService& customers, QDate today, Hooks hooks, QObject* parent = nullptr);

  // Validators of the form ("10 digit required", "Minimum 3 chars required", "Valid email required").
  static std::optional<QString> checkPhone(const QString& text);
  static std::optional<QString> checkName(const QString& text);
  static std::optional<QString> checkEmail(const QString& text);

  // The birthday picker's days: a year either way of today.
  QDate today() const { return today_; }
  QDate firstPickableDay() const { return today_.addDays(-365); }
  QDate lastPickableDay() const { return today_.addDays(365); }
  void setBirthDate(QDate day);
  const std::optional<CustomerDate>& birthDate() const { return birth_; }
  QString birthDateText() const;

  bool searching() const { return searching_; }
  bool saving() const { return saving_; }
  bool refreshing() const { return refreshing_; }
  // Looks the phone number up in a freshly fetched list; ignored while a search or save runs.
  void search(const QString& phone);
  // Fetches the list again (the title's refresh button).
  void refresh();
  // The customer the form describes, as it is sent.
  NewCustomerModel customerFrom(const CustomerFormTexts& texts) const;
  // Saves the (validated) form; ignored while a search or save runs. `saved` follows a success.
  void save(const CustomerFormTexts& texts);

 Q_SIGNALS:
  void filled(const kelvora::AddCustomerState::Fill& fill);
  void busyChanged();
  void saved(const kelvora::NewCustomerModel& customer);

 private:
  void found(const NewCustomerModel& customer, std::optional<std::size_t> addressIndex);
  void setSearching(bool on);
  void setSaving(bool on);

  CustomerService& service_;
  QDate today_;
  Hooks hooks_;
  // The address picked from a found customer: its id goes with the save while its texts are unchanged.
  std::optional<CustomerAddressModel> pickedAddress_;
  std::optional<CustomerDate> birth_;
  std::optional<CustomerDate> marriage_;
  bool newsletter_ = true;
  bool searching_ = false;
  bool saving_ = false;
  bool refreshing_ = false;
  FutureGuard futures_;
};

}  // namespace kelvora
