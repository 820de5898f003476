/*
 * Builds the page title bar as one horizontal layout: an optional leading widget at index 0, the
 * title label stretched over the free width, then a nested layout of trailing actions. The action
 * helpers create a button and pass it to setLeadingWidget or addTrailingWidget, which reparent it
 * to the bar and show it. paintEvent draws the white background and bottom hairline directly.
 */
#include "ui/common/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/common/icon_button.h"
#include "ui/common/theme.h"

namespace kelvora {

TitleBar::TitleBar(const QString& title, QWidget* parent) : QWidget(parent) {
  // The bar spans the page's width but never changes height.
  setFixedHeight(Theme::kTitleBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(16, 0, 8, 0);
  layout_->setSpacing(8);
  title_ = new QLabel(title, this);
  title_->setObjectName(QStringLiteral("title"));
  title_->setFont(Theme::font(Theme::kTitleTextSize, QFont::DemiBold));
  // The widget's own style sheet keeps the title black whatever the application style sheet sets
  // for labels; plain text stops a title being read as markup.
  title_->setStyleSheet(QStringLiteral("color: black;"));
  title_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  title_->setTextFormat(Qt::PlainText);
  // Stretch factor 1 gives the title all leftover width, which pushes the trailing layout to the
  // end edge.
  layout_->addWidget(title_, 1);
  trailing_ = new QHBoxLayout();
  trailing_->setSpacing(4);
  layout_->addLayout(trailing_);
}

QString TitleBar::title() const {
  return title_->text();
}

void TitleBar::setTitle(const QString& title) {
  title_->setText(title);
}

void TitleBar::setLeadingWidget(QWidget* widget) {
  if (leading_ != nullptr) {
    layout_->removeWidget(leading_);
    // Deletion waits for the event loop, so a leading button whose own click replaces it is not
    // destroyed in the middle of its handler.
    leading_->deleteLater();
  }
  leading_ = widget;
  // Left margin is 4 when a widget leads the bar, 16 when the title starts it.
  layout_->setContentsMargins(widget != nullptr ? 4 : 16, 0, 8, 0);
  if (widget != nullptr) {
    widget->setParent(this);
    layout_->insertWidget(0, widget);
    // setParent hides a widget, so it must be shown again to appear.
    widget->show();
  }
}

void TitleBar::addTrailingWidget(QWidget* widget) {
  widget->setParent(this);
  trailing_->addWidget(widget);
  widget->show();
}

QWidget* TitleBar::setLeadingAction(const QIcon& icon, std::function<void()> onTap) {
  auto* button = new IconButton(icon, std::move(onTap));
  setLeadingWidget(button);
  return button;
}

QWidget* TitleBar::addIconAction(const QIcon& icon, std::function<void()> onTap) {
  auto* button = new IconButton(icon, std::move(onTap));
  addTrailingWidget(button);
  return button;
}

QWidget* TitleBar::addTextAction(const QString& text, const QIcon& icon, std::function<void()> onTap) {
  auto* button = new QPushButton(icon, text.toUpper(), this);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(Theme::font(Theme::kBodyTextSize, QFont::DemiBold));
  // Flat, so the taller tappable area does not show.
  button->setMinimumSize(Theme::kMinTouchSize, Theme::kMinTouchSize);
  // The button is the connection's context, so the connection ends with the button; an empty onTap
  // makes the tap do nothing.
  QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  addTrailingWidget(button);
  return button;
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // A hairline under the bar instead of a shadow, so that it stays apart from a white page.
  p.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(Theme::kGrey300));
}

}  // namespace kelvora
