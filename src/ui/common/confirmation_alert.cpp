/*
 * Builds the yes/no confirmation content and shows it in a fading AppDialog, turning the dialog's
 * result into calls to onConfirm and done. The alert itself only emits answered();
 * confirmationAlert connects that to the dialog's done(), and the result comes back through
 * showAppDialog's callback into the shared finish step. A file-level optional auto answer lets
 * tests skip the dialog: the question is still recorded and the answer arrives on the next turn of
 * the event loop.
 */
#include "ui/common/confirmation_alert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"

namespace kelvora {
namespace {

// When empty, real dialogs are shown; setAutoAnswer and ScopedAutoAnswer set it.
std::optional<bool> g_autoAnswer;

// Holds every message passed to confirmationAlert, in order, until it is cleared.
QStringList& asked() {
  static QStringList messages;
  return messages;
}

constexpr int kWarningSize = 64;

}  // namespace

ConfirmationAlert::ConfirmationAlert(const QString& message, QWidget* parent) : QWidget(parent), message_(message) {
  // The fixed width is 250 + 2 × 24 = 298, so the message wraps within the 250 pixels left between
  // the side margins.
  setFixedWidth(kContentWidth + 2 * kPadding);
  auto* layout = new QVBoxLayout(this);
  // The top and bottom margins are 4 smaller than the sides: 20 against 24.
  layout->setContentsMargins(kPadding, kPadding - 4, kPadding, kPadding - 4);
  layout->setSpacing(12);

  auto* title = new QLabel(kTitle, this);
  title->setObjectName(QStringLiteral("title"));
  title->setFont(Theme::font(Theme::kTitleTextSize, QFont::Bold));
  title->setStyleSheet(QStringLiteral("color: black;"));
  layout->addWidget(title);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("warning"));
  picture->setPixmap(Icons::warning(kWarningSize).pixmap(kWarningSize, kWarningSize));
  picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture, 0, Qt::AlignHCenter);

  auto* text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("message"));
  text->setWordWrap(true);
  text->setFont(Theme::font(16));
  text->setStyleSheet(QStringLiteral("color: black;"));
  text->setTextFormat(Qt::PlainText);  // questions may carry names typed by users
  layout->addWidget(text);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(0);
  no_ = new CustomButton(
      QStringLiteral("NO"), false, [this] { Q_EMIT answered(false); }, this);
  yes_ = new CustomButton(
      QStringLiteral("YES"), true, [this] { Q_EMIT answered(true); }, this);
  no_->setObjectName(QStringLiteral("no"));
  yes_->setObjectName(QStringLiteral("yes"));
  // With an Ignored horizontal policy and a stretch of 1 each, the two buttons split the row
  // equally whatever their labels' widths.
  for (auto* b : {no_, yes_}) b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  buttons->addWidget(no_, 1);
  buttons->addWidget(yes_, 1);
  layout->addLayout(buttons);
}

ConfirmationAlert* ConfirmationAlert::showing(QWidget* anyWidget) {
  AppDialog* dialog = AppDialog::topmost(anyWidget);
  return dialog != nullptr ? qobject_cast<ConfirmationAlert*>(dialog->content()) : nullptr;
}

void ConfirmationAlert::setAutoAnswer(std::optional<bool> answer) {
  g_autoAnswer = answer;
}
std::optional<bool> ConfirmationAlert::autoAnswer() {
  return g_autoAnswer;
}
QStringList ConfirmationAlert::askedMessages() {
  return asked();
}
void ConfirmationAlert::clearAskedMessages() {
  asked().clear();
}

ConfirmationAlert::ScopedAutoAnswer::ScopedAutoAnswer(bool answer) : previous_(g_autoAnswer) {
  g_autoAnswer = answer;
  // Clearing here and in the destructor keeps each test's askedMessages down to its own questions.
  asked().clear();
}

ConfirmationAlert::ScopedAutoAnswer::~ScopedAutoAnswer() {
  g_autoAnswer = previous_;
  asked().clear();
}

AppDialog* confirmationAlert(QWidget* parent, const QString& message, std::function<void()> onConfirm,
                             std::function<void(bool)> done) {
  asked().append(message);
  // Both paths share finish, so onConfirm runs only on a yes and always before done(true).
  auto finish = [onConfirm = std::move(onConfirm), done = std::move(done)](bool yes) {
    if (yes && onConfirm) onConfirm();
    if (done) done(yes);
  };

  if (g_autoAnswer) {
    const bool answer = *g_autoAnswer;
    // Still asynchronous, so that callers see the same order of events as with a real dialog; a caller
    // destroyed in the meantime gets no answer, as with a real dialog.
    QPointer<QWidget> guard(parent);
    const bool hadParent = parent != nullptr;
    QTimer::singleShot(0, [guard, hadParent, answer, finish = std::move(finish)] {
      // hadParent tells a null parent, which always gets its answer, apart from a parent destroyed
      // since, which gets none.
      if (hadParent && guard.isNull()) return;
      finish(answer);
    });
    return nullptr;
  }

  auto* alert = new ConfirmationAlert(message);
  AppDialogOptions options;
  options.transition = AppDialogTransition::Fade;
  options.screenMargin = ConfirmationAlert::kScreenMargin;
  AppDialog* dialog = showAppDialog(
      parent, alert, [finish = std::move(finish)](const QVariant& result) { finish(result.toBool()); }, options);
  // The dialog is the context of this connection, so the connection ends when the dialog deletes
  // itself.
  QObject::connect(alert, &ConfirmationAlert::answered, dialog, [dialog](bool yes) { dialog->done(yes); });
  return dialog;
}

}  // namespace kelvora
