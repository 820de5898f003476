#pragma once

#include <string>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Catalogue products, kept as the back office sent them.
class ProductService final : public Service {
 public:
  explicit ProductService(ServiceEnv env);
  void onReady() override;
  ObservableList<JsonRecord> productList;
 private:
  void _handleStorage();
  StoredList<JsonRecord> productListStorage_;
};

}  // namespace kelvora
