#pragma once

#include <QWidget>

#include <vector>

#include "core/models/menu_type.h"
#include "core/observable.h"

class QVBoxLayout;

namespace kelvora {

class BillingState;
class CustomButton;

// The category overlay (BillingCategorySection): the meal-time button over one tile per category.
class BillingCategorySection : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 200;
  BillingCategorySection(BillingState& state, QWidget* parent = nullptr);

  CustomButton* menuTypeButton() const { return menuType_; }
  const std::vector<CustomButton*>& categoryTiles() const { return tiles_; }
  void refresh();

 Q_SIGNALS:
  void menuTypeDialogAsked();

 private:
  void rebuild();
  BillingState& state_;
  CustomButton* menuType_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  std::vector<CustomButton*> tiles_;
  Subscription categories_;
};

// The meal-time dialog of the overlay: six buttons, the current one highlighted.
class MenuTypeDialog : public QWidget {
  Q_OBJECT
 public:
  MenuTypeDialog(BillingState& state, QWidget* parent = nullptr);
  CustomButton* button(MenuType type) const;

 private:
  std::vector<CustomButton*> buttons_;
};

// The filter sheet (NewCategorySection): meal-time chips and category chips; any tap closes it.
class NewCategorySection : public QWidget {
  Q_OBJECT
 public:
  NewCategorySection(BillingState& state, QWidget* parent = nullptr);
  CustomButton* menuTypeChip(MenuType type) const;
  CustomButton* allCategoriesChip() const { return all_; }
  const std::vector<CustomButton*>& categoryChips() const { return categories_; }

 private:
  std::vector<CustomButton*> menuTypes_;
  CustomButton* all_ = nullptr;
  std::vector<CustomButton*> categories_;
};

}  // namespace kelvora
