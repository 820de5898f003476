#include "services/product_service.h"

namespace kelvora {

ProductService::ProductService([[maybe_unused]] ServiceEnv env) : productListStorage_(env.store, "PRODUCT_LIST", productList) {}

void ProductService::onReady() { _handleStorage(); }

// Loads the stored value and writes it back on every change from then on.
void ProductService::_handleStorage() {
  productListStorage_.load();
}

}  // namespace kelvora
