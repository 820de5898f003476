#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <optional>

#include "printing/print_queue.h"
#include "ui/screens/printing/print_preview_screen.h"

namespace kelvora {

// Shows the previews of print requests one after another over the window: closing one (by printing or
// going back) shows the next. Printing hands the document to the queue, which sends it in the background.
class PrintPreviewPresenter : public QObject {
  Q_OBJECT
 public:
  PrintPreviewPresenter(PrintQueue& queue, QWidget* window, QObject* parent = nullptr);

  void present(std::vector<PreviewRequest> requests);
  // While held (the terminal locked, say) no preview shows; the one showing goes back to the front of
  // the waiting requests, so that no print asked for is lost.
  void hold();
  void resume();
  bool held() const { return held_; }
  PrintPreviewScreen* current() const { return current_; }
  std::size_t waiting() const { return waiting_.size(); }

 private:
  void showNext();
  PrintQueue& queue_;
  QPointer<QWidget> window_;
  std::deque<PreviewRequest> waiting_;
  QPointer<PrintPreviewScreen> current_;
  std::optional<PreviewRequest> currentRequest_;
  bool held_ = false;
};

// Tells the user about every print that did not reach its printer, naming the printer, and offers
// to try again.
class PrintFailureReporter : public QObject {
  Q_OBJECT
 public:
  PrintFailureReporter(PrintQueue& queue, QWidget* window, QObject* parent = nullptr);
  static QString message(const QString& printer, const QString& title, const QString& reason);

 private:
  PrintQueue& queue_;
  QPointer<QWidget> window_;
};

// Connects the queue to the previews and the failure messages of `window`; returns the previews' presenter.
PrintPreviewPresenter* installPrintUi(PrintQueue& queue, QWidget* window);

}  // namespace kelvora
