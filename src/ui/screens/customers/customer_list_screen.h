#pragma once

#include <QWidget>

#include "ui/shell/page_context.h"

class QTableView;

namespace kelvora {

class CustomerListState;
class CustomTextFormField;
class FetchStatus;

// "Customer List": the back office's customers in a table, a phone-number search in the top bar and a
// sync button; the list is fetched when the page opens.
class CustomerListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CustomerListScreen(PageContext& context, QWidget* parent = nullptr);
  CustomerListState& state() { return *state_; }
  QTableView* table() const { return table_; }
  CustomTextFormField* searchField() const { return search_; }
  FetchStatus* fetchStatus() const { return status_; }
  QWidget* syncButton() const { return sync_; }

 private:
  CustomerListState* state_ = nullptr;
  QTableView* table_ = nullptr;
  CustomTextFormField* search_ = nullptr;
  FetchStatus* status_ = nullptr;
  QWidget* sync_ = nullptr;
};

}  // namespace kelvora
