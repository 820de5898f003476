/*
 * A rounded frame of one colour that runs an optional action when a mouse release lands inside it.
 */
#include "ui/common/card.h"

#include <QMouseEvent>

#include "ui/common/theme.h"

namespace kelvora {

Card::Card(const QColor& color, QWidget* parent, std::function<void()> onTap)
    : QFrame(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("card"));
  // The object name limits the style sheet to this frame, so child widgets do not take on its
  // background or radius.
  setStyleSheet(QStringLiteral("#card { background: %1; border-radius: %2px; }")
                    .arg(color.name(QColor::HexRgb))
                    .arg(Theme::kCardRadius * 2));
  if (onTap_) setCursor(Qt::PointingHandCursor);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  if (rect().contains(event->position().toPoint())) tap();
}

}  // namespace kelvora
