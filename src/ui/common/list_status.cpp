/*
 * A status block with a busy bar, a message and a TRY AGAIN button, all driven through apply(),
 * which every setter and the constructor call. apply stores the state, sets text and colour, shows
 * each child for its state and hides the whole widget when idle.
 */
#include "ui/common/list_status.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/common/custom_button.h"
#include "ui/common/theme.h"

namespace kelvora {

ListStatus::ListStatus(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("listStatus"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(10);
  busy_ = new QProgressBar(this);
  // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a fraction.
  busy_->setRange(0, 0);
  busy_->setTextVisible(false);
  busy_->setFixedSize(200, 6);
  layout->addWidget(busy_, 0, Qt::AlignHCenter);
  text_ = new QLabel(this);
  text_->setAlignment(Qt::AlignCenter);
  text_->setWordWrap(true);
  // Plain text, so a failure reason is never read as rich text.
  text_->setTextFormat(Qt::PlainText);
  text_->setFont(Theme::font(16));
  text_->setMaximumWidth(480);
  layout->addWidget(text_, 0, Qt::AlignHCenter);
  retry_ = new CustomButton(
      QStringLiteral("TRY AGAIN"), true,
      [this] {
        // Reads onRetry_ at tap time, so setFailed can swap the action without rebuilding the
        // button.
        if (onRetry_) onRetry_();
      },
      this);
  retry_->setObjectName(QStringLiteral("retry"));
  retry_->setFixedButtonWidth(160);
  layout->addWidget(retry_, 0, Qt::AlignHCenter);
  apply(State::Idle, {});
}

void ListStatus::setLoading(const QString& text) {
  apply(State::Loading, text);
}

void ListStatus::setFailed(const QString& text, std::function<void()> retry) {
  // Stored before apply, which shows the button only when a retry action is set; an empty one
  // hides it.
  onRetry_ = std::move(retry);
  apply(State::Failed, text);
}

void ListStatus::setEmpty(const QString& text) {
  apply(State::Empty, text);
}

void ListStatus::setIdle() {
  apply(State::Idle, {});
}

QString ListStatus::text() const {
  return text_->text();
}

void ListStatus::apply(State state, const QString& text) {
  state_ = state;
  text_->setText(text);
  text_->setStyleSheet(
      QStringLiteral("color: %1;").arg(state == State::Failed ? Theme::error().name() : Theme::grey700().name()));
  busy_->setVisible(state == State::Loading);
  retry_->setVisible(state == State::Failed && static_cast<bool>(onRetry_));
  setVisible(state != State::Idle);
}

}  // namespace kelvora
