#pragma once

#include <QFuture>
#include <QHash>
#include <QWidget>

#include <vector>

#include "core/observable.h"
#include "core/shift/shift_totals.h"
#include "services/action_result.h"
#include "ui/shell/page_context.h"

class QFrame;
class QGridLayout;
class QLabel;

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;

// Counts the open shift's paid orders, compares the expected cash with the counted cash, and ends the
// shift: upload, summary to the back office, register and staff released.
class ShiftEndScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kEnded = QStringLiteral("Shift Ended successfully");

  explicit ShiftEndScreen(PageContext& context, QWidget* parent = nullptr);

  // The value shown at the end of the row with this label ("Cash Payment", "Excess", ...).
  QString value(const QString& label) const;
  const ShiftTotals& totals() const { return totals_; }
  bool endShiftActive() const;
  // Why the shift's paid orders could not be read (the totals then leave them out); empty when read.
  QString ordersProblem() const;
  QColor excessColor() const;
  CustomTextFormField* cashOutField() const { return cashOut_; }
  CustomTextFormField* actualClosingCashField() const { return actualClosing_; }
  CustomTextFormField* closedNotesField() const { return closedNotes_; }
  CustomButton* endShiftButton() const { return endShift_; }
  CustomButton* printButton() const { return print_; }
  bool ending() const { return ending_; }
  // What the last failed end said to the user; empty after a success.
  QString lastFailure() const { return lastFailure_; }

 Q_SIGNALS:
  // The end flow finished; `ended` is false when the back office could not be reached or refused.
  void endFinished(bool ended);

 private:
  QLabel* addRow(QGridLayout* grid, const QString& label);
  void recompute();
  void endShift();
  void followEnd(QFuture<ActionResult> end);
  void explainInactive();
  // Reads the shift's paid orders again if they could not be read; false, told, while they still cannot.
  bool ordersRead();
  void printReport();
  PageContext& context_;
  ShiftTotals totals_;
  // The shift's paid orders, read from the order store again after any stored order changes.
  std::vector<PosOrderModel> shiftOrders_;
  bool shiftOrdersStale_ = true;
  QLabel* ordersProblem_ = nullptr;
  QHash<QString, QLabel*> values_;
  AppForm* form_ = nullptr;
  CustomTextFormField* openNotes_ = nullptr;
  CustomTextFormField* closedNotes_ = nullptr;
  CustomTextFormField* cashOut_ = nullptr;
  CustomTextFormField* actualClosing_ = nullptr;
  QFrame* excessCard_ = nullptr;
  QLabel* excessValue_ = nullptr;
  CustomButton* endShift_ = nullptr;
  CustomButton* print_ = nullptr;
  bool ending_ = false;
  QString lastFailure_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
