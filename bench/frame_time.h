#pragma once

#include <QCoreApplication>

#include <chrono>

// What the screen benchmarks share: milliseconds of a measured span, and letting the pending layout and
// paint run as the next frame would.
namespace kelvora::bench {

inline double ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline void settleFrame() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace kelvora::bench
