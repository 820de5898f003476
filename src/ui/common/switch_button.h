#pragma once

#include <QAbstractButton>
#include <QRectF>

class QPainter;

namespace kelvora {

// An on/off switch: a track with a knob, green and to the right while on; a finger-sized target.
class Switch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit Switch(QWidget* parent = nullptr);
  QSize sizeHint() const override;

  // Paints a switch into `area` (its track is 24 high, centred), for painted lists that show one.
  static void paintSwitch(QPainter& painter, const QRectF& area, bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvora
