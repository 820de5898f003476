/*
 * Shows the categories of CategoryService in a numbered table with one named column, "Category
 * Name". The table reads the service's list directly, so it follows that list and has no state of
 * its own.
 */
#include "ui/screens/backoffice/manage_category_screen.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "core/models/category_model.h"
#include "services/category_service.h"
#include "services/service_registry.h"
#include "ui/common/data_table.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/numbered_table_model.h"
#include "ui/shell/navigator.h"

namespace kelvora {

ManageCategoryScreen::ManageCategoryScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Manage Category"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);
  auto* model = new NumberedTableModel<CategoryModel>(
      context.services.get<CategoryService>().categoryList.view(),
      {{QStringLiteral("Category Name"),
        [](const CategoryModel& c, int role) -> QVariant {
          // The name is given only for the display role; other roles get an invalid QVariant, so
          // the table's own styling applies.
          return role == Qt::DisplayRole ? QVariant(QString::fromStdString(c.name)) : QVariant();
        }}},
      this);
  table_ = dataTable(model, Theme::primary(), Qt::white, this);
  // The first column is held at 60 px, and the stretched last section takes the rest of the width.
  table_->setColumnWidth(0, 60);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
}

}  // namespace kelvora
