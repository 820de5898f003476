/*
 * Builds a QTableView that only displays rows: the model cannot be edited from it and it allows no
 * selection or focus, with the header painted in the colours the caller passes. The model is not
 * parented here, so the caller keeps it alive for the view's lifetime.
 */
#include "ui/common/data_table.h"

#include <QHeaderView>
#include <QTableView>

#include "ui/common/theme.h"

namespace kelvora {

QTableView* dataTable(QAbstractItemModel* model, const QColor& headerColor, const QColor& headerText, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFocusPolicy(Qt::NoFocus);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setWordWrap(true);
  view->setFont(Theme::font(15));
  view->verticalHeader()->hide();
  // Rows and the header are made 4 px taller than the minimum touch size, so each row is easy to
  // hit with a finger.
  view->verticalHeader()->setDefaultSectionSize(Theme::kMinTouchSize + 4);
  view->horizontalHeader()->setMinimumHeight(Theme::kMinTouchSize + 4);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The two colours are filled into the style sheet by name, the first as the header background
  // and the second as its text.
  view->setStyleSheet(QStringLiteral("QTableView { background: white; gridline-color: #BDBDBD; border: none; }"
                                     "QHeaderView::section { background: %1; color: %2; font-weight: bold;"
                                     " font-size: 15px; padding: 6px 10px; border: none;"
                                     " border-right: 1px solid rgba(0,0,0,40); }"
                                     "QTableView::item { padding: 4px 10px; }")
                          .arg(headerColor.name(), headerText.name()));
  return view;
}

}  // namespace kelvora
