#pragma once

#include <QColor>
#include <QWidget>

#include "core/models/product_model.h"
#include "core/models/ticket_group_model.h"

class QAbstractButton;
class QListView;

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;
class ProductService;
class SelectProductState;
class TicketGroupService;
class TicketProductService;
template <class T>
class ObservableListModel;

// "Add Ticket Group": a name and a colour (Material blue at first, changed through the colour picker);
// "Submit" adds the group and closes with its id.
class AddTicketGroup : public QWidget {
  Q_OBJECT
 public:
  static constexpr QRgb kMaterialBlue = 0xFF2196F3;
  explicit AddTicketGroup(TicketGroupService& groups, QWidget* parent = nullptr);

  CustomTextFormField* nameField() const { return name_; }
  QAbstractButton* colorSwatch() const { return swatch_; }
  CustomButton* submitButton() const { return submit_; }
  QColor color() const { return color_; }
  // What the colour picker hands back.
  void setColor(const QColor& color);
  bool submit();

 private:
  void pickColor();
  TicketGroupService& groups_;
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  QAbstractButton* swatch_ = nullptr;
  CustomButton* submit_ = nullptr;
  QColor color_ = QColor::fromRgba(kMaterialBlue);
};

// "Select product" for a group: a search over the catalogue products not yet in the group; taps
// choose and unchoose; "Save" routes the chosen ones to the group.
class SelectProduct : public QWidget {
  Q_OBJECT
 public:
  SelectProduct(ProductService& products, TicketGroupService& groups, TicketProductService& map, TicketGroupModel group,
                QWidget* parent = nullptr);

  SelectProductState& state() { return *state_; }
  CustomTextFormField* searchField() const { return search_; }
  QListView* view() const { return view_; }
  CustomButton* saveButton() const { return save_; }
  void save();

 private:
  SelectProductState* state_ = nullptr;
  CustomTextFormField* search_ = nullptr;
  ObservableListModel<ProductModel>* model_ = nullptr;
  QListView* view_ = nullptr;
  CustomButton* save_ = nullptr;
};

}  // namespace kelvora
