/*
 * Gives the staff screen a view of StaffService's own list; the state keeps no copy. `refresh()`
 * runs `getAllStaff()` through the fetch, and `status()` turns the fetch phase into the one line
 * the screen shows. The row data capitalises each staff member's billing user name for the cards.
 */
#include "ui/screens/auth/staff_selection_state.h"

#include "core/text_case.h"
#include "services/staff_service.h"
#include "ui/models/list_roles.h"

namespace kelvora {

StaffSelectionState::StaffSelectionState(StaffService& service, QObject* parent) : QObject(parent), service_(service) {}

const ObservableList<StaffModel>& StaffSelectionState::staff() const {
  // The list lives in the service, so anything else that updates it also shows up here.
  return service_.staffList.view();
}

void StaffSelectionState::refresh() {
  fetch_.start([this] { return listArrived(service_.getAllStaff()); });
}

QString StaffSelectionState::status() const {
  switch (fetch_.phase()) {
    case ListFetch::Phase::Loading:
      return kLoading;
    case ListFetch::Phase::Failed:
      return kFetchFailed;  // the list stays as it was; showing the page again tries again
    // Idle and Loaded both give an empty status, and the screen hides the label.
    case ListFetch::Phase::Idle:
    case ListFetch::Phase::Loaded:
      break;
  }
  return {};
}

QVariant StaffSelectionState::rowData(const StaffModel& staff, int role) {
  switch (role) {
    case TitleRole:
      // The `capitalizeWords` used here works on std::string, so the name is converted to QString
      // only afterwards.
      return QString::fromStdString(capitalizeWords(staff.billingUserName));
    case IdRole:
      return QString::fromStdString(staff.id);
    default:
      return {};
  }
}

}  // namespace kelvora
