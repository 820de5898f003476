#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "core/observable.h"
#include "ui/screens/printers/printer_manage_state.h"
#include "ui/shell/page_context.h"

class QLabel;
class QVBoxLayout;

namespace kelvora {

class CustomButton;
class IconButton;
class TestPagePrints;

// "Printer setup": the billing printers and each ticket group's printer as cards with a test-page
// print icon; add, edit and remove through "Add Printer" after a question.
class PrinterManageScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PrinterManageScreen(PageContext& context, QWidget* parent = nullptr);

  PrinterManageState& state() { return *state_; }
  CustomButton* addPrinterButton() const { return add_; }

  // The cards as shown, for tests and the screenshots.
  struct CardWidgets {
    QString printerId;  // empty for a group without a printer
    QLabel* title = nullptr;
    QLabel* address = nullptr;
    QLabel* status = nullptr;
    IconButton* print = nullptr;
    IconButton* edit = nullptr;
    IconButton* remove = nullptr;  // billing printers only
  };
  const std::vector<CardWidgets>& billingCards() const { return billingCards_; }
  const std::vector<CardWidgets>& groupCards() const { return groupCards_; }

 private:
  void openAddPrinter(const std::optional<PrinterModel>& printer, const std::optional<TicketGroupModel>& group);
  void rebuildBilling();
  void rebuildGroups();
  void showTestStatus(const QString& printerId);
  CardWidgets makeCard(QVBoxLayout* into, const QString& title, const std::optional<PrinterModel>& printer);

  PageContext& context_;
  TestPagePrints* tests_ = nullptr;
  PrinterManageState* state_ = nullptr;
  CustomButton* add_ = nullptr;
  QVBoxLayout* billing_ = nullptr;
  QVBoxLayout* groups_ = nullptr;
  std::vector<CardWidgets> billingCards_;
  std::vector<CardWidgets> groupCards_;
  Subscription printersChanged_;
  Subscription groupsChanged_;
};

}  // namespace kelvora
