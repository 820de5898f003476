#pragma once

#include <string>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Catalogue categories, kept as the back office sent them.
class CategoryService final : public Service {
 public:
  explicit CategoryService(ServiceEnv env);
  void onReady() override;
  ObservableList<JsonRecord> categoryList;
 private:
  void _handleStorage();
  StoredList<JsonRecord> categoryListStorage_;
};

}  // namespace kelvora
