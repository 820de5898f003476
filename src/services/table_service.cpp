#include "services/table_service.h"

namespace kelvora {

TableService::TableService([[maybe_unused]] ServiceEnv env)
    : tableGroupsStorage_(env.store, "TABLE_GROUP_LIST", tableGroups) {}

void TableService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void TableService::_handleStorage() {
  tableGroupsStorage_.load();
}

}  // namespace kelvora
