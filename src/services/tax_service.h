#pragma once

#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"

namespace kelvora {

// Service-tax definitions (memory only, filled by every synchronisation).
class TaxService final : public Service {
 public:
  explicit TaxService(ServiceEnv env);

  ObservableList<JsonRecord> serviceTaxList;
};

}  // namespace kelvora
