#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/models/kot_model.h"
#include "core/models/order_type.h"
#include "core/models/pos_order_model.h"

class QAbstractButton;

namespace kelvora {

class AppDialog;
class AppForm;
class CustomButton;
class CustomTextFormField;

// "Update Guest": name (required) and a ten-digit contact number; "Save" closes with both, trimmed.
class UpdateGuest : public QWidget {
  Q_OBJECT
 public:
  UpdateGuest(const QString& name, const QString& contactNo, QWidget* parent = nullptr);
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* contactField() const { return contact_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* backButton() const { return back_; }
  static std::optional<QString> checkName(const QString& text);
  static std::optional<QString> checkContact(const QString& text);
  bool save();

 private:
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* contact_ = nullptr;
  CustomButton* back_ = nullptr;
  CustomButton* save_ = nullptr;
};

// Opens "Update Guest"; `done` gets the name and contact number when saved.
AppDialog* askGuestDetails(QWidget* parent, const QString& name, const QString& contactNo,
                           std::function<void(QString name, QString contactNo)> done);

// "Add Customer" for a new order: the marketplace chips of a delivery order, "Name" and "Phone" checked
// as they are typed, "Email" and "Tax / GST No". Only "Save Customer" and the back action close it.
class NewAddCustomer : public QWidget {
  Q_OBJECT
 public:
  NewAddCustomer(OrderType type, std::vector<std::string> providers, QWidget* parent = nullptr);
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* phoneField() const { return phone_; }
  CustomButton* saveButton() const { return save_; }
  const std::vector<CustomButton*>& providerChips() const { return chips_; }
  void tapProvider(std::size_t index);
  bool save();

 private:
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* phone_ = nullptr;
  CustomButton* save_ = nullptr;
  std::vector<CustomButton*> chips_;
};

AppDialog* askNewCustomer(QWidget* parent, OrderType type, std::vector<std::string> providers,
                          std::function<void(QString name, QString phone)> done);

// The read-only view of one KOT: its name, time, order-level lines and each guest copy's lines. The
// print icon beside the name runs `onPrint` (the KOT printed again).
class KotData : public QWidget {
  Q_OBJECT
 public:
  KotData(const KotModel& kot, const PosOrderModel& order, std::function<void()> onPrint = {},
          QWidget* parent = nullptr);
  // The texts shown, top to bottom (headers and line texts), for tests.
  QStringList texts() const;
  QAbstractButton* printButton() const { return print_; }

 private:
  QStringList texts_;
  QAbstractButton* print_ = nullptr;
};

}  // namespace kelvora
