/*
 * Collects up to four digits from key presses and sends them to RegisterService as soon as the
 * fourth arrives. A refusal message is signalled only when it differs from the last one, while
 * tried is sent after every attempt.
 */
#include "ui/screens/auth/passcode_state.h"

#include "services/register_service.h"

namespace kelvora {

PasscodeState::PasscodeState(RegisterService& service, QObject* parent) : QObject(parent), service_(service) {}

void PasscodeState::press(const QString& key) {
  // Enter does nothing; the entry is sent on its fourth digit instead.
  if (key == kEnter) return;
  if (key == kBackspace) {
    if (!entry_.isEmpty()) setEntry(entry_.chopped(1));
    return;
  }
  // Only single digits are taken, and only while fewer than four are held.
  if (key.size() != 1 || !key[0].isDigit() || entry_.size() >= kDigits) return;
  setEntry(entry_ + key);
}

void PasscodeState::setEntry(QString entry) {
  entry_ = std::move(entry);
  Q_EMIT entryChanged(entry_);
  // Entries of any other length only update the marks.
  if (entry_.size() != kDigits) return;
  futures_.track(service_.passcodeSignIn(entry_.toStdString()))
      .then(this, [this](const std::optional<std::string>& refused) {
        const QString text = refused ? QString::fromStdString(*refused) : QString();
        // The same refusal again sends no messageChanged, but tried is still sent.
        if (refused && text != message_) {
          message_ = text;
          Q_EMIT messageChanged(message_);
        }
        Q_EMIT tried(text);
      });
}

}  // namespace kelvora
