#pragma once

#include <QWidget>

#include "core/models/product_model.h"
#include "ui/screens/backoffice/manage_product_state.h"
#include "ui/shell/page_context.h"

class QMenu;
class QTableView;

namespace kelvora {

template <class T>
class NumberedTableModel;

// "Manage Product": the catalogue as a table; a tap on a product's ticket group lists every group and
// moves the product to the chosen one after a question.
class ManageProductScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ManageProductScreen(PageContext& context, QWidget* parent = nullptr);

  ManageProductState& state() { return *state_; }
  QTableView* table() const { return table_; }
  // The drop-down of a row's ticket group (shown at the cell); null for an unknown row.
  QMenu* openTicketGroupMenu(int row);

 private:
  ManageProductState* state_ = nullptr;
  NumberedTableModel<ProductModel>* model_ = nullptr;
  QTableView* table_ = nullptr;
};

}  // namespace kelvora
