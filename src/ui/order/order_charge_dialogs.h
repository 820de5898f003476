#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/observable.h"

class QAbstractButton;

namespace kelvora {

class AppDialog;
class AppForm;
class CustomButton;
class CustomTextFormField;
class OrderAdjustments;
class ServiceRegistry;

// An amount field: digits, an optional point and at most two decimals as it is typed ("12.345" keeps
// "12.34"); `wholePartRequired` needs a digit before the point. Its validator says what is wrong.
CustomTextFormField* amountField(const QString& label, bool wholePartRequired, QWidget* parent);

// "ADD DISCOUNT": a name of at least 3 characters, an amount, and the "Percentage" / "Flat" switch (on,
// flat, at first). "Save" puts the discount on the order, replacing any earlier one.
class AddDiscount : public QWidget {
  Q_OBJECT
 public:
  explicit AddDiscount(OrderAdjustments& adjustments, QWidget* parent = nullptr);
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* valueField() const { return value_; }
  QAbstractButton* flatSwitch() const { return flat_; }
  bool isFlat() const { return isFlat_; }
  CustomButton* saveButton() const { return save_; }
  bool save();

 private:
  OrderAdjustments& adjustments_;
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
  explicit OtherChargeSelection(OrderAdjustments& adjustments, QWidget* parent = nullptr);
  ~OtherChargeSelection() override;
  // The charge tiles, in the terminal's order.
  const std::vector<CustomButton*>& tiles() const { return tiles_; }
  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* chargeField() const { return charge_; }
  CustomButton* addButton() const { return add_; }
  bool add();

 private:
  void rebuildTiles();
  OrderAdjustments& adjustments_;
  QWidget* grid_ = nullptr;
  std::vector<CustomButton*> tiles_;
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* charge_ = nullptr;
  CustomButton* add_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

// The two dialogs over `parent` for the order `localId`, each with adjustments of its own that end with
// it; refusals are said with `toast`.
AppDialog* openDiscountDialog(QWidget* parent, ServiceRegistry& services, const std::string& localId,
                              std::function<void(const QString&)> toast);
AppDialog* openChargesDialog(QWidget* parent, ServiceRegistry& services, const std::string& localId,
                             std::function<void(const QString&)> toast);

}  // namespace kelvora
