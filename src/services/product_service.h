#pragma once

#include <QFuture>
#include <QObject>

#include <optional>
#include <string_view>
#include <vector>

#include "core/list_id_index.h"
#include "core/models/product_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/fetch_result.h"
#include "services/future_guard.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Catalogue products, kept as the back office sent them; loaded from the store, then fetched again.
class ProductService final : public Service {
 public:
  explicit ProductService(ServiceEnv env);
  void onReady() override;

  OwnedList<ProductService, ProductModel> productList;  // stored under "PRODUCT_LIST"
  // True while the stored list is read on a worker thread (see setReadInBackground).
  OwnedValue<ProductService, bool> readingStored{false};

  // The terminal reads its stored catalogue (tens of thousands of products) off the UI thread, so the
  // first page does not wait for it; screens fill in when the list arrives. Off by default: a caller
  // that reads the list right after the ready steps gets it loaded.
  void setReadInBackground(bool on) { readInBackground_ = on; }

  // GET "get_all_item": a complete answer replaces the list as a whole; otherwise the list keeps
  // its content and the error reaches the caller.
  QFuture<FetchResult<std::vector<ProductModel>>> getAndSetAllProduct();
  // The first product with this id, or none; found through the id index, not by a walk of the list.
  std::optional<ProductModel> populate(std::string_view productId) const;
  const ProductModel* findProduct(std::string_view productId) const { return productsById_.get(productId); }

 private:
  void _handleStorage();
  void readStoredInBackground();
  ApiManager& api_;
  bool readInBackground_ = false;
  Subscription changedWhileReading_;
  // Made before anything else follows the list, so it is in step when their listeners look up ids.
  ListIdIndex<ProductModel> productsById_{productList, [](const ProductModel& p) { return p.id; }};
  StoredList<ProductModel> productListStorage_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
};

}  // namespace kelvora
