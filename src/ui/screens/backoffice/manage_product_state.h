#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <string>
#include <vector>

#include "core/models/product_model.h"
#include "core/models/ticket_group_model.h"
#include "core/observable.h"
#include "ui/models/confirm_choice.h"
#include "ui/models/observable_list_model.h"

namespace kelvora {

class CategoryService;
class ProductService;
class TicketGroupService;
class TicketProductService;

// "Manage Product" without a widget: one row per catalogue product with its category, ticket group,
// sort code and prices, and moving a product to another ticket group after a question.
class ManageProductState : public QObject {
  Q_OBJECT
 public:
  enum Column { Sl, Product, Category, TicketGroup, SortCode, Price, Tax, FinalPrice };

  ManageProductState(ProductService& products, CategoryService& categories, TicketGroupService& groups,
                     TicketProductService& map, ConfirmChoice confirm, QObject* parent = nullptr);

  const ObservableList<ProductModel>& products() const;
  // The columns after "Sl".
  std::vector<TableColumn<ProductModel>> columns() const;
  QString cellText(const ProductModel& product, Column column) const;

  const ObservableList<TicketGroupModel>& groups() const;
  // Asks "Do you went to change ticket group?"; "Yes" routes the product to the group: the default group
  // by dropping its entry, any other by setting it.
  void chooseTicketGroup(const std::string& productId, const std::string& groupId);

  static QString sortCode(const ProductModel& product);

 Q_SIGNALS:
  // The ticket groups or their assignment changed: the "Ticket Group" column reads anew.
  void routingChanged();

 private:
  ProductService& products_;
  CategoryService& categories_;
  TicketGroupService& groups_;
  TicketProductService& map_;
  ConfirmChoice confirm_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
