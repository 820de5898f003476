/*
 * Shows one transient message per window as a child label of that window, sized by place and
 * placed again by the event filter whenever the window resizes. The constructor starts a
 * single-shot timer that marks the toast done, hides it and schedules its deletion; showToast does
 * the same at once to every toast already in the window before creating the new one. The
 * "kelvoraToastDone" property lets current skip toasts that are hidden but not yet deleted. The
 * duration is one file-level value, so setDuration affects every toast created afterwards.
 */
#include "ui/common/toast.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>

#include "ui/common/host_window.h"
#include "ui/common/theme.h"

namespace kelvora {
namespace {

Q_LOGGING_CATEGORY(lcToast, "kelvora.ui")

int g_durationMs = Toast::kDurationMs;
constexpr const char* kToastProperty = "kelvoraToast";

}  // namespace

void Toast::setDuration(int ms) {
  // A negative duration becomes 0, so the timer fires on the next pass of the event loop.
  g_durationMs = std::max(0, ms);
}
int Toast::duration() {
  return g_durationMs;
}

Toast* Toast::current(QWidget* anyWidget) {
  // With a widget only its top-level window is searched; otherwise each top-level widget in turn,
  // and the first toast not yet done is returned.
  const auto windows = anyWidget != nullptr ? QWidgetList{anyWidget->window()} : QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    for (Toast* toast : window->findChildren<Toast*>(Qt::FindDirectChildrenOnly)) {
      if (!toast->property("kelvoraToastDone").toBool()) return toast;
    }
  }
  return nullptr;
}

Toast::Toast(const QString& text, QWidget* window) : QLabel(window) {
  setProperty(kToastProperty, true);
  // Clicks and taps pass through to the widgets underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);  // back-office messages are shown as they come, never as markup
  setText(text);
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setFont(Theme::font(kTextSize));
  setMargin(kPadding);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  // Watching the window lets place run again on each of its resizes.
  window->installEventFilter(this);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    setProperty("kelvoraToastDone", true);
    hide();
    deleteLater();
  });
  place();
  show();
  raise();
  // Started last, after the toast is placed, shown and raised above earlier children of the
  // window.
  timer_.start(g_durationMs);
}

void Toast::place() {
  QWidget* window = parentWidget();
  const int maxWidth = std::max(0, window->width() - 2 * kSideMargin);
  // Both limits stop at 0 when the window is smaller than its margins.
  const int maxHeight = std::max(0, window->height() - kSideMargin - kBottomMargin);
  // As wide as the text on one line, wrapping only when the window is narrower than that.
  const int natural = QFontMetrics(font()).horizontalAdvance(text()) + 2 * kPadding + 2;
  const int w = std::min(maxWidth, natural);
  // Example: a 300-wide window allows 270; text whose single line needs 400 is held to 270, and
  // heightForWidth returns the taller wrapped height (sizeHint is used when it gives nothing
  // positive).
  const int h = std::min(maxHeight, heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height());
  resize(w, h);
  // Centred horizontally, with its bottom edge kBottomMargin above the window's bottom.
  move((window->width() - w) / 2, window->height() - kBottomMargin - h);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  // Returning false lets the resize still reach the window.
  return false;
}

void Toast::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x32, 0x32, 0x32, 235));
  p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
  // The painter is ended before the base class paints the text, since that opens its own painter
  // on the same widget.
  p.end();
  QLabel::paintEvent(event);
}

Toast* showToast(QWidget* parent, const QString& text) {
  QWidget* window = hostWindow(parent);
  if (window == nullptr) {
    // Without a window the message is only written to the log.
    qCInfo(lcToast).noquote() << "toast:" << text;
    return nullptr;
  }
  // The newest message replaces the one showing.
  for (Toast* old : window->findChildren<Toast*>(Qt::FindDirectChildrenOnly)) {
    old->setProperty("kelvoraToastDone", true);
    old->hide();
    old->deleteLater();
  }
  return new Toast(text, window);
}

Toast* showToast(const QString& text) {
  return showToast(nullptr, text);
}

}  // namespace kelvora
