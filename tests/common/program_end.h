#pragma once

#include <functional>

namespace kelvora::test {

// Runs `step` once the tests of this program have run, while Qt is still up (the test main calls
// runProgramEnd() after RUN_ALL_TESTS). Shared helper processes are stopped this way.
void atProgramEnd(std::function<void()> step);
void runProgramEnd();

}  // namespace kelvora::test
