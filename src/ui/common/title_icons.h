#pragma once

#include <QColor>
#include <QIcon>

namespace kelvora {

// Pictures of the report pages' title bars, drawn with QPainter like the common icons.
class TitleIcons {
 public:
  static QIcon eventNote(const QColor& color = Qt::black);  // a calendar sheet with lines
  static QIcon home(const QColor& color = Qt::black);
  static QIcon settings(const QColor& color = Qt::black);  // a cog
  static QIcon person(const QColor& color = Qt::black);
  static QIcon lock(const QColor& color = Qt::black);
};

}  // namespace kelvora
