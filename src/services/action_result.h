#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "net/api_manager.h"

namespace kelvora {

// Why an operation the user started did not complete, in words the user can act on.
struct ActionFailure {
  enum class Kind {
    unreachable,    // no answer: no connection, a time-out, an answer that could not be read
    refused,        // the back office answered, and not with a success
    signInExpired,  // refused with HTTP 401: the account must sign in again
  };
  Kind kind = Kind::unreachable;
  std::string message;  // the whole text to show
  std::string detail;   // the back office's own message, or what went wrong on the way
};

// Done, or why not. Screens show `error().message` and keep their state.
using ActionResult = std::expected<void, ActionFailure>;

// The failure of a back-office call, or none when it was answered with a success. `consequence` is
// what the failure means for the user's operation ("the shift stays open"); empty for none.
std::optional<ActionFailure> callFailure(const ApiResult& result, std::string_view consequence = {});

// The same failure told again for an operation that includes the call (an upload inside a shift end).
ActionFailure retold(const ActionFailure& failure, std::string_view consequence);

}  // namespace kelvora
