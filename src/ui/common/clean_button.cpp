#include "ui/common/clean_button.h"

#include "ui/common/confirmation_alert.h"
#include "ui/common/icons.h"

namespace kelvora {

CleanButton::CleanButton(std::function<void()> onClear, QWidget* parent) : IconButton(Icons::clean(), {}, parent) {
  setToolTip(QStringLiteral("Clear all data"));
  setAccessibleName(QStringLiteral("Clear all data"));
  setOnTap([this, onClear = std::move(onClear)] { confirmationAlert(this, kQuestion, onClear); });
}

}  // namespace kelvora
