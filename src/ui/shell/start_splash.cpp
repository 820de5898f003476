/*
 * Shows a white, centred splash with the product title, a busy bar that never completes and a
 * status label that starts empty. A single-shot member timer, started in the constructor, puts
 * kWaiting into the label once kExplainAfterMs has passed. The timer is destroyed along with the
 * widget.
 */
#include "ui/shell/start_splash.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/common/theme.h"

namespace kelvora {

StartSplash::StartSplash(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("startSplash"));
  // Without auto-fill, the white palette colour would not be painted behind the children.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  auto* title = new QLabel(QStringLiteral("Kelvora Point Of Sale"), this);
  title->setFont(Theme::font(28, QFont::DemiBold));
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addSpacing(24);

  auto* busy = new QProgressBar(this);
  busy->setRange(0, 0);  // no known end: a moving bar
  busy->setTextVisible(false);
  busy->setFixedSize(240, 6);
  busy->setAccessibleName(QStringLiteral("Starting"));
  layout->addWidget(busy, 0, Qt::AlignHCenter);
  layout->addSpacing(16);

  status_ = new QLabel(this);
  status_->setFont(Theme::font(Theme::kBodyTextSize));
  status_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::grey700().name()));
  status_->setAlignment(Qt::AlignCenter);
  status_->setWordWrap(true);
  status_->setFixedWidth(420);
  // The line is reserved from the start, so that nothing moves when the text appears.
  status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing());
  layout->addWidget(status_, 0, Qt::AlignHCenter);
  layout->addStretch();

  explain_.setSingleShot(true);
  explain_.setInterval(kExplainAfterMs);
  // With this as context object, the connection ends when the splash is destroyed, and the text is
  // set only once.
  connect(&explain_, &QTimer::timeout, this, [this] { status_->setText(kWaiting); });
  explain_.start();
}

}  // namespace kelvora
