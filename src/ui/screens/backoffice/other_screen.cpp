/*
 * Builds the maintenance page: a title bar with a back action, a "Clear Storage" button that
 * erases the record store through SettingsService after a confirmation, and a label listing the
 * ticket-product map above an "Add Entry" button. A subscription on the map redraws the label on
 * every change, and the constructor draws it once for what is already there.
 */
#include "ui/screens/backoffice/other_screen.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/ticket_product_service.h"
#include "ui/common/clean_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/shell/navigator.h"

Q_LOGGING_CATEGORY(lcOther, "kelvora.other")

namespace kelvora {

OtherScreen::OtherScreen(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), map_(context.services.get<TicketProductService>()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Other Screen"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);

  auto* body = new QVBoxLayout();
  body->setContentsMargins(24, 16, 24, 16);
  body->setSpacing(10);
  clear_ = new CustomButton(
      QStringLiteral("Clear Storage"), false,
      [this] {
        // The question can stay open while the screen is closed, so the answer checks a guarded
        // pointer before touching the screen.
        QPointer<OtherScreen> self(this);
        // Erasing every stored record cannot be undone: it is asked first, as everywhere else.
        confirmationAlert(this, CleanButton::kQuestion, [self] {
          // A second yes while an erase is running is ignored, because the button stays busy until
          // the erase's future finishes.
          if (!self || self->clear_->isBusy()) return;
          self->clear_->setBusy(true);
          // The watcher is parented to the screen and deleted later in its own finished handler,
          // so each erase has one watcher for as long as it runs.
          auto* watcher = new QFutureWatcher<void>(self);
          connect(watcher, &QFutureWatcher<void>::finished, self, [self, watcher] {
            watcher->deleteLater();
            self->clear_->setBusy(false);
            // The store keeps retrying an erase it could not write; until then the data is still on disk.
            QString failure;
            try {
              // The future has already finished here, so this returns at once or rethrows the
              // error the erase ended with, and that error becomes the toast's text.
              watcher->future().waitForFinished();
            } catch (const std::exception& e) {
              failure = QString::fromUtf8(e.what());
            }
            showToast(self, failure.isEmpty() ? QStringLiteral("Stored data erased.")
                                              : QStringLiteral("Stored data not erased yet: %1").arg(failure));
          });
          // The future is set only after the finished handler is connected, so the finish cannot
          // be missed.
          watcher->setFuture(self->context_.services.get<SettingsService>().clearAllData());
        });
      },
      this);
  clear_->setButtonIcon(Icons::trash(Theme::error()));
  body->addWidget(clear_, 0, Qt::AlignLeft);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  entries_ = new QLabel(scroll);
  entries_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  entries_->setFont(Theme::font(16));
  entries_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  scroll->setWidget(entries_);
  body->addWidget(scroll, 1);

  CustomButtonOptions o;
  o.label = QStringLiteral("Add Entry");
  o.highlighted = true;
  o.width = 210;
  o.onTap = [this] { addEntry(); };
  add_ = new CustomButton(o, this);
  body->addWidget(add_, 0, Qt::AlignLeft);
  layout->addLayout(body, 1);

  mapChanged_ = map_.ticketProductMap.subscribe([this] { redraw(); });
  redraw();
}

QStringList OtherScreen::lines() const {
  QStringList out;
  for (const auto& [key, value] : map_.ticketProductMap.entries()) {
    out << QString::fromStdString(key) + QStringLiteral(" - ") + QString::fromStdString(value);
  }
  return out;
}

void OtherScreen::addEntry() {
  // n counts the entries including the new one: with three entries the map gets "p4" -> "t4".
  const auto n = map_.ticketProductMap.size() + 1;
  map_.addEntry("p" + std::to_string(n), "t" + std::to_string(n));
}

void OtherScreen::redraw() {
  // Logs the entry count, then rewrites the whole label with one "key - value" line per entry.
  qCInfo(lcOther).noquote() << "ENTRY LENGTH: " << map_.ticketProductMap.size();
  entries_->setText(lines().join('\n'));
}

}  // namespace kelvora
