#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

namespace kelvora {

// A rounded card of one colour; tapping it runs `onTap` when one is given.
class Card : public QFrame {
 public:
  Card(const QColor& color, QWidget* parent, std::function<void()> onTap = {});
  void tap() {
    if (onTap_) onTap_();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace kelvora
