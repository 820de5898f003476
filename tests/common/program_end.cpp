#include "common/program_end.h"

#include <utility>
#include <vector>

namespace kelvora::test {

namespace {
std::vector<std::function<void()>>& steps() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void atProgramEnd(std::function<void()> step) {
  steps().push_back(std::move(step));
}

void runProgramEnd() {
  // Last registered, first run: a later helper may lean on an earlier one.
  auto list = std::exchange(steps(), {});
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

}  // namespace kelvora::test
