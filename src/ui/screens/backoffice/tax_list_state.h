#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "core/models/service_tax_model.h"
#include "core/observable.h"
#include "ui/models/confirm_choice.h"
#include "ui/models/list_fetch.h"
#include "ui/models/observable_list_model.h"

namespace kelvora {

class TaxService;

// "Service Tax List" without a widget: the service taxes (fetched on the sync icon only), their
// texts, and the edit and delete questions, which change nothing since taxes are kept in the back office.
class TaxListState : public QObject {
  Q_OBJECT
 public:
  static inline const QString kFetchFailed = QStringLiteral(
      "The service taxes could not be loaded: the back office cannot be reached or did not answer "
      "readably. The list shows what was loaded before.");

  TaxListState(TaxService& taxes, ConfirmChoice confirm, QObject* parent = nullptr);

  const ObservableList<ServiceTaxModel>& taxes() const;
  ListFetch& fetch() { return fetch_; }
  void sync();

  // "Tax Name", "Tax Type", "Applied On", "Tax Value" (after "Sl"; "Actions" is drawn by the screen).
  static std::vector<TableColumn<ServiceTaxModel>> columns();
  // "5.00 Flat" or "18.00 %".
  static QString taxValue(const ServiceTaxModel& tax);
  void askEdit();
  void askDelete();

 private:
  TaxService& service_;
  ConfirmChoice confirm_;
  ListFetch fetch_;
};

}  // namespace kelvora
