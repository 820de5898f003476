#pragma once

#include <QFuture>
#include <QObject>

#include <vector>

#include "core/models/service_tax_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/fetch_result.h"
#include "services/future_guard.h"
#include "services/service.h"

namespace kelvora {

// Service-tax definitions (memory only, filled by every synchronisation).
class TaxService final : public Service {
 public:
  explicit TaxService(ServiceEnv env);

  OwnedList<TaxService, ServiceTaxModel> serviceTaxList;

  // GET "get_all_service_tax": a complete answer replaces the list; otherwise it is kept.
  QFuture<FetchResult<std::vector<ServiceTaxModel>>> getAllServiceTax();

 private:
  ApiManager& api_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
};

}  // namespace kelvora
