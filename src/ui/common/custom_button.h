#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QMargins>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace kelvora {

struct CustomButtonOptions {
  QString label;
  bool highlighted = false;
  std::function<void()> onTap;        // empty: tapping does nothing
  std::function<void()> onLongPress;  // empty: a long press is an ordinary tap
  QIcon icon;                         // shown after the label, 5 apart
  QMargins padding{10, 10, 10, 10};   // inside the card
  QMargins margin{2, 2, 2, 2};        // around the card
  std::optional<int> width;           // fixed width of the whole button, margin included
  int fontSize = 14;
};

// The terminal's one button: a card holding a label and an optional icon, centred and scaled down to fit.
// Highlighted: primary-colour card with a white label; plain: grey 200 card with a black label.
class CustomButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kIconSize = 24;
  static constexpr int kIconGap = 5;
  static constexpr int kLongPressMs = 500;
  static constexpr int kSpinStepMs = 80;

  explicit CustomButton(CustomButtonOptions options, QWidget* parent = nullptr);
  CustomButton(const QString& label, bool highlighted, std::function<void()> onTap, QWidget* parent = nullptr);

  QString label() const { return text(); }
  void setLabel(const QString& label);
  bool isHighlighted() const { return options_.highlighted; }
  void setHighlighted(bool highlighted);
  void setOnTap(std::function<void()> onTap) { options_.onTap = std::move(onTap); }
  void setOnLongPress(std::function<void()> onLongPress) { options_.onLongPress = std::move(onLongPress); }
  void setButtonIcon(const QIcon& icon);
  const QIcon& buttonIcon() const { return options_.icon; }
  void setPadding(const QMargins& padding);
  void setMargin(const QMargins& margin);
  void setFixedButtonWidth(std::optional<int> width);

  // While a call the user started runs: a spinner turns over the faded label and taps are ignored,
  // so the call is never started twice. The size does not change.
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  // Shows that the action cannot run yet (grey card, grey label) while still taking taps, so that the
  // screen can say what is missing.
  void setInactive(bool inactive);
  bool isInactive() const { return inactive_; }

  // What the card is painted with, for the look and for tests.
  QColor cardColor() const;
  QColor labelColor() const;
  QRect cardRect() const { return rect().marginsRemoved(options_.margin); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void longPressed();
  void busyChanged(bool busy);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void init();
  void onLongPressTimeout();
  QSize contentSize() const;

  CustomButtonOptions options_;
  QTimer longPressTimer_;
  bool longPressFired_ = false;
  bool busy_ = false;
  bool inactive_ = false;
  QTimer spinTimer_;
  int spinAngle_ = 0;
};

}  // namespace kelvora
