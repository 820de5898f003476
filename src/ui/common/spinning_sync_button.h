#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace kelvora {

// The sync icon that makes one full turn (1.3 s) from the start at every tap.
class SpinningSyncButton : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kTurnMs = 1300;
  explicit SpinningSyncButton(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {48, 48}; }
  QVariantAnimation* turn() const { return turn_; }
  // Starts the turn from 0, also while one is running.
  void spin();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation* turn_;
  double angle_ = 0;
};

}  // namespace kelvora
