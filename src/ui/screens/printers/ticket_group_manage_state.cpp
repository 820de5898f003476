/*
 * Holds the ticket group page's selection and the selected group's products, plus the state of the
 * add-products picker. TicketGroupManageState starts on the default group and reloads members_
 * when groups, the product-to-group map or the product list change; group changes also emit
 * selectionChanged. Removals ask first through confirm_ and act on ids captured when asking.
 * SelectProductState lists catalogue products not already in the group, filtered by the search,
 * and records taps in order for save.
 */
#include "ui/screens/printers/ticket_group_manage_state.h"

#include <QPointer>

#include <algorithm>

#include "core/text_case.h"
#include "services/product_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/ticket_routing.h"

namespace kelvora {

TicketGroupManageState::TicketGroupManageState(TicketGroupService& groups, TicketProductService& map,
                                               ProductService& products, ConfirmChoice confirm, QObject* parent)
    : QObject(parent), groups_(groups), map_(map), products_(products), confirm_(std::move(confirm)) {
  selectedId_ = groups_.getDefaultTicket().id;
  subscriptions_.push_back(groups_.ticketGroups.subscribe([this](const ListChange&) {
    // The selected group follows its record; one removed meanwhile gives way to the default group.
    if (!groups_.populate(selectedId_)) selectedId_ = groups_.getDefaultTicket().id;
    refreshMembers();
    Q_EMIT selectionChanged();
  }));
  // This subscription's callback takes no change argument, unlike the two list subscriptions.
  subscriptions_.push_back(map_.ticketProductMap.subscribe([this] { refreshMembers(); }));
  subscriptions_.push_back(products_.productList.subscribe([this](const ListChange&) { refreshMembers(); }));
  refreshMembers();
}

const ObservableList<TicketGroupModel>& TicketGroupManageState::groups() const {
  return groups_.ticketGroups.view();
}

std::optional<TicketGroupModel> TicketGroupManageState::selected() const {
  return groups_.populate(selectedId_);
}

void TicketGroupManageState::select(const std::string& groupId) {
  // Unknown ids and re-selecting the current group return without a signal.
  if (!groups_.populate(groupId) || groupId == selectedId_) return;
  selectedId_ = groupId;
  refreshMembers();
  Q_EMIT selectionChanged();
}

QString TicketGroupManageState::buttonLabel(const TicketGroupModel& group) {
  // The default group's label gets a trailing " :", so a default group named "Bar" shows "Bar :".
  return QString::fromStdString(group.name) + (group.isDefault ? QStringLiteral(" :") : QString());
}

bool TicketGroupManageState::selectedIsDefault() const {
  const auto group = selected();
  return group && group->isDefault;
}

void TicketGroupManageState::removeGroup(const std::string& groupId) {
  const auto group = groups_.populate(groupId);
  // The default group cannot be removed, and no question is asked.
  if (!group || group->isDefault) return;
  QPointer<TicketGroupManageState> self(this);
  confirm_(QStringLiteral("Do you went to remove this ticket group?"), [self, groupId] {
    if (self) self->groups_.remove(groupId);
  });
}

void TicketGroupManageState::removeMember(int row) {
  // Members of the default group cannot be removed here, which matches the missing trash icons
  // there.
  if (selectedIsDefault() || row < 0 || static_cast<std::size_t>(row) >= members_.size()) return;
  const std::string productId = members_[static_cast<std::size_t>(row)].id;
  QPointer<TicketGroupManageState> self(this);
  confirm_(QStringLiteral("Do you went to remove this item?"), [self, productId] {
    // Deleting the product's map entry sends it back to the default group, as the screen's hint
    // says.
    if (self) self->map_.deleteEntry(productId);
  });
}

void TicketGroupManageState::refreshMembers() {
  auto members = getProductsByTicket(selectedId_, map_, groups_, products_);
  // An equal list is not reassigned, so the view is not reset needlessly.
  if (members == members_.items()) return;
  members_.assign(std::move(members));
}

SelectProductState::SelectProductState(ProductService& products, TicketGroupService& groups, TicketProductService& map,
                                       TicketGroupModel group, QObject* parent)
    : QObject(parent), products_(products), groups_(groups), map_(map), group_(std::move(group)) {
  // The group's members are read once; products added to the group later are not excluded until
  // the picker is opened again.
  for (const auto& p : getProductsByTicket(group_.id, map_, groups_, products_)) members_.insert(p.id);
  setSearch({});
}

bool SelectProductState::matches(const ProductModel& product, const QString& search) {
  // Case-insensitive substring match on trimmed text: the search " Tea " matches "Green TEA", and
  // an empty search matches all products.
  const std::string needle = toLowerUtf8(search.trimmed().toStdString());
  if (needle.empty()) return true;
  const std::string name = toLowerUtf8(QString::fromStdString(product.itemName).trimmed().toStdString());
  return name.find(needle) != std::string::npos;
}

void SelectProductState::setSearch(const QString& text) {
  search_ = text;
  std::vector<ProductModel> shown;
  for (const auto& p : products_.productList) {
    // Products already in the group are dropped before the search filter is applied.
    if (!members_.contains(p.id) && matches(p, search_)) shown.push_back(p);
  }
  // chosen_ is untouched, so choices survive refiltering even while hidden.
  candidates_.assign(std::move(shown));
}

void SelectProductState::toggle(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= candidates_.size()) return;
  const std::string id = candidates_[static_cast<std::size_t>(row)].id;
  // erase returns 1 when the product was chosen, so a second tap unchooses it; chosenOrder_ keeps
  // the tap order.
  if (chosen_.erase(id) > 0) {
    std::erase(chosenOrder_, id);
  } else {
    chosen_.insert(id);
    chosenOrder_.push_back(id);
  }
  ProductModel product = candidates_[static_cast<std::size_t>(row)];
  // Replacing the row with an equal copy makes it repaint, showing or hiding the check mark.
  candidates_.replaceAt(static_cast<std::size_t>(row), std::move(product));  // repaints that row alone
}

void SelectProductState::save() {
  // The default group is recognised by its flag or by matching the default group's id.
  const bool toDefault = group_.isDefault || group_.id == groups_.getDefaultTicket().id;
  for (const auto& id : chosenOrder_) {
    if (toDefault) {
      // For the default group the map entry is deleted rather than added, since products without
      // an entry print with the default group.
      map_.deleteEntry(id);
    } else {
      // Entries are written in the order the products were chosen.
      map_.addEntry(id, group_.id);
    }
  }
}

}  // namespace kelvora
