/*
 * Resolves the overlay host in order of preference; the last fallback skips tooltip and popup
 * windows, because those are top-level too and may be visible.
 */
#include "ui/common/host_window.h"

#include <QApplication>
#include <QWidget>

namespace kelvora {

QWidget* hostWindow(QWidget* parent) {
  if (parent != nullptr) return parent->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  const auto tops = QApplication::topLevelWidgets();
  for (QWidget* w : tops) {
    if (w->isVisible() && w->isWindow() && !(w->windowFlags() & Qt::ToolTip) && !(w->windowFlags() & Qt::Popup)) {
      return w;
    }
  }
  return nullptr;
}

}  // namespace kelvora
