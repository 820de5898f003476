#pragma once

#include <QColor>
#include <QIcon>

namespace kelvora {

// The few pictures the common widgets need, drawn with QPainter so that they look the same with or
// without an installed icon theme.
class Icons {
 public:
  static QIcon warning(int size = 64);                   // amber triangle with an exclamation mark
  static QIcon clean(const QColor& color = Qt::black);   // broom
  static QIcon eye(const QColor& color = Qt::black);     // open eye: the text is hidden
  static QIcon eyeOff(const QColor& color = Qt::black);  // crossed-out eye: the text is shown
  static QIcon plus(const QColor& color = Qt::black);
};

}  // namespace kelvora
