#pragma once

#include <QWidget>

namespace kelvora {

// A red dot with a number on the top-right corner of the widget it is made for (its parent), such as
// the App Order button's count of new web-app orders nobody has looked at. Hidden at zero; it follows
// its parent's size.
class CountBadge : public QWidget {
  Q_OBJECT
 public:
  explicit CountBadge(QWidget* parent);

  int count() const { return count_; }
  void setCount(int count);
  QString text() const;

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();
  int count_ = 0;
};

}  // namespace kelvora
