#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace kelvora {

// Where a list fetched from the back office stands, for a screen's state class: one fetch at a time,
// repeated taps while it runs are ignored, and the outcome is kept until the next fetch.
class ListFetch : public QObject {
  Q_OBJECT

 public:
  enum class Phase { Idle, Loading, Failed, Loaded };

  explicit ListFetch(QObject* parent = nullptr) : QObject(parent) {}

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
};

// Whether a fetch that yields its list, or none when it failed, worked (for ListFetch::start).
template <class T>
QFuture<bool> listArrived(QFuture<std::optional<T>> future, QObject* context) {
  return future.then(context, [](const std::optional<T>& list) { return list.has_value(); });
}

}  // namespace kelvora
