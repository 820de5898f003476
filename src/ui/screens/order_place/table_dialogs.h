#pragma once

#include <QWidget>

#include <string>

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;
class OrderPlaceState;

// "Add Table Group": a name of at least 2 characters and a table count of up to three digits; "Save"
// makes the group with tables "1" to the count and closes with the group's id.
class AddTableGroup : public QWidget {
  Q_OBJECT
 public:
  explicit AddTableGroup(OrderPlaceState& state, QWidget* parent = nullptr);

  CustomTextFormField* nameField() const { return name_; }
  CustomTextFormField* countField() const { return count_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* cancelButton() const { return cancel_; }
  // What "Save" does: false (and the messages under the fields) when the form does not validate.
  bool save();

 private:
  OrderPlaceState& state_;
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomTextFormField* count_ = nullptr;
  CustomButton* save_ = nullptr;
  CustomButton* cancel_ = nullptr;
};

// "Add New Table": adds the count of tables to a group, named on from the number of tables the group had
// when the dialog opened.
class AddTable : public QWidget {
  Q_OBJECT
 public:
  AddTable(OrderPlaceState& state, std::string groupId, int tablesWhenOpened, QWidget* parent = nullptr);

  CustomTextFormField* countField() const { return count_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* cancelButton() const { return cancel_; }
  bool save();

 private:
  OrderPlaceState& state_;
  std::string groupId_;
  int tablesWhenOpened_;
  AppForm* form_ = nullptr;
  CustomTextFormField* count_ = nullptr;
  CustomButton* save_ = nullptr;
  CustomButton* cancel_ = nullptr;
};

}  // namespace kelvora
