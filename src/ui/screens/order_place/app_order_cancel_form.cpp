/*
 * Builds the cancel dialog: the question text, a note field of three to five lines, a YES/No row,
 * and a hidden progress bar that turns without end. confirm hides the buttons, shows the bar,
 * locks the note, and sends the note with the order id to OnlineOrderService::cancelOrder. When
 * the result comes, ended_ hears it first and then the dialog closes with whether the cancel
 * succeeded. While busy_ is set, a second confirm and the No button do nothing.
 */
#include "ui/screens/order_place/app_order_cancel_form.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/online/app_order_rules.h"
#include "services/online_order_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/text_label.h"

namespace kelvora {

AppOrderCancelForm::AppOrderCancelForm(OnlineOrderService& online, const AppOrderModel& order,
                                       std::function<void(const ActionResult&)> ended, QWidget* parent)
    : QWidget(parent), online_(online), order_(order), ended_(std::move(ended)) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);
  column->addWidget(textLabel(QString::fromStdString(cancelAppOrderQuestion(order)), 17, Qt::black, this, true));

  TextFieldOptions note;
  note.decoration.hintText = QStringLiteral("Note");
  note.keyboardType = KeyboardType::Multiline;
  note.minLines = 3;
  note.maxLines = 5;
  note_ = new CustomTextFormField(note, this);
  column->addWidget(note_);

  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  yes_ = new CustomButton(
      QStringLiteral("YES"), true, [this] { confirm(); }, buttons_);
  no_ = new CustomButton(
      QStringLiteral("No"), false,
      [this] {
        // While the request is pending, No does nothing, so the dialog cannot be closed out from
        // under the continuation.
        if (!busy_) AppDialog::closeFrom(this);
      },
      buttons_);
  row->addWidget(yes_, 1);
  row->addWidget(no_, 1);
  column->addWidget(buttons_);

  progress_ = new QProgressBar(this);
  // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
  progress_->setRange(0, 0);  // turning: the back office is being asked
  progress_->setTextVisible(false);
  progress_->setFixedHeight(8);
  progress_->hide();
  column->addWidget(progress_);
}

void AppOrderCancelForm::confirm() {
  if (busy_) return;
  busy_ = true;
  buttons_->hide();
  progress_->show();
  note_->setEnabled(false);
  QPointer<AppOrderCancelForm> self(this);
  // The note text is read at the moment of the tap; the field is disabled just above, so it cannot
  // change afterwards.
  futures_.track(online_.cancelOrder(note_->text().toStdString(), order_.id))
      .then(this, [self](const ActionResult& result) {
        if (!self) return;
        // busy_ is cleared before the dialog closes, so the No guard no longer blocks anything
        // once the outcome is known.
        self->busy_ = false;
        if (self->ended_) self->ended_(result);
        AppDialog::closeFrom(self, result.has_value());
      });
}

}  // namespace kelvora
