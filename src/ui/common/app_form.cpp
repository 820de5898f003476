#include "ui/common/app_form.h"

#include "ui/common/custom_text_form_field.h"

namespace kelvora {

QList<CustomTextFormField*> AppForm::fields() const {
  QList<CustomTextFormField*> active;
  // A field of a mode not shown (a phone field while e-mail is chosen) does not stop the form.
  for (CustomTextFormField* field : findChildren<CustomTextFormField*>()) {
    if (field->isVisibleTo(this)) active.append(field);
  }
  return active;
}

bool AppForm::validate() {
  bool allValid = true;
  // Every field is checked, not only up to the first failure, so that all messages show at once.
  for (CustomTextFormField* field : fields()) allValid = field->validate() && allValid;
  return allValid;
}

bool AppForm::submit() {
  if (!submit_ || !submit_->isEnabled() || !submit_->isVisibleTo(window())) return false;
  submit_->click();
  return true;
}

void AppForm::reset() {
  for (CustomTextFormField* field : findChildren<CustomTextFormField*>()) field->reset();
}

}  // namespace kelvora
