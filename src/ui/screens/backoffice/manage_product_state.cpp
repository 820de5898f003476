/*
 * Backs the Manage Product table and its ticket-group choice. Cell text comes from the product
 * itself, the category service and the product's ticket routing. columns() wraps cellText() into
 * per-role column descriptors. The constructor subscribes to groups, the routing map and
 * categories, and re-emits any change as routingChanged(). chooseTicketGroup() goes through the
 * injected confirm callback before it edits the routing map.
 */
#include "ui/screens/backoffice/manage_product_state.h"

#include <QColor>
#include <QPointer>

#include "core/order/item_tax.h"
#include "core/order/money.h"
#include "services/category_service.h"
#include "services/product_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/ticket_routing.h"

namespace kelvora {

namespace {

// Every money cell goes through numToAmount, so price, tax and final price share one format.
QString amount(double value) {
  return QString::fromStdString(numToAmount(value));
}

}  // namespace

ManageProductState::ManageProductState(ProductService& products, CategoryService& categories,
                                       TicketGroupService& groups, TicketProductService& map, ConfirmChoice confirm,
                                       QObject* parent)
    : QObject(parent),
      products_(products),
      categories_(categories),
      groups_(groups),
      map_(map),
      confirm_(std::move(confirm)) {
  // The subscriptions are kept for the life of the state. A change to the groups, the routing map
  // or the categories each emits routingChanged(), so category changes refresh the rows too.
  subscriptions_.push_back(groups_.ticketGroups.subscribe([this](const ListChange&) { Q_EMIT routingChanged(); }));
  subscriptions_.push_back(map_.ticketProductMap.subscribe([this] { Q_EMIT routingChanged(); }));
  subscriptions_.push_back(categories_.categoryList.subscribe([this](const ListChange&) { Q_EMIT routingChanged(); }));
}

const ObservableList<ProductModel>& ManageProductState::products() const {
  return products_.productList.view();
}

const ObservableList<TicketGroupModel>& ManageProductState::groups() const {
  return groups_.ticketGroups.view();
}

QString ManageProductState::sortCode(const ProductModel& product) {
  // A product without a SKU, or with an empty one, shows a row of underscores instead of a blank
  // cell.
  if (!product.sku || product.sku->empty()) return QStringLiteral("_____");
  return QString::fromStdString(*product.sku);
}

QString ManageProductState::cellText(const ProductModel& product, Column column) const {
  // Only the first variant is priced; the others never appear in the table.
  const ProductVariant* first = product.variants.empty() ? nullptr : &product.variants.front();
  switch (column) {
    case Sl:
      return {};
    case Product:
      return QString::fromStdString(product.itemName);
    case Category: {
      const auto category = categories_.populate(product.categoryId);
      // A category id that no longer resolves is shown as the literal text "null".
      return category ? QString::fromStdString(category->name) : QStringLiteral("null");
    }
    case TicketGroup:
      // The trailing "  ▾" marks the cell as the drop-down the screen opens on a tap.
      return QString::fromStdString(getTicketGroupByProduct(product.id, map_, groups_).name) + QStringLiteral("  ▾");
    case SortCode:
      return sortCode(product);
    // A product without a variant has no price to show.
    case Price:
      return first ? amount(first->price) : QString();
    case Tax:
      return first ? amount(taxByItem(product, *first)) : QString();
    case FinalPrice:
      // Final price is the first variant's price plus its item tax: price 100 and tax 5 show as
      // the amount for 105.
      return first ? amount(first->price + taxByItem(product, *first)) : QString();
  }
  // Reached only for a value outside the enum.
  return {};
}

std::vector<TableColumn<ProductModel>> ManageProductState::columns() const {
  std::vector<TableColumn<ProductModel>> out;
  // Sl is not listed here, so the descriptors start at Product.
  const std::pair<Column, const char*> named[] = {
      {Product, "Product"}, {Category, "Category"}, {TicketGroup, "Ticket Group"}, {SortCode, "Sort Code"},
      {Price, "Price"},     {Tax, "Tax"},           {FinalPrice, "Final Price"}};
  for (const auto& [column, header] : named) {
    // The lambda captures this, so the state must outlive the columns it hands out.
    out.push_back({QString::fromLatin1(header), [this, column](const ProductModel& p, int role) -> QVariant {
                     if (role == Qt::DisplayRole) return cellText(p, column);
                     // Depends on enum order: Price, Tax and FinalPrice are the last three values,
                     // so all three are right-aligned.
                     if (role == Qt::TextAlignmentRole && column >= Price)
                       return int(Qt::AlignRight | Qt::AlignVCenter);
                     if (role == Qt::ForegroundRole && column == TicketGroup) return QColor(0xFF2E7D32);
                     if (role == IdRole) return QString::fromStdString(p.id);
                     return {};
                   }});
  }
  return out;
}

void ManageProductState::chooseTicketGroup(const std::string& productId, const std::string& groupId) {
  // The confirm callback may run after the state is gone; the QPointer turns that case into a
  // no-op.
  QPointer<ManageProductState> self(this);
  confirm_(QStringLiteral("Do you went to change ticket group?"), [self, productId, groupId] {
    if (!self) return;
    // The group is looked up when the answer comes, not when the question is asked.
    const auto group = self->groups_.populate(groupId);
    if (!group) return;  // removed while the question was open
    // The default group is reached by removing the product's entry from the map, not by storing
    // the default group's id.
    if (group->isDefault) {
      self->map_.deleteEntry(productId);
    } else {
      self->map_.addEntry(productId, groupId);
    }
  });
}

}  // namespace kelvora
