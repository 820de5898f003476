#include "services/ticket_group_service.h"

#include <algorithm>

#include "core/clock.h"

namespace kelvora {

TicketGroupService::TicketGroupService(ServiceEnv env)
    : clock_(env.clock),
      ticketGroupsStorage_(env.store, "TICKET_GROUP_LIST", ticketGroups),
      defaultGroup_(TicketGroupModel::mainKitchen(env.clock.now())) {}

void TicketGroupService::onReady() {
  _handleStorage();
}

void TicketGroupService::_handleStorage() {
  ticketGroupsStorage_.load();
  // Routing needs the default group: a first start, a list without one or an unreadable list all get
  // the same record back, stored at once so that its id stays the same from then on.
  _restoreDefault();
}

void TicketGroupService::_restoreDefault() {
  if (std::ranges::any_of(ticketGroups, [](const TicketGroupModel& g) { return g.isDefault; })) return;
  ticketGroups.insert(0, defaultGroup_);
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
  // Before the list is loaded: the very record the load restores, so the id never changes.
  return defaultGroup_;
}

}  // namespace kelvora
