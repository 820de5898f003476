#pragma once

#include <QString>
#include <functional>

#include "ui/common/icon_button.h"

namespace kelvora {

// The title-bar icon button that clears all stored data after asking "Do you went to clear all data?".
// What clearing means is injected: the shell passes the record store's erase.
class CleanButton : public IconButton {
  Q_OBJECT

 public:
  static inline const QString kQuestion = QStringLiteral("Do you went to clear all data?");

  explicit CleanButton(std::function<void()> onClear, QWidget* parent = nullptr);
};

}  // namespace kelvora
