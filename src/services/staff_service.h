#pragma once

#include <QFuture>
#include <QObject>

#include <optional>
#include <vector>

#include "core/models/staff_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/future_guard.h"
#include "services/service.h"

namespace kelvora {

// The account's staff list (memory only).
class StaffService final : public Service {
 public:
  explicit StaffService(ServiceEnv env);

  // Fetches the staff; the records (and the hashes of their secrets) are built off the UI thread.
  // None when the fetch failed.
  QFuture<std::optional<std::vector<StaffModel>>> getAllStaff();

  OwnedList<StaffService, StaffModel> staffList;

 private:
  ApiManager& api_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
};

}  // namespace kelvora
