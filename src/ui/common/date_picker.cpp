/*
 * Builds a fixed-width month calendar with CANCEL and OK buttons and opens it as an app dialog.
 * The picker hands its result to AppDialog::closeFrom, and pickDate turns that result into a call
 * of `done` only when it holds a valid date.
 */
#include "ui/common/date_picker.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"

namespace kelvora {

DatePicker::DatePicker(QDate initial, QDate first, QDate last, QWidget* parent) : QWidget(parent) {
  setFixedWidth(400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  calendar_ = new QCalendarWidget(this);
  calendar_->setFont(Theme::font(16));
  calendar_->setGridVisible(false);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setDateRange(first, last);
  calendar_->setSelectedDate(initial);
  calendar_->setMinimumHeight(320);
  layout->addWidget(calendar_);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  cancel_ = new CustomButton(
      QStringLiteral("CANCEL"), false, [this] { AppDialog::closeFrom(this); }, this);
  ok_ = new CustomButton(
      QStringLiteral("OK"), true, [this] { AppDialog::closeFrom(this, calendar_->selectedDate()); }, this);
  row->addWidget(cancel_);
  row->addWidget(ok_);
  layout->addLayout(row);
}

AppDialog* pickDate(QWidget* parent, QDate initial, QDate first, QDate last, std::function<void(QDate)> done) {
  return showAppDialog(parent, new DatePicker(initial, first, last), [done = std::move(done)](const QVariant& r) {
    // Cancel passes no date to closeFrom, so the canConvert and isValid checks make it a no-op; an
    // empty `done` is skipped too.
    if (r.canConvert<QDate>() && r.toDate().isValid() && done) done(r.toDate());
  });
}

}  // namespace kelvora
