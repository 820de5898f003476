#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace kelvora {

class CustomButton;

// The line above or in place of a list that says what the list is doing: loading (a moving bar and a
// text), failed (the reason and "TRY AGAIN"), empty, or nothing once the items show.
class ListStatus : public QWidget {
  Q_OBJECT
 public:
  enum class State { Idle, Loading, Failed, Empty };

  explicit ListStatus(QWidget* parent = nullptr);

  void setLoading(const QString& text);
  void setFailed(const QString& text, std::function<void()> retry = {});
  void setEmpty(const QString& text);
  void setIdle();

  State state() const { return state_; }
  QString text() const;
  CustomButton* retryButton() const { return retry_; }

 private:
  void apply(State state, const QString& text);

  State state_ = State::Idle;
  QProgressBar* busy_ = nullptr;
  QLabel* text_ = nullptr;
  CustomButton* retry_ = nullptr;
  std::function<void()> onRetry_;
};

}  // namespace kelvora
