#pragma once

#include <string>
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Table groups and their tables (the floor plan lives only on the terminal).
class TableService final : public Service {
 public:
  explicit TableService(ServiceEnv env);
  void onReady() override;
  ObservableList<JsonRecord> tableGroups;

 private:
  void _handleStorage();
  StoredList<JsonRecord> tableGroupsStorage_;
};

}  // namespace kelvora
