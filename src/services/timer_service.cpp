/*
 * Republishes the injected clock's time into `now` once a second, starting when onReady runs.
 */
#include "services/timer_service.h"

namespace kelvora {

// `now` is set at construction, so it has a value before the first tick.
TimerService::TimerService(ServiceEnv env) : now(env.clock.now()), clock_(env.clock) {
  // The interval is in milliseconds: one tick a second.
  timer_.setInterval(1000);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void TimerService::onReady() {
  timer_.start();
}

void TimerService::tick() {
  now.set(clock_.now());
}

}  // namespace kelvora
