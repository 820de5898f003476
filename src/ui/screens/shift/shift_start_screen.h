#pragma once

#include <QWidget>

#include "core/observable.h"
#include "ui/shell/page_context.h"

class QLabel;
class QStackedLayout;

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;

// Opens a shift with the opening cash. While a shift is open it shows that shift (who opened it,
// since when, the opening cash) and the way to end it instead: an open shift is never replaced.
class ShiftStartScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ShiftStartScreen(PageContext& context, QWidget* parent = nullptr);

  CustomTextFormField* openingBalanceField() const { return openingBalance_; }
  CustomTextFormField* notesField() const { return notes_; }
  CustomButton* continueButton() const { return continue_; }
  bool showsOpenShift() const;
  QString openShiftText() const;
  CustomButton* endShiftButton() const { return endShift_; }

 private:
  void submit();
  void refresh();
  PageContext& context_;
  QStackedLayout* stack_ = nullptr;
  QWidget* formPage_ = nullptr;
  QWidget* openPage_ = nullptr;
  AppForm* form_ = nullptr;
  CustomTextFormField* openingBalance_ = nullptr;
  CustomTextFormField* notes_ = nullptr;
  CustomButton* continue_ = nullptr;
  QLabel* openShift_ = nullptr;
  CustomButton* endShift_ = nullptr;
  Subscription subscription_;
};

}  // namespace kelvora
