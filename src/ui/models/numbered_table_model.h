#pragma once

#include "ui/models/observable_list_model.h"

namespace kelvora {

// A table over an ObservableList<T> whose first column ("Sl") numbers the rows from 1; the columns
// given describe the rest.
template <class T>
class NumberedTableModel : public ObservableTableModel<T> {
 public:
  NumberedTableModel(const ObservableList<T>& list, std::vector<TableColumn<T>> columns, QObject* parent = nullptr)
      : ObservableTableModel<T>(list, withNumber(std::move(columns)), parent) {}

  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && index.column() == 0) {
      if (role == Qt::DisplayRole) return index.row() + 1;
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
      return {};
    }
    return ObservableTableModel<T>::data(index, role);
  }

 private:
  static std::vector<TableColumn<T>> withNumber(std::vector<TableColumn<T>> columns) {
    columns.insert(columns.begin(), TableColumn<T>{QStringLiteral("Sl"), {}});
    return columns;
  }
};

}  // namespace kelvora
