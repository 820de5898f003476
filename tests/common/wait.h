#pragma once

// The one way tests wait: turn the event loop until a condition, a future or a signal comes. The bound
// only turns a hang into a failure (it is generous on purpose, sanitizer builds included); it never
// checks speed. Waits sleep in the event loop instead of spinning, so parallel test runs keep their CPU.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFuture>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace kelvora::test {

inline constexpr std::chrono::milliseconds kWaitBound{120'000};

// Runs the event loop until `done()` holds; false when it still does not hold after `bound`.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = kWaitBound) {
  if (done()) return true;
  const QDeadlineTimer deadline(bound);
  // Work finishing on another thread posts no event here: look again every few milliseconds.
  QTimer wake;
  wake.start(5);
  while (!done()) {
    if (deadline.hasExpired()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}
// Older callers give the bound in milliseconds; it is only ever a hang guard, so it is never shorter
// than the common one.
inline bool waitUntil(const std::function<bool()>& done, int boundMs) {
  return waitUntil(done, std::max(kWaitBound, std::chrono::milliseconds(boundMs)));
}

// Runs the event loop until `future` is finished (with a result, an exception or cancelled).
template <class T>
bool waitFor(const QFuture<T>& future, std::chrono::milliseconds bound = kWaitBound) {
  return waitUntil([&] { return future.isFinished(); }, bound);
}
template <class T>
bool waitFor(const QFuture<T>& future, int boundMs) {
  return waitUntil([&] { return future.isFinished(); }, boundMs);
}

// Counts the emissions of one signal from its construction on, so a signal that came before the wait
// began is not missed.
class SignalCounter {
 public:
  template <class Sender, class Signal>
  SignalCounter(const Sender* sender, Signal signal)
      : connection_(QObject::connect(sender, signal, [this](auto&&...) { ++count_; })) {}
  ~SignalCounter() { QObject::disconnect(connection_); }
  SignalCounter(const SignalCounter&) = delete;
  SignalCounter& operator=(const SignalCounter&) = delete;

  int count() const { return count_; }
  // Waits until the signal came `n` times in all.
  bool waitFor(int n = 1, std::chrono::milliseconds bound = kWaitBound) {
    return waitUntil([&] { return count_ >= n; }, bound);
  }

 private:
  int count_ = 0;
  QMetaObject::Connection connection_;
};

// Runs what is already queued (posted events, zero-time timers, deferred deletions) without waiting.
inline void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace kelvora::test
