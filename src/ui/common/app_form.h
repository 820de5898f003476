#pragma once

#include <QList>
#include <QWidget>

namespace kelvora {

class CustomTextFormField;

// A container for a form's fields. validate() checks every field in it that is not hidden, shows each
// failing field's message under that field, and says whether all passed; it is what a form's main
// button calls before acting.
class AppForm : public QWidget {
  Q_OBJECT

 public:
  explicit AppForm(QWidget* parent = nullptr) : QWidget(parent) {}

  // Fields that take part: every CustomTextFormField inside the form that would show with the form.
  QList<CustomTextFormField*> fields() const;
  bool validate();
  // Every field back to its initial value, without messages.
  void reset();
};

}  // namespace kelvora
