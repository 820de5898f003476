#pragma once

#include "core/models/ticket_group_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The kitchen ticket groups; the default group "Main Kitchen" always exists.
class TicketGroupService final : public Service {
 public:
  explicit TicketGroupService(ServiceEnv env);
  void onReady() override;
  ObservableList<TicketGroupModel> ticketGroups;

 private:
  void _handleStorage();
  const Clock& clock_;
  StoredList<TicketGroupModel> ticketGroupsStorage_;
};

}  // namespace kelvora
