#include "services/ticket_group_service.h"

#include "core/clock.h"

namespace kelvora {

TicketGroupService::TicketGroupService(ServiceEnv env)
    : clock_(env.clock), ticketGroupsStorage_(env.store, "TICKET_GROUP_LIST", ticketGroups) {
  // An empty stored list loads as the default group alone; it is stored with the next change.
  ticketGroupsStorage_.setDefaultWhenEmpty(
      [this] { return std::vector<TicketGroupModel>{TicketGroupModel::mainKitchen(clock_.now())}; });
}

void TicketGroupService::onReady() {
  _handleStorage();
}

void TicketGroupService::_handleStorage() {
  ticketGroupsStorage_.load();
}

TicketGroupModel TicketGroupService::addTicketGroup(uint32_t color, std::string name) {
  auto group = TicketGroupModel::create(std::move(name), color, clock_.now());
  ticketGroups.add(group);
  return group;
}

void TicketGroupService::updateTicketGroup(const TicketGroupModel& group) {
  for (std::size_t i = 0; i < ticketGroups.size(); ++i) {
    if (ticketGroups[i].id == group.id) ticketGroups.replaceAt(i, group);
  }
}

void TicketGroupService::remove(const std::string& id) {
  for (std::size_t i = ticketGroups.size(); i-- > 0;) {
    if (ticketGroups[i].id == id && !ticketGroups[i].isDefault) ticketGroups.removeAt(i);
  }
}

std::optional<TicketGroupModel> TicketGroupService::populate(const std::string& id) const {
  for (const auto& g : ticketGroups) {
    if (g.id == id) return g;
  }
  return std::nullopt;
}

TicketGroupModel TicketGroupService::getDefaultTicket() const {
  for (const auto& g : ticketGroups) {
    if (g.isDefault) return g;
  }
  // Only reachable before the list is loaded; routing still needs a group.
  return TicketGroupModel::mainKitchen(clock_.now());
}

}  // namespace kelvora
