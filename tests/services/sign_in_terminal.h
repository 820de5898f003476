#pragma once

// A terminal's services on a temporary record store, talking to a given back office: the harness's
// TestTerminal with the register step confirming at once.

#include <string>

#include "common/harness.h"

namespace kelvora::test {

struct SignInTerminal : TestTerminal {
  explicit SignInTerminal(const std::string& apiUrl)
      : TestTerminal(TerminalOptions{.apiUrl = apiUrl, .instantRegisterWait = true}) {}
};

}  // namespace kelvora::test
