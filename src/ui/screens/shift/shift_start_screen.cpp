/*
 * Builds a stacked layout with two pages and shows one at a time: a form that opens a shift with
 * an opening balance and notes, and a card that describes the open shift with an END SHIFT button.
 * The choice of page follows the ShiftService's shift value. The constructor subscribes to that
 * value, and each change calls refresh, which shows the form when no shift exists and the card
 * otherwise. submit only asks the service to start a shift. The switch to the card comes back
 * through that subscription, not from submit itself.
 */
#include "ui/screens/shift/shift_start_screen.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/date_time.h"
#include "core/order/money.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/shift_service.h"
#include "ui/common/app_form.h"
#include "ui/common/card.h"
#include "ui/common/clean_button.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/input_filter.h"
#include "ui/common/text_label.h"
#include "ui/common/title_bar.h"
#include "ui/screens/shift/date_time_text.h"
#include "ui/shell/navigator.h"

namespace kelvora {

// context_ is held by reference, so the PageContext must outlive this screen.
ShiftStartScreen::ShiftStartScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(titleBarWithClean(QStringLiteral("Opening Balance"), context.services, this));
  auto* body = new QWidget(this);
  // The form and the open-shift card are both children of body; the stack shows exactly one of
  // them, and only refresh changes which.
  stack_ = new QStackedLayout(body);
  layout->addWidget(body, 1);

  formPage_ = new QWidget(body);
  auto* formOuter = new QVBoxLayout(formPage_);
  formOuter->addStretch();
  form_ = new AppForm(formPage_);
  form_->setFixedWidth(350);
  auto* formLayout = new QVBoxLayout(form_);
  TextFieldOptions balance;
  balance.decoration = CommonStyle::inputDecoration(QStringLiteral("Opening balance"));
  // Money, like the shift end's cash fields: a typed point is kept ("1.50" is not 150), two decimals at most.
  balance.keyboardType = KeyboardType::Decimal;
  // The pattern is digits, an optional point, then up to two digits; for example "12.5" and
  // "12.50" fit it.
  balance.inputFilters = {InputFilter::regex(QStringLiteral(R"(^\d+\.?\d{0,2})"))};
  // Only an empty field is refused, so "0" is accepted as an opening balance of zero.
  balance.validator = [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
  };
  openingBalance_ = new CustomTextFormField(balance, form_);
  formLayout->addWidget(openingBalance_);
  notes_ = new CustomTextFormField(CommonStyle::inputDecoration(QStringLiteral("Notes")), form_);
  formLayout->addWidget(notes_);
  formLayout->addWidget(textLabel(QStringLiteral("Start a new shift"), 18, Qt::black, form_, true));
  continue_ = new CustomButton(
      QStringLiteral("Continue"), true, [this] { submit(); }, form_);
  formLayout->addWidget(continue_);
  form_->setSubmitButton(continue_);
  formOuter->addWidget(form_, 0, Qt::AlignHCenter);
  formOuter->addStretch();
  stack_->addWidget(formPage_);

  openPage_ = new QWidget(body);
  auto* openOuter = new QVBoxLayout(openPage_);
  openOuter->addStretch();
  auto* card = new Card(Qt::white, openPage_);
  card->setFixedWidth(350);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(20, 20, 20, 20);
  cardLayout->addWidget(textLabel(QStringLiteral("A shift is open"), 18, Qt::black, card, true));
  openShift_ = textLabel({}, 14, Qt::black, card);
  cardLayout->addWidget(openShift_);
  // The END SHIFT action captures the Navigator rather than this screen, so it relies on the
  // context's navigator outliving the button.
  Navigator* navigator = &context.navigator;
  endShift_ = new CustomButton(
      QStringLiteral("END SHIFT"), true, [navigator] { navigator->push(QStringLiteral("/shift-end")); }, card);
  cardLayout->addWidget(endShift_);
  openOuter->addWidget(card, 0, Qt::AlignHCenter);
  openOuter->addStretch();
  stack_->addWidget(openPage_);

  // Every change of the shift value reruns refresh, for as long as subscription_ is held. The
  // direct call below sets the first page before any change arrives.
  subscription_ = context.services.get<ShiftService>().shift.subscribe([this](const auto&) { refresh(); });
  refresh();
}

void ShiftStartScreen::refresh() {
  const auto shift = context_.services.get<ShiftService>().shift.get();
  if (!shift) {
    stack_->setCurrentWidget(formPage_);
    return;
  }
  // The text is filled before the card is shown, so the card never appears with text left from an
  // earlier shift.
  openShift_->setText(QStringLiteral("Opened by %1\nSince %2\nOpening cash %3")
                          .arg(QString::fromStdString(shift->openUser), wrappableLongDateTime(shift->startTime),
                               QString::fromStdString(numToAmount(shift->openingCash))));
  stack_->setCurrentWidget(openPage_);
}

// True only while the last refresh found a shift.
bool ShiftStartScreen::showsOpenShift() const {
  return stack_->currentWidget() == openPage_;
}
QString ShiftStartScreen::openShiftText() const {
  return openShift_->text();
}

void ShiftStartScreen::submit() {
  if (!form_->validate()) return;
  auto& reg = context_.services.get<RegisterService>();
  const auto registerRecord = reg.currentRegister.get();
  const auto staff = reg.posUser.get();
  if (!registerRecord || !staff) return;
  context_.services.get<ShiftService>().startShift(*registerRecord, *staff, openingBalance_->text().toDouble(),
                                                   (notes_->text() + QLatin1Char(' ')).toStdString());
}

}  // namespace kelvora
