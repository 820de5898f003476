#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>

namespace kelvora {

// A short message floating over the bottom of the window: rounded dark box, white centred text. It never
// takes input, and a newer toast in the same window replaces it.
class Toast : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kDurationMs = 2000;
  static constexpr int kRadius = 10;
  static constexpr int kPadding = 15;
  static constexpr int kSideMargin = 15;    // from the left, right and top edges
  static constexpr int kBottomMargin = 40;  // from the bottom edge
  static constexpr int kTextSize = 16;

  // Test hook: how long a toast stays (default kDurationMs).
  static void setDuration(int ms);
  static int duration();
  // The toast showing in the window of `anyWidget` (any window when null), or null.
  static Toast* current(QWidget* anyWidget = nullptr);

  Toast(const QString& text, QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();

  QTimer timer_;
};

// Shows `text` for two seconds over the window of `parent` (the active window when null). Returns the toast,
// or null when there is no window to show it on (the text is then logged).
Toast* showToast(QWidget* parent, const QString& text);
Toast* showToast(const QString& text);

}  // namespace kelvora
