#pragma once

#include <QFuture>
#include <QObject>

#include <optional>
#include <string_view>
#include <vector>

#include "core/models/category_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/fetch_result.h"
#include "services/future_guard.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Catalogue categories, kept as the back office sent them; loaded from the store, then fetched again.
class CategoryService final : public Service {
 public:
  explicit CategoryService(ServiceEnv env);
  void onReady() override;

  OwnedList<CategoryService, CategoryModel> categoryList;  // stored under "CATEGORY_LIST"

  // GET "populate_all_category": a complete answer replaces the list as a whole; otherwise the
  // list keeps its content and the error reaches the caller.
  QFuture<FetchResult<std::vector<CategoryModel>>> getAndSetAllMainCategory();
  // The first category with this id, or none.
  std::optional<CategoryModel> populate(std::string_view mainCategoryId) const;

 private:
  void _handleStorage();
  ApiManager& api_;
  StoredList<CategoryModel> categoryListStorage_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
};

}  // namespace kelvora
