#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class QVariantAnimation;
class QGraphicsOpacityEffect;

namespace kelvora {

enum class AppDialogTransition {
  Slide,  // in from the right and out towards the left, fading, over transitionDuration()
  Fade,   // a short fade, for alerts
};

struct AppDialogOptions {
  bool barrierDismissible = true;  // a tap on the barrier closes with an empty result
  bool escapeDismissible = true;   // Escape or the back key closes with an empty result
  AppDialogTransition transition = AppDialogTransition::Slide;
  bool framed = true;     // white rounded card behind the content; false when the content draws its own
  int screenMargin = 15;  // the dialog keeps this far from the window's edges
};

// A modal dialog inside the application window: a black barrier at 50 % opacity over the whole window
// with the content centred on it. It blocks pointer and keyboard input to the page beneath until it
// closes; it closes with a result (QVariant) given by its content, or empty when dismissed.
class AppDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTransitionMs = 500;
  static constexpr int kFadeMs = 150;
  static constexpr double kBarrierOpacity = 0.5;

  // Test hook: the slide takes this long (0: dialogs appear and vanish at once).
  static void setTransitionDuration(int ms);
  static int transitionDuration();

  AppDialog(QWidget* parent, QWidget* content, AppDialogOptions options = {});
  ~AppDialog() override;

  QWidget* content() const { return content_; }
  QWidget* frame() const { return frame_; }
  bool isClosing() const { return closing_; }
  const AppDialogOptions& options() const { return options_; }

  // Closes the dialog with a result; later calls are ignored. The result is delivered at once, the
  // exit transition runs afterwards and then the dialog deletes itself.
  void done(const QVariant& result = {});
  // Closes the dialog that holds `inside` (the content or any widget in it). False when there is none.
  static bool closeFrom(QWidget* inside, const QVariant& result = {});
  // The open dialog on top in the window of `anyWidget` (or in any window when null), for screens and tests.
  static AppDialog* topmost(QWidget* anyWidget = nullptr);
  // Closes at once, without a result and without calling back, every dialog asked by `root` or by a
  // widget inside it: for a page that is being taken down (the terminal locks over it, say).
  static void withdrawAskedFrom(QWidget* root);
  // The widget that asked (showAppDialog's `parent`), or null.
  QWidget* asker() const { return asker_; }

  // Shows and starts the entry transition (showAppDialog calls it).
  void open();

 Q_SIGNALS:
  void closed(const QVariant& result);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void relayout();
  void setProgress(double progress);
  bool owns(QObject* object) const;
  bool isTopmostInWindow() const;

  AppDialogOptions options_;
  QPointer<QWidget> content_;
  QPointer<QWidget> previousFocus_;
  QPointer<QWidget> asker_;
  QWidget* frame_ = nullptr;
  QGraphicsOpacityEffect* opacity_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
  double progress_ = 0.0;
  bool closing_ = false;
  bool barrierPressed_ = false;
  std::function<void(const QVariant&)> onClosed_;

  friend AppDialog* showAppDialog(QWidget*, QWidget*, std::function<void(const QVariant&)>, AppDialogOptions);
};

// Opens `content` (ownership passes to the dialog) in a modal frame over the window of `parent` and calls
// `done` with the dialog's result when it closes (empty when dismissed by the barrier or Escape). The content
// closes it with AppDialog::closeFrom(this, result). Returns the dialog, which deletes itself after closing.
// `parent` is the asker: if it is destroyed first, the dialog closes without calling `done`, so pass the
// screen (or another long-lived widget), not a list tile that may be rebuilt while the dialog is open.
AppDialog* showAppDialog(QWidget* parent, QWidget* content, std::function<void(const QVariant&)> done = {},
                         AppDialogOptions options = {});

}  // namespace kelvora
