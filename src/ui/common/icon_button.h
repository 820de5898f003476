#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <functional>

namespace kelvora {

// A borderless round icon button with a 44 px touch area, for title bars, card actions and fields.
class IconButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kIconSize = 24;

  IconButton(const QIcon& icon, std::function<void()> onTap, QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace kelvora
