#pragma once

#include <QWidget>

#include "ui/screens/backoffice/order_history_state.h"
#include "ui/shell/page_context.h"

class QLabel;
class QPushButton;
class QTableView;

namespace kelvora {

class CustomButton;
class CustomTextFormField;
class IconButton;

// The page both order history screens share: title bar, the "Reports" toolbar, the search row, the
// status line with the page switcher, and the table over one page of orders.
class OrderHistoryPage : public QWidget {
  Q_OBJECT
 public:
  OrderHistoryPage(PageContext& context, OrderHistoryState::Kind kind, QWidget* parent = nullptr);

  OrderHistoryState& state() { return *state_; }
  QTableView* table() const { return table_; }
  CustomTextFormField* searchField() const { return search_; }
  CustomButton* searchButton() const { return searchButton_; }
  CustomButton* exportButton() const { return export_; }
  CustomButton* printButton() const { return print_; }
  QPushButton* rowsButton() const { return rows_; }
  QPushButton* previousPage() const { return previous_; }
  QPushButton* nextPage() const { return next_; }
  IconButton* settingsButton() const { return settings_; }
  QPushButton* staffButton() const { return staff_; }
  QLabel* statusLabel() const { return status_; }
  // "All Order": shown after a failed fetch, fetches again.
  CustomButton* retryButton() const { return retry_; }
  QLabel* pageLabel() const { return pageLabel_; }

 private:
  void showStatus();
  void showPage();
  void showBusy();
  OrderHistoryState* state_ = nullptr;
  QTableView* table_ = nullptr;
  CustomTextFormField* search_ = nullptr;
  CustomButton* searchButton_ = nullptr;
  CustomButton* export_ = nullptr;
  CustomButton* print_ = nullptr;
  QPushButton* rows_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  IconButton* settings_ = nullptr;
  QPushButton* staff_ = nullptr;
  QLabel* status_ = nullptr;
  CustomButton* retry_ = nullptr;
  QLabel* pageLabel_ = nullptr;
};

}  // namespace kelvora
