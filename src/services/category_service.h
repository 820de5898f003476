#pragma once

#include <string>
#include "core/models/category_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Catalogue categories, kept as the back office sent them.
class CategoryService final : public Service {
 public:
  explicit CategoryService(ServiceEnv env);
  void onReady() override;
  ObservableList<CategoryModel> categoryList;
 private:
  void _handleStorage();
  StoredList<CategoryModel> categoryListStorage_;
};

}  // namespace kelvora
