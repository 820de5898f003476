#pragma once

#include <string>
#include "core/models/product_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Catalogue products, kept as the back office sent them.
class ProductService final : public Service {
 public:
  explicit ProductService(ServiceEnv env);
  void onReady() override;
  ObservableList<ProductModel> productList;
 private:
  void _handleStorage();
  StoredList<ProductModel> productListStorage_;
};

}  // namespace kelvora
