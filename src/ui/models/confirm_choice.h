#pragma once

#include <QString>

#include <functional>

namespace kelvora {

// Asks the user `question`; `onYes` runs only on "Yes". Screens pass a wrapper of confirmationAlert,
// tests a stand-in that answers at once, so that a state class decides without a widget.
using ConfirmChoice = std::function<void(const QString& question, std::function<void()> onYes)>;

}  // namespace kelvora
