#pragma once

#include <QTimer>

#include "core/clock.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"

namespace kelvora {

// A clock that ticks once a second; pages that show running times watch `now`.
class TimerService final : public Service {
 public:
  explicit TimerService(ServiceEnv env);
  void onReady() override;
  // One tick: `now` := the clock's time.
  void tick();

  OwnedValue<TimerService, Clock::TimePoint> now;

 private:
  const Clock& clock_;
  QTimer timer_;
};

}  // namespace kelvora
