/*
 * Small pieces shared by the sign-in screens: a title bar with a clean button, a tappable coloured
 * card, a status strip for fetched lists, a label factory and two text checks. FetchStatus moves
 * between three calls: `loading()` shows text with no retry, `failed()` shows the failure text and
 * "TRY AGAIN", and `loaded()` hides the whole strip.
 */
#include "ui/screens/auth/sign_in_parts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include <QVBoxLayout>

#include "store/record_store.h"
#include "ui/common/clean_button.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"

namespace kelvora::signin {

TitleBar* titleBarWithClean(const QString& title, PageContext& context, QWidget* parent) {
  auto* bar = new TitleBar(title, parent);
  RecordStore& store = context.store;
  // `store` is captured by reference, so the store must outlive the button; a tap erases it.
  bar->addTrailingWidget(new CleanButton([&store] { store.erase(); }));
  return bar;
}

Card::Card(const QColor& color, QWidget* parent, std::function<void()> onTap)
    : QFrame(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("signinCard"));
  // The object-name selector keeps this rule on the card itself, so child widgets do not get the
  // background or the corners.
  setStyleSheet(QStringLiteral("#signinCard { background: %1; border-radius: %2px; }")
                    .arg(color.name(QColor::HexRgb))
                    .arg(Theme::kCardRadius * 2));
  if (onTap_) setCursor(Qt::PointingHandCursor);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // A press that is dragged off the card and released outside it does not count as a tap.
  if (rect().contains(event->position().toPoint())) tap();
}

Card* card(const QColor& color, QWidget* parent, std::function<void()> onTap) {
  return new Card(color, parent, std::move(onTap));
}

FetchStatus::FetchStatus(const QString& failureText, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), failureText_(failureText) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  message_ = label({}, 16, Qt::black, this);
  message_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(message_);
  retry_ = new CustomButton(QStringLiteral("TRY AGAIN"), true, std::move(retry), this);
  retry_->setFixedButtonWidth(200);
  layout->addWidget(retry_, 0, Qt::AlignHCenter);
  // A new strip starts in the loading look.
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
  hide();
}

QString FetchStatus::message() const {
  // A hidden strip, as after `loaded()`, reads as empty even though the label keeps its last text.
  return isHidden() ? QString() : message_->text();
}

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setFont(Theme::font(pixelSize, bold ? QFont::Bold : QFont::Normal));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  l->setWordWrap(true);
  return l;
}

bool isValidEmail(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
                     R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$)"));
  return pattern.match(text).hasMatch();
}

QString capitalizeWords(const QString& text) {
  // The text is split on single spaces and empty parts are kept, so spacing survives: "jOHN
  // smith" becomes "John  Smith".
  QStringList words = text.split(QLatin1Char(' '));
  for (auto& w : words) {
    if (!w.isEmpty()) w = w.left(1).toUpper() + w.mid(1).toLower();
  }
  return words.join(QLatin1Char(' '));
}

}  // namespace kelvora::signin
