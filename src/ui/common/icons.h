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
  static QIcon back(const QColor& color = Qt::black);       // arrow pointing to the start
  static QIcon menu(const QColor& color = Qt::black);       // three bars, opens the side drawer
  static QIcon edit(const QColor& color = Qt::black);       // pencil
  static QIcon trash(const QColor& color = Qt::black);      // delete
  static QIcon close(const QColor& color = Qt::black);      // cross
  static QIcon print(const QColor& color = Qt::black);      // printer with a sheet coming out
  static QIcon search(const QColor& color = Qt::black);     // magnifier
  static QIcon delivery(const QColor& color = Qt::black);   // rider on a scooter
  static QIcon contact(const QColor& color = Qt::black);    // contact card
  static QIcon table(const QColor& color = Qt::black);      // table with two legs
  static QIcon webhook(const QColor& color = Qt::black);    // three linked nodes
  static QIcon hourglass(const QColor& color = Qt::black);  // hourglass
};

}  // namespace kelvora
