#pragma once

#include <QFuture>
#include <QObject>

#include <optional>
#include <string_view>
#include <vector>

#include "core/models/product_model.h"
#include "core/observable.h"
#include "services/fetch_result.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Catalogue products, kept as the back office sent them; loaded from the store, then fetched again.
class ProductService final : public Service {
 public:
  explicit ProductService(ServiceEnv env);
  void onReady() override;

  ObservableList<ProductModel> productList;  // stored under "PRODUCT_LIST"

  // GET "get_all_item": a complete answer replaces the list as a whole; otherwise the list keeps
  // its content and the error reaches the caller.
  QFuture<FetchResult<std::vector<ProductModel>>> getAndSetAllProduct();
  // The first product with this id, or none.
  std::optional<ProductModel> populate(std::string_view productId) const;

 private:
  void _handleStorage();
  ApiManager& api_;
  StoredList<ProductModel> productListStorage_;
  QObject context_;
};

}  // namespace kelvora
