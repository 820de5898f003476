/*
 * Renders a print document as an image on a white fixed-width page inside a grey scroll area,
 * under a title bar with back and print actions. The constructor builds the widgets and calls
 * `refresh` once. The presenter calls `refresh` again whenever an image arrives. `print` and
 * `goBack` each finish the screen only once: `print` emits `printRequested` and then `closed`,
 * while `goBack` emits only `closed`.
 */
#include "ui/screens/printing/print_preview_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"

namespace kelvora {

namespace {

// The icon is drawn twice, at 1x and 2x, so it stays sharp on high-density screens. Drawing
// happens on a 24-unit grid that `scale` stretches to the pixmap. For example, with a size of 30
// the 1x pixmap is 30 pixels at scale 1.25, and the 2x pixmap is 60 pixels at scale 2.5.
QIcon printIcon() {
  QIcon icon;
  for (int scale : {1, 2}) {
    const int size = PrintPreviewScreen::kPrintIconSize * scale;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(6, 3, 12, 5));               // paper in
    p.drawRoundedRect(QRectF(2, 8, 20, 9), 2, 2);  // body
    p.setBrush(Qt::white);
    // The order of these fills matters. White clears the body under the output sheet, black then
    // frames the sheet, and the inner white rectangle leaves a black border one unit wide.
    p.drawRect(QRectF(7, 13, 10, 6));  // paper out
    p.setBrush(Qt::black);
    p.drawRect(QRectF(7.5, 13.5, 9, 7.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 14.5, 7, 5.5));
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

PrintPreviewScreen::PrintPreviewScreen(PrintDocument document, PrinterModel printer, ImageLookup images,
                                       QWidget* parent)
    : QWidget(parent), document_(std::move(document)), printer_(std::move(printer)), images_(std::move(images)) {
  setObjectName(QStringLiteral("PrintPreviewScreen"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#PrintPreviewScreen { background: #9E9E9E; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  titleBar_ = new TitleBar(QStringLiteral("Print Preview"), this);
  titleBar_->setLeadingAction(Icons::back(), [this] { goBack(); });
  printAction_ = titleBar_->addIconAction(printIcon(), [this] { print(); });
  printAction_->setObjectName(QStringLiteral("printAction"));
  auto* gap = new QWidget;
  gap->setFixedWidth(10);
  titleBar_->addTrailingWidget(gap);
  layout->addWidget(titleBar_);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #9E9E9E; }"));
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("page"));
  page->setAttribute(Qt::WA_StyledBackground);
  page->setStyleSheet(QStringLiteral("#page { background: white; }"));
  page->setFixedWidth(kPageWidth);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(20, 10, 20, 10);
  view_ = new QLabel(page);
  view_->setObjectName(QStringLiteral("captureRegion"));
  view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  pageLayout->addWidget(view_);
  scroll->setWidget(page);
  layout->addWidget(scroll, 1);
  refresh();
}

void PrintPreviewScreen::refresh() {
  // The image is rendered at the screen's pixel density, but never below 1, so that text stays
  // crisp.
  const double ratio = std::max(1.0, devicePixelRatioF());
  QImage image = renderDocument(document_, ratio, images_);
  image.setDevicePixelRatio(ratio);
  view_->setPixmap(QPixmap::fromImage(image));
  // The label is sized in logical pixels. For example, an image 900 pixels tall at ratio 2 gives a
  // height of ceil(900 / 2) = 450.
  view_->setFixedSize(kPrintPageWidth, static_cast<int>(std::ceil(image.height() / ratio)));
  // The page is resized so the scroll area picks up a new document height after a redraw.
  if (auto* page = view_->parentWidget()) page->adjustSize();
}

void PrintPreviewScreen::print() {
  // `done_` makes a second tap or key press do nothing. Without it the document could be printed
  // twice, or `closed` handled after the screen was already scheduled for deletion.
  if (done_) return;
  done_ = true;
  // `printRequested` is emitted before `closed` because the presenter's close handler clears the
  // current preview and moves on to the next request.
  Q_EMIT printRequested();
  Q_EMIT closed();
}

void PrintPreviewScreen::goBack() {
  if (done_) return;
  done_ = true;
  Q_EMIT closed();
}

void PrintPreviewScreen::keyPressEvent(QKeyEvent* event) {
  // Both Escape and the platform back key act like the back arrow. Every other key goes to the
  // default handler.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    goBack();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kelvora
