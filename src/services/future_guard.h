#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QPromise>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvora {

// The futures an object waits on with `then(context, ...)`, ended before that context is destroyed.
//
// Qt runs such a continuation whenever its future ends, also when the future is merely dropped later
// (a request still out when the client goes, a timer's promise freed with its timer), and its debug
// build asserts that the context still lives then. So an owner attaches only to futures of its own:
// `track(future)` follows a foreign one, `promise()` starts one the owner finishes itself. The guard is
// declared after the context object, so it is destroyed first: it cancels every future still running,
// whose continuations then end at once, while the context lives, without running the code they guard.
// Used on the UI thread; a foreign future finished on a worker thread is handed over to it.
class FutureGuard {
 public:
  FutureGuard() = default;
  FutureGuard(const FutureGuard&) = delete;
  FutureGuard& operator=(const FutureGuard&) = delete;
  ~FutureGuard() { cancelAll(); }

  // A started promise owned by the guard: cancelled at the guard's end unless finished before. The
  // caller keeps it weakly (a timer's functor may outlive the owner).
  template <class T>
  std::shared_ptr<QPromise<T>> promise() {
    auto p = std::make_shared<QPromise<T>>();
    p->start();
    std::erase_if(pending_, [](const Pending& e) { return e.finished(); });
    pending_.push_back({[p] { return p->future().isFinished(); }, [p] { cancel(*p); }});
    return p;
  }

  // A future of the guard's that ends as `source` does (with its result, or cancelled).
  template <class T>
  QFuture<T> track(QFuture<T> source) {
    const std::weak_ptr<QPromise<T>> weak = promise<T>();
    QFuture<T> tracked = weak.lock()->future();
    source.then([weak](const QFuture<T>& done) { onUiThread([weak, done] { forward(weak, done); }); })
        .onCanceled([weak] {
          onUiThread([weak] {
            if (auto p = weak.lock()) cancel(*p);
          });
        });
    return tracked;
  }

  // Ends every future of the guard still running as cancelled.
  void cancelAll() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& e : pending) {
      if (!e.finished()) e.cancel();
    }
  }

  std::size_t running() const {
    std::size_t n = 0;
    for (const auto& e : pending_) n += e.finished() ? 0 : 1;
    return n;
  }

 private:
  struct Pending {
    std::function<bool()> finished;
    std::function<void()> cancel;
  };

  template <class T>
  static void cancel(QPromise<T>& p) {
    if (p.future().isFinished()) return;
    p.future().cancel();
    p.finish();
  }

  template <class T>
  static void forward(const std::weak_ptr<QPromise<T>>& weak, const QFuture<T>& done) {
    auto p = weak.lock();
    if (!p || p->future().isFinished()) return;
    if constexpr (!std::is_void_v<T>) {
      if (done.resultCount() == 0) {
        cancel(*p);
        return;
      }
      p->addResult(done.result());
    }
    p->finish();
  }

  // Runs `f` now on the UI thread, or queued to it from another; dropped once the application is gone.
  template <class F>
  static void onUiThread(F f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
      f();
      return;
    }
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
  }

  std::vector<Pending> pending_;
};

// One operation that callers arriving while it runs wait on too. Qt runs only the last continuation
// attached to a future, so the operation's own future is never handed out: every caller gets a future of
// the guard's, ended with the operation's result (or cancelled with it). Used on the UI thread.
template <class T>
class SharedRun {
 public:
  bool running() const { return state_ && !state_->ended; }

  // Follows `operation` until it ends and returns the first caller's future; later callers join(). The
  // first caller is waiting before the operation is followed, as it may have ended already.
  QFuture<T> start(FutureGuard& guard, QFuture<T> operation) {
    auto state = std::make_shared<State>();
    state_ = state;
    QFuture<T> first = join(guard);
    guard.track(std::move(operation))
        .then([state](const T& result) {
          state->result = result;
          for (const auto& p : state->end()) {
            p->addResult(result);
            p->finish();
          }
        })
        .onCanceled([state] {
          for (const auto& p : state->end()) {
            p->future().cancel();
            p->finish();
          }
        });
    return first;
  }

  // A future of the caller's own that ends as the last operation started does (at once when it has).
  QFuture<T> join(FutureGuard& guard) {
    auto p = guard.template promise<T>();
    if (!state_ || (state_->ended && !state_->result)) {
      p->future().cancel();
      p->finish();
    } else if (state_->ended) {
      p->addResult(*state_->result);
      p->finish();
    } else {
      state_->waiting.push_back(p);
    }
    return p->future();
  }

 private:
  struct State {
    bool ended = false;
    std::optional<T> result;
    std::vector<std::weak_ptr<QPromise<T>>> waiting;
    // The callers still waiting, now that the operation has ended.
    std::vector<std::shared_ptr<QPromise<T>>> end() {
      ended = true;
      std::vector<std::shared_ptr<QPromise<T>>> out;
      for (const auto& weak : std::exchange(waiting, {})) {
        if (auto p = weak.lock(); p && !p->future().isFinished()) out.push_back(std::move(p));
      }
      return out;
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace kelvora
