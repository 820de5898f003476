#pragma once

#include <QWidget>

namespace kelvora {

// Fixed empty space of 5 down, for columns.
class VerticalGap : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 5;
  explicit VerticalGap(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {0, kHeight}; }
};

}  // namespace kelvora
