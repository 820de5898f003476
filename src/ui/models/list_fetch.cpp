#include "ui/models/list_fetch.h"

namespace kelvora {

bool ListFetch::start(const std::function<QFuture<bool>()>& fetch) {
  if (busy()) return false;
  ++started_;
  setPhase(Phase::Loading);
  // A failed or cancelled future counts as a failed fetch; nothing runs once this state is gone.
  futures_.track(fetch())
      .then(this,
            [this](bool ok) {
              setPhase(ok ? Phase::Loaded : Phase::Failed);
              Q_EMIT finished(ok);
            })
      .onCanceled(this, [this] {
        if (closing_) return;
        setPhase(Phase::Failed);
        Q_EMIT finished(false);
      });
  return true;
}

void ListFetch::setPhase(Phase phase) {
  if (phase_ == phase) return;
  phase_ = phase;
  Q_EMIT phaseChanged(phase);
}

}  // namespace kelvora
