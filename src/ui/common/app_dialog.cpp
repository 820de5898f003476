/*
 * Shows content as a modal card over a host window, behind a darkened barrier, with a fade or
 * slide transition driven by one animation through setProgress. Every open dialog sits in a
 * shared, ordered list; the newest one not closing in a window is the one that takes input, and an
 * application-wide event filter swallows keyboard input for the page beneath and pulls focus back.
 * done() removes the dialog from that list, restores focus, animates out and deletes it, then
 * emits closed and runs the continuation. showAppDialog sets the continuation and asker before
 * open(), and withdrawAskedFrom closes questions whose asker is going away.
 */
#include "ui/common/app_dialog.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "ui/common/host_window.h"
#include "ui/common/theme.h"

namespace kelvora {
namespace {

// Shared by all dialogs; 0 makes open and close immediate.
int g_transitionMs = AppDialog::kTransitionMs;

// Dialogs in the order they were opened; the last open one of a window is the one that takes input.
QList<QPointer<AppDialog>>& openDialogs() {
  // Entries turn null when their dialog is deleted; open() prunes them.
  static QList<QPointer<AppDialog>> dialogs;
  return dialogs;
}

// The white card behind framed content; swallows presses so that they never reach the barrier.
class DialogFrame : public QWidget {
 public:
  // Unframed content paints no card, yet presses on it are still swallowed.
  explicit DialogFrame(bool framed, QWidget* parent) : QWidget(parent), framed_(framed) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!framed_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), Theme::kCardRadius, Theme::kCardRadius);
  }
  // Accepting the press keeps it from reaching AppDialog::mousePressEvent, so a press on the card
  // never counts as a barrier tap.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

 private:
  bool framed_;
};

bool isKeyboardEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// Returns the object itself when it is a widget, else its nearest widget ancestor, or null when
// there is none.
QWidget* nearestWidget(QObject* object) {
  for (QObject* o = object; o != nullptr; o = o->parent()) {
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
  }
  return nullptr;
}

}  // namespace

void AppDialog::setTransitionDuration(int ms) {
  // A negative duration becomes 0.
  g_transitionMs = std::max(0, ms);
}
int AppDialog::transitionDuration() {
  return g_transitionMs;
}

// The parent is whatever hostWindow returns for the given widget, which showAppDialog compares
// against the asker.
AppDialog::AppDialog(QWidget* parent, QWidget* content, AppDialogOptions options)
    : QWidget(hostWindow(parent)), options_(options), content_(content) {
  // Deletion happens only through deleteLater in done().
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Strong focus lets the overlay itself hold focus when no content field takes it.
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  frame_ = new DialogFrame(options_.framed, this);
  auto* layout = new QVBoxLayout(frame_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (content_) layout->addWidget(content_);
  // The card's layout requests are caught in eventFilter and resize the card.
  frame_->installEventFilter(this);

  if (parentWidget() != nullptr) {
    // Resizes of the host are caught in eventFilter so the barrier keeps covering it.
    parentWidget()->installEventFilter(this);
    setGeometry(parentWidget()->rect());
  } else {
    // No window to cover: stand as a window of our own, as large as the terminal's smallest screen.
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1280, 800);
  }
  animation_ = new QVariantAnimation(this);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  // This connection drives the opening animation; done() makes its own for closing.
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setProgress(v.toDouble()); });
}

AppDialog::~AppDialog() {
  openDialogs().removeAll(QPointer<AppDialog>(this));
}

void AppDialog::open() {
  // Opening again while open or while closing does nothing.
  if (closing_ || openDialogs().contains(QPointer<AppDialog>(this))) return;
  openDialogs().removeAll(nullptr);
  openDialogs().append(this);
  // Application-wide so that keys meant for any widget of the window can be swallowed; done()
  // removes it.
  qApp->installEventFilter(this);
  // Size and place the card before the first paint.
  relayout();
  show();
  raise();
  // Toasts float above everything, dialogs included.
  if (parentWidget() != nullptr) {
    for (QWidget* child : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->property("kelvoraToast").toBool()) child->raise();
    }
  }
  // Recorded before the dialog takes focus, so done() can give it back.
  previousFocus_ = QApplication::focusWidget();
  setFocus();

  // A fade lasts at most kFadeMs; a slide takes the full shared duration.
  const int duration =
      options_.transition == AppDialogTransition::Slide ? g_transitionMs : std::min(kFadeMs, g_transitionMs);
  // With no duration the dialog appears fully shown, with no opacity effect.
  if (duration == 0) {
    setProgress(1.0);
    return;
  }
  opacity_ = new QGraphicsOpacityEffect(frame_);
  opacity_->setOpacity(0.0);
  frame_->setGraphicsEffect(opacity_);
  setProgress(0.0);
  animation_->setDuration(duration);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  // When closing has begun the effect stays, since the fade-out draws through it.
  connect(animation_, &QVariantAnimation::finished, this, [this] {
    if (closing_) return;
    // Drawing through an opacity effect costs a full offscreen pass; drop it once fully shown.
    frame_->setGraphicsEffect(nullptr);
    opacity_ = nullptr;
  });
  animation_->start();
}

void AppDialog::done(const QVariant& result) {
  if (closing_) return;
  closing_ = true;
  // Removed first so that topmost() and the event filter stop treating this dialog as active.
  openDialogs().removeAll(QPointer<AppDialog>(this));
  qApp->removeEventFilter(this);
  // The page beneath takes input again while the dialog leaves.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Focus goes back to where it was before the dialog opened (a page's field, say).
  if (QWidget* focused = QApplication::focusWidget(); focused == nullptr || owns(focused)) {
    if (previousFocus_ && !owns(previousFocus_)) {
      previousFocus_->setFocus(Qt::PopupFocusReason);
    } else if (focused != nullptr) {
      focused->clearFocus();
    }
  }

  const int duration =
      options_.transition == AppDialogTransition::Slide ? g_transitionMs : std::min(kFadeMs, g_transitionMs);
  animation_->stop();
  // Drops the opening handlers, so an opening finish can no longer remove the effect that the
  // fade-out needs.
  animation_->disconnect(this);
  // A hidden dialog or a zero duration is removed at once, with no exit animation.
  if (duration == 0 || !isVisible()) {
    hide();
    deleteLater();
  } else {
    // The opening finish may have removed the effect; it is made again for the fade-out.
    if (opacity_ == nullptr) {
      opacity_ = new QGraphicsOpacityEffect(frame_);
      frame_->setGraphicsEffect(opacity_);
    }
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setProgress(v.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
      hide();
      deleteLater();
    });
    // Scaled by the progress reached: a dialog closed at 0.5 of a 200 ms slide animates out in 100
    // ms, and the 1 ms floor keeps the duration positive.
    animation_->setDuration(std::max(1, static_cast<int>(duration * progress_)));
    animation_->setStartValue(progress_);
    animation_->setEndValue(0.0);
    animation_->start();
  }

  // Last, because the caller's continuation may open another dialog or tear down the page.
  auto callback = std::move(onClosed_);
  onClosed_ = nullptr;
  // Guards the continuation against a receiver of closed that deleted the dialog; it was moved out
  // first so that it runs at most once.
  QPointer<AppDialog> self(this);
  Q_EMIT closed(result);
  if (callback && self) callback(result);
}

bool AppDialog::closeFrom(QWidget* inside, const QVariant& result) {
  // Walks up from the widget to the nearest enclosing dialog; false when there is none or it is
  // already closing.
  for (QObject* o = inside; o != nullptr; o = o->parent()) {
    if (auto* dialog = qobject_cast<AppDialog*>(o)) {
      if (dialog->closing_) return false;
      dialog->done(result);
      return true;
    }
  }
  return false;
}

AppDialog* AppDialog::topmost(QWidget* anyWidget) {
  QWidget* window = anyWidget != nullptr ? anyWidget->window() : nullptr;
  const auto& dialogs = openDialogs();
  // Searched newest first; with no widget the newest open dialog anywhere is returned, and a
  // dialog without a host counts as its own window.
  for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
    AppDialog* dialog = it->data();
    if (dialog == nullptr || dialog->closing_) continue;
    if (window == nullptr || dialog->parentWidget() == window || dialog == window) return dialog;
  }
  return nullptr;
}

void AppDialog::withdrawAskedFrom(QWidget* root) {
  if (root == nullptr) return;
  // A dialog asked from inside a withdrawn dialog goes too.
  QList<QWidget*> roots{root};
  auto askedFromRoots = [&roots](QWidget* asker) {
    return std::any_of(roots.begin(), roots.end(),
                       [asker](QWidget* r) { return r == asker || r->isAncestorOf(asker); });
  };
  // Each closed dialog becomes a root, and passes repeat until one finds nothing more. Iterating a
  // copy keeps done() from changing the list mid-loop. If page P asked A and A's content asked B,
  // then A closes and B follows because its asker lies inside A.
  for (bool more = true; more;) {
    more = false;
    const auto dialogs = openDialogs();
    for (const QPointer<AppDialog>& dialog : dialogs) {
      if (!dialog || dialog->closing_ || !dialog->asker_ || !askedFromRoots(dialog->asker_)) continue;
      roots.append(dialog.data());
      // Withdrawn questions run no continuation.
      dialog->onClosed_ = nullptr;
      dialog->done({});
      more = true;
    }
  }
}

// True for the dialog itself as well as its descendants.
bool AppDialog::owns(QObject* object) const {
  for (QObject* o = object; o != nullptr; o = o->parent()) {
    if (o == this) return true;
  }
  return false;
}

bool AppDialog::isTopmostInWindow() const {
  return topmost(const_cast<AppDialog*>(this)) == this;
}

void AppDialog::relayout() {
  if (frame_ == nullptr) return;
  // Example: a 1280 by 800 dialog with a margin of 24 gives a 1232 by 752 area.
  const int m = options_.screenMargin;
  const QRect area = rect().marginsRemoved(QMargins(m, m, m, m));
  QSize size = frame_->sizeHint().expandedTo(frame_->minimumSizeHint());
  // A height-for-width card may grow taller than its hint at the chosen width.
  if (frame_->hasHeightForWidth()) size.setHeight(std::max(size.height(), frame_->heightForWidth(size.width())));
  // The card never exceeds the area; the zero floor keeps the bound non-negative when the margins
  // exceed the dialog.
  size = size.boundedTo(area.size().expandedTo(QSize(0, 0)));
  frame_->resize(size);
  setProgress(progress_);
}

void AppDialog::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  const int m = options_.screenMargin;
  const QRect area = rect().marginsRemoved(QMargins(m, m, m, m));
  // Centred: a 400 px wide card in that 1232 px area sits at x = 24 + 416 = 440.
  QPoint pos(area.x() + (area.width() - frame_->width()) / 2, area.y() + (area.height() - frame_->height()) / 2);
  if (options_.transition == AppDialogTransition::Slide) {
    // In from the right, out towards the left.
    const int distance = static_cast<int>((1.0 - progress_) * width());
    pos.rx() += closing_ ? -distance : distance;
  }
  frame_->move(pos);
  if (opacity_ != nullptr) opacity_->setOpacity(progress_);
  update();
}

bool AppDialog::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) relayout();
  return QWidget::event(event);
}

bool AppDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    relayout();
    return false;
  }
  if (watched == frame_ && event->type() == QEvent::LayoutRequest) {
    // Queued, so the relayout runs after the frame has handled the request itself.
    QTimer::singleShot(0, this, &AppDialog::relayout);
    return false;
  }
  // A closing dialog lets every event through.
  if (closing_) return false;
  const QEvent::Type type = event->type();
  if (!isKeyboardEvent(type) && type != QEvent::FocusIn) return false;
  QWidget* target = nearestWidget(watched);
  // Acts only on events for widgets of its own window outside the dialog, and only when it is
  // topmost, so stacked dialogs never fight over input.
  if (target == nullptr || target->window() != window() || owns(target) || !isTopmostInWindow()) return false;
  if (type == QEvent::FocusIn) {
    // Tab order or a click must not leave the dialog: take the focus back.
    QTimer::singleShot(0, this, [this] {
      if (!closing_) setFocus();
    });
    return false;
  }
  return true;  // keys and shortcuts for the page beneath are swallowed while the dialog is open
}

void AppDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The barrier's alpha is 255 × kBarrierOpacity × progress, so it darkens with the transition.
  p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kBarrierOpacity * progress_)));
  if (options_.framed && frame_ != nullptr) {
    // A soft shadow under the card.
    const QRectF card = QRectF(frame_->geometry());
    p.setPen(Qt::NoPen);
    // Four rings, each 1 px wider and shifted 2 px down, each with alpha 12 × progress; where they
    // overlap near the card the shadow is darkest.
    for (int i = 1; i <= 4; ++i) {
      p.setBrush(QColor(0, 0, 0, static_cast<int>(12 * progress_)));
      p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), Theme::kCardRadius + i, Theme::kCardRadius + i);
    }
  }
}

void AppDialog::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A tap needs both the left press and the release on the barrier; a press that starts on the
  // card and ends outside does not dismiss.
  barrierPressed_ = event->button() == Qt::LeftButton && !frame_->geometry().contains(event->position().toPoint());
}

void AppDialog::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool onBarrier = !frame_->geometry().contains(event->position().toPoint());
  const bool tapped = barrierPressed_ && onBarrier && event->button() == Qt::LeftButton;
  barrierPressed_ = false;
  if (tapped && options_.barrierDismissible) done({});
}

void AppDialog::keyPressEvent(QKeyEvent* event) {
  // Only a bare Escape or Back dismisses, and only when the options allow it.
  if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) && event->modifiers() == Qt::NoModifier) {
    event->accept();
    if (options_.escapeDismissible) done({});
    return;
  }
  event->accept();  // never let a key travel on to the page beneath
}

bool AppDialog::focusNextPrevChild(bool next) {
  QList<QWidget*> chain;
  // Collects the visible, enabled, tab-focusable widgets inside the dialog, so Tab never leaves
  // it.
  for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
    if (owns(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain.append(w);
  }
  // With nothing to focus, true still keeps Qt from moving focus outside.
  if (chain.isEmpty()) return true;
  const qsizetype at = chain.indexOf(QApplication::focusWidget());
  qsizetype to = 0;
  if (at < 0) {
    to = next ? 0 : chain.size() - 1;
  } else {
    // Wraps around: with 3 widgets, next from index 2 gives (2 + 1) % 3 = 0, and previous from 0
    // gives (0 + 2) % 3 = 2.
    to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
  }
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

AppDialog* showAppDialog(QWidget* parent, QWidget* content, std::function<void(const QVariant&)> done,
                         AppDialogOptions options) {
  auto* dialog = new AppDialog(parent, content, options);
  // Set before open() so that withdrawAskedFrom and done() see them.
  dialog->onClosed_ = std::move(done);
  dialog->asker_ = parent;
  // When the asker is the host itself, the dialog is its child and is destroyed along with it.
  if (parent != nullptr && parent != dialog->parentWidget()) {
    // A question whose asker is gone is withdrawn: its continuation may refer to the asker.
    QObject::connect(parent, &QObject::destroyed, dialog, [dialog] {
      dialog->onClosed_ = nullptr;
      dialog->done({});
    });
  }
  dialog->open();
  return dialog;
}

}  // namespace kelvora
