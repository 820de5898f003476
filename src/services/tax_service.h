#pragma once

#include "core/models/service_tax_model.h"
#include "core/observable.h"
#include "services/service.h"

namespace kelvora {

// Service-tax definitions (memory only, filled by every synchronisation).
class TaxService final : public Service {
 public:
  explicit TaxService(ServiceEnv env);

  ObservableList<ServiceTaxModel> serviceTaxList;
};

}  // namespace kelvora
