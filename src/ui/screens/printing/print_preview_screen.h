#pragma once

#include <QWidget>

#include <functional>

#include "core/models/printer_model.h"
#include "core/print/print_document.h"
#include "printing/document_renderer.h"

class QLabel;

namespace kelvora {

class TitleBar;

// "Print Preview": the document on a white 360-pixel page over grey. The print icon prints it on the
// printer and closes; back closes without printing.
class PrintPreviewScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPageWidth = 360;
  static constexpr int kPrintIconSize = 30;

  PrintPreviewScreen(PrintDocument document, PrinterModel printer, ImageLookup images, QWidget* parent = nullptr);

  const PrintDocument& document() const { return document_; }
  const PrinterModel& printer() const { return printer_; }
  QWidget* printAction() const { return printAction_; }
  // Redraws the page (an image of the document arrived).
  void refresh();

  void print();
  void goBack();

 Q_SIGNALS:
  void printRequested();
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PrintDocument document_;
  PrinterModel printer_;
  ImageLookup images_;
  TitleBar* titleBar_ = nullptr;
  QWidget* printAction_ = nullptr;
  QLabel* view_ = nullptr;
  bool done_ = false;
};

}  // namespace kelvora
