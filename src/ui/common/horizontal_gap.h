#pragma once

#include <QWidget>

namespace kelvora {

// Fixed empty space of 10 across, for rows.
class HorizontalGap : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 10;
  explicit HorizontalGap(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
  }
  QSize sizeHint() const override { return {kWidth, 0}; }
};

}  // namespace kelvora
