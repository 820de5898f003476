#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace kelvora {

class CustomTextFormField;

// A container for a form's fields. validate() checks every field in it that is not hidden, shows each
// failing field's message under that field, and says whether all passed; it is what a form's main
// button calls before acting. Enter in any one-line field of the form presses that main button.
class AppForm : public QWidget {
  Q_OBJECT

 public:
  explicit AppForm(QWidget* parent = nullptr) : QWidget(parent) {}

  // Fields that take part: every CustomTextFormField inside the form that would show with the form.
  QList<CustomTextFormField*> fields() const;
  bool validate();
  // Every field back to its initial value, without messages.
  void reset();

  // The form's main button, which Enter in a field presses (as a tap would: not while it is disabled).
  void setSubmitButton(QAbstractButton* button) { submit_ = button; }
  QAbstractButton* submitButton() const { return submit_; }
  // Presses the main button; false when there is none or it takes no taps now.
  bool submit();

 private:
  QPointer<QAbstractButton> submit_;
};

}  // namespace kelvora
