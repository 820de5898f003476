#pragma once

#include <QWidget>

#include "core/models/service_tax_model.h"
#include "ui/screens/backoffice/tax_list_state.h"
#include "ui/shell/page_context.h"

class QTableView;

namespace kelvora {

class FetchStatus;
template <class T>
class NumberedTableModel;

// "Service Tax List": the service taxes in a table; the sync icon fetches them again.
class TaxListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TaxListScreen(PageContext& context, QWidget* parent = nullptr);
  TaxListState& state() { return *state_; }
  QTableView* table() const { return table_; }
  FetchStatus* fetchStatus() const { return status_; }
  QWidget* syncButton() const { return sync_; }

 private:
  void placeActions();
  TaxListState* state_ = nullptr;
  NumberedTableModel<ServiceTaxModel>* model_ = nullptr;
  QTableView* table_ = nullptr;
  FetchStatus* status_ = nullptr;
  QWidget* sync_ = nullptr;
};

}  // namespace kelvora
