#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace kelvora {

class AppDialog;
class CustomButton;

// The content of the "Confirmation Alert" dialog: bold title, warning picture, the question, and the two
// equal-width buttons "NO" (plain) and "YES" (highlighted). Emits answered(); confirmationAlert() shows it.
class ConfirmationAlert : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kContentWidth = 250;
  static constexpr int kPadding = 24;
  static constexpr int kScreenMargin = 15;
  static inline const QString kTitle = QStringLiteral("Confirmation Alert");

  explicit ConfirmationAlert(const QString& message, QWidget* parent = nullptr);

  QString message() const { return message_; }
  CustomButton* noButton() const { return no_; }
  CustomButton* yesButton() const { return yes_; }

  // The alert open on top in the window of `anyWidget` (any window when null), or null; for widget tests
  // that answer the real dialog by clicking noButton() or yesButton().
  static ConfirmationAlert* showing(QWidget* anyWidget = nullptr);

  // Test hook for the screens' widget tests: while set, confirmationAlert() shows nothing and answers with
  // this value (on the next turn of the event loop, as a real answer would come). Every question asked is
  // recorded in askedMessages() whether or not it is pre-answered.
  static void setAutoAnswer(std::optional<bool> answer);
  static std::optional<bool> autoAnswer();
  static QStringList askedMessages();
  static void clearAskedMessages();

  // Sets an auto answer for a scope (a test) and restores the previous one, clearing the recorded questions.
  class ScopedAutoAnswer {
   public:
    explicit ScopedAutoAnswer(bool answer);
    ~ScopedAutoAnswer();
    ScopedAutoAnswer(const ScopedAutoAnswer&) = delete;
    ScopedAutoAnswer& operator=(const ScopedAutoAnswer&) = delete;

   private:
    std::optional<bool> previous_;
  };

 Q_SIGNALS:
  void answered(bool yes);

 private:
  QString message_;
  CustomButton* no_ = nullptr;
  CustomButton* yes_ = nullptr;
};

// Asks `message` in the modal "Confirmation Alert" over the window of `parent` and returns at once. "YES"
// runs `onConfirm`, then calls `done(true)`; "NO", a tap outside the dialog, Escape or the back key call
// `done(false)` and run nothing. If `parent` is destroyed before the answer, the dialog closes and nothing
// runs. Returns the dialog, or null when the question was pre-answered.
AppDialog* confirmationAlert(QWidget* parent, const QString& message, std::function<void()> onConfirm = {},
                             std::function<void(bool)> done = {});

}  // namespace kelvora
