#pragma once

#include <QWidget>

#include <vector>

#include "core/observable.h"
#include "ui/shell/page_context.h"

class QVBoxLayout;

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;
class MarketplaceState;

// "All Marketplace Providers": a name field with "ADD" over one grey card per name, each with a red
// delete icon. The names are few and each card has its button, so the cards are widgets; a change of
// the list inserts or removes the one card it concerns.
class MarketplaceScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MarketplaceScreen(PageContext& context, QWidget* parent = nullptr);
  MarketplaceState& state() { return *state_; }
  CustomTextFormField* nameField() const { return name_; }
  CustomButton* addButton() const { return add_; }
  // The provider cards in list order; each has a "deleteButton" child.
  const std::vector<QWidget*>& cards() const { return cards_; }
  QStringList cardNames() const;
  void tapAdd();

 private:
  QWidget* makeCard(const std::string& name);
  void follow(const ListChange& change);
  void rebuildCards();
  MarketplaceState* state_ = nullptr;
  AppForm* form_ = nullptr;
  CustomTextFormField* name_ = nullptr;
  CustomButton* add_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  std::vector<QWidget*> cards_;
  Subscription subscription_;
};

}  // namespace kelvora
