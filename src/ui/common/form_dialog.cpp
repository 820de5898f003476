/*
 * Builds a form dialog in two calls: formDialogFrame sets up the dialog's vertical layout, title
 * and AppForm, then formDialogButtons appends the button row to that same layout. The second call
 * relies on the first, because it reaches the layout through dialog->layout().
 */
#include "ui/common/form_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"

namespace kelvora {

QVBoxLayout* formDialogFrame(QWidget* dialog, int width, const QString& title, AppForm*& form) {
  dialog->setFixedWidth(width);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(10);
  auto* heading = new QLabel(title, dialog);
  heading->setObjectName(QStringLiteral("dialogTitle"));
  heading->setFont(Theme::font(Theme::kTitleTextSize, QFont::Bold));
  layout->addWidget(heading);
  form = new AppForm(dialog);
  auto* fields = new QVBoxLayout(form);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(8);
  layout->addWidget(form);
  return fields;
}

std::pair<CustomButton*, CustomButton*> formDialogButtons(QWidget* dialog, AppForm* form, const QString& backLabel,
                                                          const QString& mainLabel, std::function<void()> onMain) {
  auto* row = new QHBoxLayout();
  auto* back = new CustomButton(
      backLabel, false, [dialog] { AppDialog::closeFrom(dialog); }, dialog);
  auto* main = new CustomButton(mainLabel, true, std::move(onMain), dialog);
  row->addWidget(back, 1);
  row->addWidget(main, 1);
  // The row lands below the form because the frame added the form last; the cast depends on
  // formDialogFrame having installed a QVBoxLayout on this dialog.
  static_cast<QVBoxLayout*>(dialog->layout())->addLayout(row);
  // With a null form the buttons still work, but no form is tied to the main button.
  if (form) form->setSubmitButton(main);
  return {back, main};
}

}  // namespace kelvora
