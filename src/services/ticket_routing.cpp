/*
 * Free functions that answer routing questions by joining the product map, the ticket groups, the
 * catalogue and the printers; none of them changes any of these.
 */
#include "services/ticket_routing.h"

#include <algorithm>

#include "services/printer_service.h"
#include "services/product_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"

namespace kelvora {

TicketGroupModel getTicketGroupByProduct(const std::string& productId, const TicketProductService& map,
                                         const TicketGroupService& groups) {
  // Both a missing entry and an entry whose group was removed end at the default group.
  if (auto group = map.ticketGroupByProductId(productId, groups)) return *group;
  return groups.getDefaultTicket();
}

std::vector<ProductModel> getProductsByTicket(const std::string& groupId, const TicketProductService& map,
                                              const TicketGroupService& groups, const ProductService& products) {
  std::vector<ProductModel> out;
  // Members of the default group are derived, not stored: every catalogue product with no entry,
  // so a product whose entry names the default id is left out.
  if (groupId == groups.getDefaultTicket().id) {
    for (const auto& p : products.productList) {
      if (!map.ticketProductMap.contains(p.id)) out.push_back(p);
    }
    return out;
  }
  // Entry order is kept; entries whose product the catalogue lacks are skipped.
  for (const auto& [productId, group] : map.ticketProductMap.entries()) {
    if (group != groupId) continue;
    if (const ProductModel* product = products.findProduct(productId)) out.push_back(*product);
  }
  return out;
}

// All three must hold: a printer exists, the list is not empty and each group names a printer.
bool isAllPrinterSetup(const PrinterService& printers, const TicketGroupService& groups) {
  // No group at all means the default group is missing, not that every group has its printer.
  return !printers.printers.empty() && !groups.ticketGroups.empty() &&
         std::ranges::all_of(groups.ticketGroups, [](const TicketGroupModel& g) { return g.printer.has_value(); });
}

}  // namespace kelvora
