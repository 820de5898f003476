#pragma once

#include <QColor>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace kelvora {

// The look of the terminal's data tables: a header row of `headerColor` with bold 15 labels in
// `headerText`, thin grid lines, rows a finger tall, scrolling both ways, no editing.
QTableView* dataTable(QAbstractItemModel* model, const QColor& headerColor, const QColor& headerText, QWidget* parent);

}  // namespace kelvora
