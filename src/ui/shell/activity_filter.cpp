#include "ui/shell/activity_filter.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScroller>
#include <QTextEdit>

namespace kelvora {

bool ActivityFilter::isPointerActivity(int eventType) {
  switch (eventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

bool ActivityFilter::eventFilter(QObject* watched, QEvent* event) {
  // Window-level events arrive once per pointer action whatever widget is under it, and also
  // for plain hovering, which widgets only see when they track the mouse.
  if (watched->isWindowType() && isPointerActivity(event->type())) onActivity_();
  return false;
}

bool DragScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Polish) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(watched)) {
      QWidget* viewport = area->viewport();
      if (!viewport->property("kelvoraDragScroll").toBool()) {
        viewport->setProperty("kelvoraDragScroll", true);
        // A mouse drag in a text editor selects text; everywhere else it scrolls. A scroller holds one
        // gesture: grabbing a second drops the first's recogniser, which Qt then never frees.
        if (qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area)) {
          QScroller::grabGesture(viewport, QScroller::TouchGesture);
        } else {
          viewport->setAttribute(Qt::WA_AcceptTouchEvents);
          QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
        }
      }
    }
  }
  return false;
}

}  // namespace kelvora
