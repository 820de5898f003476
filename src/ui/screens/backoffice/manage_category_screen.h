#pragma once

#include <QWidget>

#include "ui/shell/page_context.h"

class QTableView;

namespace kelvora {

// "Manage Category": the catalogue's categories, numbered.
class ManageCategoryScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ManageCategoryScreen(PageContext& context, QWidget* parent = nullptr);
  QTableView* table() const { return table_; }

 private:
  QTableView* table_ = nullptr;
};

}  // namespace kelvora
