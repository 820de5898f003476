#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "core/models/new_customer_model.h"
#include "core/observable.h"
#include "services/future_guard.h"
#include "ui/models/list_fetch.h"
#include "ui/models/observable_list_model.h"

namespace kelvora {

class CustomerService;

// "Customer List" without a widget: the back office's customers (fetched on opening and on the sync
// button), narrowed by the phone-number search, those where the text occurs earlier first.
class CustomerListState : public QObject {
  Q_OBJECT
 public:
  static inline const QString kFetchFailed = QStringLiteral(
      "The customer list could not be loaded from the back office. The list shows what was loaded before.");

  // `toast` shows why a fetch failed, in the back office's words where it gave some.
  CustomerListState(CustomerService& customers, std::function<void(const QString&)> toast, QObject* parent = nullptr);

  // The rows shown: every customer for an empty search, otherwise the matching ones in search order.
  const ObservableList<NewCustomerModel>& rows() const { return rows_; }
  QString searchText() const { return search_; }
  void setSearchText(const QString& text);
  ListFetch& fetch() { return fetch_; }
  // Fetches the list again; a tap while a fetch runs is ignored.
  void sync();

  // "Name", "Mobile No \nEmail", "Birth day", "Marriage Day", "Address \nPin / Zip Code" (after "Sl").
  static std::vector<TableColumn<NewCustomerModel>> columns();

 private:
  void rebuildRows();
  CustomerService& service_;
  std::function<void(const QString&)> toast_;
  QString search_;
  ObservableList<NewCustomerModel> rows_;
  Subscription subscription_;
  ListFetch fetch_;
  FutureGuard futures_;
};

}  // namespace kelvora
