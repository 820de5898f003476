#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/models/product_model.h"
#include "core/models/ticket_group_model.h"
#include "core/observable.h"
#include "ui/models/confirm_choice.h"

namespace kelvora {

class ProductService;
class TicketGroupService;
class TicketProductService;

// "Manage Ticket Group" without a widget: the groups, the selected one (the default group at first),
// its member products, and removing groups and members after a question.
class TicketGroupManageState : public QObject {
  Q_OBJECT
 public:
  TicketGroupManageState(TicketGroupService& groups, TicketProductService& map, ProductService& products,
                         ConfirmChoice confirm, QObject* parent = nullptr);

  const ObservableList<TicketGroupModel>& groups() const;
  // The selected group as the service holds it now.
  std::optional<TicketGroupModel> selected() const;
  const std::string& selectedId() const { return selectedId_; }
  void select(const std::string& groupId);
  // "Main Kitchen :" for the default group, the plain name for the others.
  static QString buttonLabel(const TicketGroupModel& group);

  // Asks, then removes the group; the default group is never removed (and nothing is asked).
  void removeGroup(const std::string& groupId);
  // The members of the selected group (getProductsByTicket), kept up to date.
  const ObservableList<ProductModel>& members() const { return members_; }
  // Asks, then sends the member back to the default group; not offered on the default group.
  void removeMember(int row);
  bool selectedIsDefault() const;

 Q_SIGNALS:
  void selectionChanged();

 private:
  void refreshMembers();
  TicketGroupService& groups_;
  TicketProductService& map_;
  ProductService& products_;
  ConfirmChoice confirm_;
  std::string selectedId_;
  ObservableList<ProductModel> members_;
  std::vector<Subscription> subscriptions_;
};

// "Select product" without a widget: the catalogue products that are not yet members of the group,
// narrowed by the search, and the chosen ones; saving routes each chosen product to the group.
class SelectProductState : public QObject {
  Q_OBJECT
 public:
  SelectProductState(ProductService& products, TicketGroupService& groups, TicketProductService& map,
                     TicketGroupModel group, QObject* parent = nullptr);

  const TicketGroupModel& group() const { return group_; }
  const ObservableList<ProductModel>& candidates() const { return candidates_; }
  void setSearch(const QString& text);
  // The product's trimmed lower-case name holds the trimmed lower-case search (an empty one matches all).
  static bool matches(const ProductModel& product, const QString& search);

  void toggle(int row);
  bool isChosen(const std::string& productId) const { return chosen_.contains(productId); }
  std::size_t chosenCount() const { return chosen_.size(); }
  // To the default group: the entry goes; to another group: the entry names it.
  void save();

 private:
  ProductService& products_;
  TicketGroupService& groups_;
  TicketProductService& map_;
  TicketGroupModel group_;
  std::set<std::string> members_;
  std::set<std::string> chosen_;
  std::vector<std::string> chosenOrder_;
  QString search_;
  ObservableList<ProductModel> candidates_;
};

}  // namespace kelvora
