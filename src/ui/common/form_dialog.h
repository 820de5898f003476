#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QVBoxLayout;

namespace kelvora {

class AppForm;
class CustomButton;

// The frame of a form dialog: `width` wide, a bold title, then an AppForm whose field column is
// returned (the form in `form`).
QVBoxLayout* formDialogFrame(QWidget* dialog, int width, const QString& title, AppForm*& form);

// The dialog's last row: a plain button that closes the dialog and the highlighted main button, which
// the form's Enter presses too.
std::pair<CustomButton*, CustomButton*> formDialogButtons(QWidget* dialog, AppForm* form, const QString& backLabel,
                                                          const QString& mainLabel, std::function<void()> onMain);

}  // namespace kelvora
