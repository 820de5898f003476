#pragma once

#include <QAbstractButton>
#include <QString>
#include <functional>

namespace kelvora {

// A vertical tab for the edge of a screen reading "MENU" (white, bold, 15, letter spacing 2.7) on grey 700
// at 60 % opacity, 150 long; tapping runs its action.
class BannerButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kLength = 150;
  static constexpr int kThickness = 44;
  static constexpr int kTextSize = 15;
  static constexpr double kLetterSpacing = 2.7;
  static constexpr double kOpacity = 0.6;

  explicit BannerButton(std::function<void()> onTap, QWidget* parent = nullptr,
                        const QString& label = QStringLiteral("Menu"));

  QSize sizeHint() const override { return {kThickness, kLength}; }
  QColor backgroundColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace kelvora
