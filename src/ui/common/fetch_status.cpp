/*
 * Shows a centred message and a TRY AGAIN button for one back-office fetch, switched between
 * states by loading, failed and loaded. The constructor starts in the loading state, and message()
 * reports an empty string while the widget is hidden.
 */
#include "ui/common/fetch_status.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/custom_button.h"
#include "ui/common/text_label.h"

namespace kelvora {

FetchStatus::FetchStatus(const QString& failureText, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), failureText_(failureText) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  message_ = textLabel({}, 16, Qt::black, this);
  message_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(message_);
  retry_ = new CustomButton(QStringLiteral("TRY AGAIN"), true, std::move(retry), this);
  retry_->setFixedButtonWidth(200);
  layout->addWidget(retry_, 0, Qt::AlignHCenter);
  loading();
}

void FetchStatus::loading() {
  message_->setText(kLoading);
  retry_->setBusy(true);  // shows the spinner and takes no taps until the answer is in
  retry_->hide();
  show();
}

void FetchStatus::failed() {
  message_->setText(failureText_);
  retry_->setBusy(false);
  retry_->show();
  show();
}

void FetchStatus::loaded() {
  retry_->setBusy(false);
  // Only the widget is hidden; the label keeps its last text, which message() masks by checking
  // isHidden.
  hide();
}

QString FetchStatus::message() const {
  return isHidden() ? QString() : message_->text();
}

}  // namespace kelvora
