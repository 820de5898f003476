/*
 * An icon button that asks for confirmation before running an injected clear action, plus a helper
 * that puts one at the end of a title bar and wires it to the settings service.
 */
#include "ui/common/clean_button.h"

#include "ui/common/confirmation_alert.h"
#include "ui/common/icons.h"
#include "ui/common/title_bar.h"

#include "services/service_registry.h"
#include "services/settings_service.h"

namespace kelvora {

CleanButton::CleanButton(std::function<void()> onClear, QWidget* parent) : IconButton(Icons::clean(), {}, parent) {
  setToolTip(QStringLiteral("Clear all data"));
  setAccessibleName(QStringLiteral("Clear all data"));
  // onClear runs only after YES; NO or a dismissal runs nothing.
  setOnTap([this, onClear = std::move(onClear)] { confirmationAlert(this, kQuestion, onClear); });
}

}  // namespace kelvora

namespace kelvora {

TitleBar* titleBarWithClean(const QString& title, ServiceRegistry& services, QWidget* parent) {
  auto* bar = new TitleBar(title, parent);
  auto& settings = services.get<SettingsService>();
  bar->addTrailingWidget(new CleanButton([&settings] { settings.clearAllData(); }));
  return bar;
}

}  // namespace kelvora
