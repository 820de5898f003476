/*
 * Draws the passcode card from PasscodeState: one mark per digit, a 4×3 keypad whose keys feed
 * press, and a message line. entryChanged refills the marks, messageChanged shows or hides the
 * message, and tried is forwarded unchanged. Every keypad key goes through the state, so the
 * widget keeps no entry of its own.
 */
#include "ui/screens/auth/passcode_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "services/register_service.h"
#include "services/service_registry.h"
#include "ui/common/card.h"
#include "ui/common/clean_button.h"
#include "ui/common/custom_button.h"
#include "ui/common/text_label.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"

namespace kelvora {

namespace {
// Enter and Backspace use the state's key texts, so key(), press() and the state all agree.
const QString& kEnter = PasscodeState::kEnter;
const QString& kBackspace = PasscodeState::kBackspace;
constexpr int kMarkSize = 20;
}  // namespace

PasscodeScreen::PasscodeScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  state_ = new PasscodeState(context.services.get<RegisterService>(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(titleBarWithClean({}, context.services, this));
  layout->addStretch();

  auto* card = new Card(Theme::grey200(), this);
  card->setFixedWidth(320);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(20, 20, 20, 20);
  auto* title = textLabel(QStringLiteral("Enter Your Passcode"), 20, Qt::black, card);
  title->setAlignment(Qt::AlignCenter);
  cardLayout->addWidget(title);

  auto* marksRow = new QHBoxLayout();
  marksRow->addStretch();
  // One mark per digit, filled from the left by updateMarks.
  for (int i = 0; i < kDigits; ++i) {
    auto* mark = new QWidget(card);
    mark->setFixedSize(kMarkSize, kMarkSize);
    marks_.push_back(mark);
    marksRow->addWidget(mark);
  }
  marksRow->addStretch();
  cardLayout->addLayout(marksRow);

  auto* keypad = new QGridLayout();
  // Laid out by i / 3 and i % 3: Enter (index 9) sits at row 3, column 0, then "0", then
  // Backspace.
  const QString keys[] = {
      QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
      QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), kEnter,
      QStringLiteral("0"), kBackspace};
  for (int i = 0; i < 12; ++i) {
    const QString text = keys[i];
    auto* button = new CustomButton(
        text, false, [this, text] { press(text); }, card);
    // The keys are made taller than the theme's minimum touch size.
    button->setMinimumHeight(Theme::kMinTouchSize + 12);
    keys_.push_back(button);
    keypad->addWidget(button, i / 3, i % 3);
  }
  cardLayout->addLayout(keypad);

  message_ = textLabel({}, 14, Theme::error(), card);
  message_->setAlignment(Qt::AlignCenter);
  // Its line is kept while empty: the keypad must not move under the finger when a message appears.
  QSizePolicy keep = message_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  message_->setSizePolicy(keep);
  message_->setText(QString::fromStdString(RegisterService::kPasscodeRefused));
  // The line's height is measured with the refusal text in place, so that message fits without
  // moving the keypad.
  message_->setFixedHeight(message_->sizeHint().height());
  message_->clear();
  message_->hide();
  cardLayout->addWidget(message_);
  layout->addWidget(card, 0, Qt::AlignHCenter);
  layout->addStretch();
  updateMarks();
  connect(state_, &PasscodeState::entryChanged, this, &PasscodeScreen::updateMarks);
  connect(state_, &PasscodeState::messageChanged, this, [this](const QString& text) {
    message_->setText(text);
    // Any non-empty text is shown; an empty text hides the line, which keeps its height.
    message_->setVisible(!text.isEmpty());
  });
  connect(state_, &PasscodeState::tried, this, &PasscodeScreen::tried);
}

void PasscodeScreen::updateMarks() {
  for (int i = 0; i < marks_.size(); ++i) {
    // Example: with entry "12", marks 0 and 1 are filled and marks 2 and 3 stay white.
    const QColor fill = i < state_->entry().size() ? Theme::primary() : QColor(Qt::white);
    marks_[i]->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
                                 .arg(fill.name(), Theme::primary().name())
                                 .arg(kMarkSize / 2));
  }
}

int PasscodeScreen::filledMarks() const {
  return static_cast<int>(state_->entry().size());
}

QString PasscodeScreen::message() const {
  // While the line is hidden, this reads as empty even if the label still holds old text.
  return message_->isHidden() ? QString() : message_->text();
}

CustomButton* PasscodeScreen::key(const QString& text) const {
  for (auto* k : keys_) {
    // Keys are matched by their label text; an unknown text gives null.
    if (k->label() == text) return k;
  }
  return nullptr;
}

}  // namespace kelvora
