/*
 * Shows print previews one at a time over a window and reports failed print jobs in a dialog that
 * offers to retry. `present` appends requests to a queue, and `showNext` opens a
 * `PrintPreviewScreen` for the front request only when none is showing. The screen's `closed`
 * signal deletes it and opens the next request. `PrintFailureReporter` listens for the queue's
 * `jobFailed` signal and answers each failure with `retry` or `discard`. `installPrintUi` creates
 * both objects as children of the queue and routes the queue's preview requests to the presenter.
 */
#include "ui/screens/printing/print_preview_presenter.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/common/host_window.h"
#include "ui/common/theme.h"
#include "ui/screens/printing/print_preview_screen.h"

namespace kelvora {

namespace {

// Keeps an overlay covering its window while the window is resized.
class FillParent : public QObject {
 public:
  // The filter is parented to the child, so it is deleted together with the overlay. It watches
  // the parent and sizes the child to fill the parent at once.
  explicit FillParent(QWidget* child) : QObject(child), child_(child) {
    child->parentWidget()->installEventFilter(this);
    child->setGeometry(child->parentWidget()->rect());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == child_->parentWidget()) {
      child_->setGeometry(child_->parentWidget()->rect());
    }
    // Returning false lets the resize still reach the window itself.
    return false;
  }

 private:
  QWidget* child_;
};

}  // namespace

PrintPreviewPresenter::PrintPreviewPresenter(PrintQueue& queue, QWidget* window, QObject* parent)
    : QObject(parent), queue_(queue), window_(window) {
  // An image that arrives while its document is previewed (a logo fetched again) is shown at once.
  connect(&queue_.images(), &ImageCache::loaded, this, [this] {
    // Only the preview on screen is redrawn; previews still waiting render when they are opened.
    if (current_) current_->refresh();
  });
}

void PrintPreviewPresenter::present(std::vector<PreviewRequest> requests) {
  // New requests go behind any that are already waiting. A preview is started only when none is
  // showing, so the previews never stack.
  for (auto& r : requests) waiting_.push_back(std::move(r));
  if (!current_) showNext();
}

void PrintPreviewPresenter::showNext() {
  if (waiting_.empty()) return;
  QWidget* host = window_ ? window_.data() : hostWindow(nullptr);
  PreviewRequest request = std::move(waiting_.front());
  waiting_.pop_front();
  // Without a host the request is printed directly. The next request is then tried the same way
  // until the queue is empty or a host is found.
  if (!host) {
    // No window to preview in: print as the user would have.
    queue_.printNow(request.document, request.printer, request.title);
    showNext();
    return;
  }
  auto* screen = new PrintPreviewScreen(request.document, request.printer, queue_.imageLookup(), host);
  current_ = screen;
  new FillParent(screen);
  connect(screen, &PrintPreviewScreen::printRequested, this,
          [this, screen, title = request.title] { queue_.printNow(screen->document(), screen->printer(), title); });
  // `deleteLater` is needed because `closed` is emitted from inside the screen's own `print` or
  // `goBack`. `current_` is cleared before `showNext` so the next preview can open.
  connect(screen, &PrintPreviewScreen::closed, this, [this, screen] {
    screen->hide();
    screen->deleteLater();
    current_ = nullptr;
    showNext();
  });
  screen->show();
  screen->raise();
  screen->setFocus();
}

PrintFailureReporter::PrintFailureReporter(PrintQueue& queue, QWidget* window, QObject* parent)
    : QObject(parent), queue_(queue), window_(window) {
  connect(&queue_, &PrintQueue::jobFailed, this,
          [this](int jobId, const QString& printer, const QString& title, const QString& reason) {
            QWidget* host = window_ ? window_.data() : hostWindow(nullptr);
            if (!host) return;  // headless: the failure is logged and the job kept for retry()
            auto* content = new QWidget;
            content->setFixedWidth(320);
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(24, 24, 24, 24);
            layout->setSpacing(16);
            auto* heading = new QLabel(QStringLiteral("Printing failed"), content);
            heading->setFont(Theme::font(Theme::kTitleTextSize, QFont::DemiBold));
            layout->addWidget(heading);
            auto* text = new QLabel(message(printer, title, reason), content);
            text->setObjectName(QStringLiteral("printFailureMessage"));
            text->setWordWrap(true);
            text->setTextFormat(Qt::PlainText);
            layout->addWidget(text);
            auto* buttons = new QHBoxLayout;
            auto* close =
                new CustomButton(QStringLiteral("Close"), false, [content] { AppDialog::closeFrom(content, false); });
            auto* retry =
                new CustomButton(QStringLiteral("Try again"), true, [content] { AppDialog::closeFrom(content, true); });
            retry->setObjectName(QStringLiteral("tryAgain"));
            buttons->addWidget(close);
            buttons->addWidget(retry);
            layout->addLayout(buttons);
            // The dialog can outlive the queue. The guard turns a late answer into a no-op instead
            // of a call on a destroyed queue.
            QPointer<PrintQueue> queue(&queue_);
            showAppDialog(host, content, [queue, jobId](const QVariant& result) {
              if (!queue) return;
              // "Try again" closes the dialog with true and retries the job. "Close", or any other
              // result that is not true, discards the job.
              if (result.toBool())
                queue->retry(jobId);
              else
                queue->discard(jobId);
            });
          });
}

QString PrintFailureReporter::message(const QString& printer, const QString& title, const QString& reason) {
  // For example, the title "Receipt", the printer "Bar" and the reason "timeout" give "Receipt was
  // not printed: the printer Bar could not be reached (timeout)."
  return QStringLiteral("%1 was not printed: the printer %2 could not be reached (%3).").arg(title, printer, reason);
}

void installPrintUi(PrintQueue& queue, QWidget* window) {
  // Both objects are parented to the queue and are destroyed with it.
  auto* presenter = new PrintPreviewPresenter(queue, window, &queue);
  queue.setPreviewPresenter(
      [presenter](std::vector<PreviewRequest> requests) { presenter->present(std::move(requests)); });
  new PrintFailureReporter(queue, window, &queue);
}

}  // namespace kelvora
