#include "services/ticket_group_service.h"

#include "core/clock.h"

namespace kelvora {

TicketGroupService::TicketGroupService(ServiceEnv env)
    : clock_(env.clock), ticketGroupsStorage_(env.store, "TICKET_GROUP_LIST", ticketGroups) {
  // An empty stored list loads as the default group alone; it is stored with the next change.
  ticketGroupsStorage_.setDefaultWhenEmpty(
      [this] { return std::vector<TicketGroupModel>{TicketGroupModel::mainKitchen(clock_.now())}; });
}

void TicketGroupService::onReady() { _handleStorage(); }

void TicketGroupService::_handleStorage() { ticketGroupsStorage_.load(); }

}  // namespace kelvora
