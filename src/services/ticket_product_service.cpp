/*
 * Keeps a stored map from product id to ticket group id under "TICKET_AND_PRODUCT_MAP", loaded by
 * onReady, and resolves an entry to a group through TicketGroupService; the fallback to the
 * default group is left to the routing functions.
 */
#include "services/ticket_product_service.h"

#include "services/ticket_group_service.h"

namespace kelvora {

TicketProductService::TicketProductService([[maybe_unused]] ServiceEnv env)
    : ticketProductMapStorage_(env.store, "TICKET_AND_PRODUCT_MAP", ticketProductMap) {}

void TicketProductService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void TicketProductService::_handleStorage() {
  ticketProductMapStorage_.load();
}

void TicketProductService::addEntry(const std::string& productId, const std::string& groupId) {
  // Setting an existing key replaces the earlier group.
  ticketProductMap.set(productId, groupId);
}

void TicketProductService::deleteEntry(const std::string& productId) {
  // With the entry gone, routing treats the product as belonging to the default group.
  ticketProductMap.remove(productId);
}

std::optional<TicketGroupModel> TicketProductService::ticketGroupByProductId(const std::string& productId,
                                                                             const TicketGroupService& groups) const {
  // A null pointer means the product has no entry.
  const std::string* groupId = ticketProductMap.find(productId);
  // Without an entry the group is looked up under an empty id.
  return groups.populate(groupId ? *groupId : std::string());
}

}  // namespace kelvora
