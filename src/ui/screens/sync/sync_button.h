#pragma once

#include <QIcon>

#include "ui/common/icon_button.h"

namespace kelvora {

class ServiceRegistry;

// The sync icon in the primary colour; a tap starts the download (syncHandler). Nothing is shown
// whatever the outcome.
class SyncButton : public IconButton {
  Q_OBJECT

 public:
  explicit SyncButton(ServiceRegistry& services, QWidget* parent = nullptr);

  // Two arrows chasing each other round a circle.
  static QIcon syncIcon(const QColor& color);
};

}  // namespace kelvora
