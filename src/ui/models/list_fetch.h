#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

#include "services/future_guard.h"

namespace kelvora {

// Where a list fetched from the back office stands, for a screen's state class: one fetch at a time,
// repeated taps while it runs are ignored, and the outcome is kept until the next fetch.
class ListFetch : public QObject {
  Q_OBJECT

 public:
  enum class Phase { Idle, Loading, Failed, Loaded };

  explicit ListFetch(QObject* parent = nullptr) : QObject(parent) {}
  // A fetch cut short by the end of its screen reports nothing.
  ~ListFetch() override {
    closing_ = true;
    futures_.cancelAll();
  }

  Phase phase() const { return phase_; }
  bool busy() const { return phase_ == Phase::Loading; }
  // Fetches started so far (the ignored ones not counted).
  int started() const { return started_; }

  // Starts `fetch` unless one is running; false when ignored. The future yields whether it worked.
  bool start(const std::function<QFuture<bool>()>& fetch);

 Q_SIGNALS:
  void phaseChanged(kelvora::ListFetch::Phase phase);
  // A fetch has ended, well or not.
  void finished(bool ok);

 private:
  void setPhase(Phase phase);
  Phase phase_ = Phase::Idle;
  int started_ = 0;
  bool closing_ = false;
  FutureGuard futures_;  // the fetch under way; cancelled when this state goes
};

// Whether a fetch that yields its list, or none when it failed, worked (for ListFetch::start). Bound to
// no context: it touches nothing but the list, and ListFetch follows the future it gives.
template <class T>
QFuture<bool> listArrived(QFuture<std::optional<T>> future) {
  return future.then([](const std::optional<T>& list) { return list.has_value(); });
}

}  // namespace kelvora
