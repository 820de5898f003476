#pragma once

#include <string>
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Which ticket group each product is routed to.
class TicketProductService final : public Service {
 public:
  explicit TicketProductService(ServiceEnv env);
  void onReady() override;
  ObservableMap<std::string, std::string> ticketProductMap;
 private:
  void _handleStorage();
  StoredTextMap ticketProductMapStorage_;
};

}  // namespace kelvora
