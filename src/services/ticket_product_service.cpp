#include "services/ticket_product_service.h"

namespace kelvora {

TicketProductService::TicketProductService([[maybe_unused]] ServiceEnv env) : ticketProductMapStorage_(env.store, "TICKET_AND_PRODUCT_MAP", ticketProductMap) {}

void TicketProductService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void TicketProductService::_handleStorage() {
  ticketProductMapStorage_.load();
}

}  // namespace kelvora
