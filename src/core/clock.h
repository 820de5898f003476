/*
 * Gives the terminal one virtual call for reading the time: SystemClock returns the system clock's
 * current time, while ManualClock returns a stored time point that only set and advance change.
 */
#pragma once

#include <chrono>

namespace kelvora {

// Where the terminal reads the time; tests move a ManualClock instead of waiting.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start = std::chrono::system_clock::now()) : now_(start) {}
  TimePoint now() const override { return now_; }
  void set(TimePoint t) { now_ = t; }
  template <class Rep, class Period>
  void advance(std::chrono::duration<Rep, Period> d) {
    // duration_cast truncates toward zero to the clock's own tick, so any part of a step finer
    // than one tick is dropped.
    now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
  }

 private:
  TimePoint now_;
};

}  // namespace kelvora
