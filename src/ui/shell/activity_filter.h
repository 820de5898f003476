#pragma once

#include <QObject>

#include <functional>

namespace kelvora {

// Reports every pointer press, move, release and hover anywhere in the application as activity.
// Never consumes an event: pages receive the same events as usual.
class ActivityFilter : public QObject {
  Q_OBJECT
 public:
  explicit ActivityFilter(std::function<void()> onActivity, QObject* parent = nullptr)
      : QObject(parent), onActivity_(std::move(onActivity)) {}

  static bool isPointerActivity(int eventType);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> onActivity_;
};

// Lets touch and mouse drags scroll every scroll area of the application.
class DragScrollBehavior : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kelvora
