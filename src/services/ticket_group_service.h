#pragma once

#include <optional>
#include <string>

#include "core/models/ticket_group_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The kitchen ticket groups; the default group "Main Kitchen" always exists.
class TicketGroupService final : public Service {
 public:
  explicit TicketGroupService(ServiceEnv env);
  void onReady() override;
  OwnedList<TicketGroupService, TicketGroupModel> ticketGroups;

  // Appends a new group (not default, no printer) and returns it.
  TicketGroupModel addTicketGroup(uint32_t color, std::string name);
  // Replaces every group with the same id in place.
  void updateTicketGroup(const TicketGroupModel& group);
  // Removes every group with that id, except the default group.
  void remove(const std::string& id);
  std::optional<TicketGroupModel> populate(const std::string& id) const;
  // The default group; always present.
  TicketGroupModel getDefaultTicket() const;

 private:
  void _handleStorage();
  void _restoreDefault();
  const Clock& clock_;
  StoredList<TicketGroupModel> ticketGroupsStorage_;
  // Made once per run: what the list gets back whenever it holds no default group.
  TicketGroupModel defaultGroup_;
};

}  // namespace kelvora
