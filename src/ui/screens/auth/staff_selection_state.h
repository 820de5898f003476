#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/models/staff_model.h"
#include "core/observable.h"
#include "ui/models/list_fetch.h"

namespace kelvora {

class StaffService;

// What the staff list shows: the service's staff, names capitalised, fetched each time the page shows.
class StaffSelectionState : public QObject {
  Q_OBJECT

 public:
  static inline const QString kLoading = QStringLiteral("Loading staff…");
  static inline const QString kFetchFailed = QStringLiteral("The staff list could not be loaded from the back office.");

  explicit StaffSelectionState(StaffService& service, QObject* parent = nullptr);

  const ObservableList<StaffModel>& staff() const;
  ListFetch& fetch() { return fetch_; }
  void refresh();
  // "Loading staff…" while fetching, the failure after a failed fetch, empty otherwise.
  QString status() const;

  static QVariant rowData(const StaffModel& staff, int role);

 private:
  StaffService& service_;
  ListFetch fetch_;
};

}  // namespace kelvora
