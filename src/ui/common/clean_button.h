#pragma once

#include <QString>
#include <functional>

#include "ui/common/icon_button.h"

namespace kelvora {

// The title-bar icon button that clears all stored data after asking "Do you went to clear all data?".
// What clearing means is injected: pages pass SettingsService::clearAllData (see titleBarWithClean).
class ServiceRegistry;
class TitleBar;

class CleanButton : public IconButton {
  Q_OBJECT

 public:
  static inline const QString kQuestion = QStringLiteral("Do you went to clear all data?");

  explicit CleanButton(std::function<void()> onClear, QWidget* parent = nullptr);
};

// A title bar with the clean button at its end, which clears the data through the settings service.
TitleBar* titleBarWithClean(const QString& title, ServiceRegistry& services, QWidget* parent);

}  // namespace kelvora
