#pragma once

#include <optional>
#include <string>

#include "core/models/ticket_group_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

class TicketGroupService;

// Which ticket group each product is routed to.
class TicketProductService final : public Service {
 public:
  explicit TicketProductService(ServiceEnv env);
  void onReady() override;
  OwnedMap<TicketProductService, std::string, std::string> ticketProductMap;

  // Routes the product to the group, replacing any earlier group.
  void addEntry(const std::string& productId, const std::string& groupId);
  // Back to the default group.
  void deleteEntry(const std::string& productId);
  // The assigned group, or none when the product has no entry or its group is gone (no fallback).
  std::optional<TicketGroupModel> ticketGroupByProductId(const std::string& productId,
                                                         const TicketGroupService& groups) const;

 private:
  void _handleStorage();
  StoredTextMap ticketProductMapStorage_;
};

}  // namespace kelvora
