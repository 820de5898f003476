/*
 * Turns a back-office call's outcome into an ActionFailure whose text compose builds from the
 * kind, the back office's detail and what the failure means for the user's operation. retold keeps
 * the kind and detail and only rebuilds the text for another consequence.
 */
#include "services/action_result.h"

namespace kelvora {

namespace {

constexpr int kUnauthorized = 401;

std::string compose(ActionFailure::Kind kind, const std::string& detail, std::string_view consequence) {
  std::string text;
  switch (kind) {
    case ActionFailure::Kind::unreachable:
      text = "The back office cannot be reached";
      break;
    case ActionFailure::Kind::refused:
      text = detail.empty() ? "The back office refused the request" : "The back office refused: " + detail;
      break;
    case ActionFailure::Kind::signInExpired:
      text = "The back office asks for the account to sign in again";
      if (!detail.empty()) text += " (" + detail + ")";
      break;
  }
  // A message that already ends a sentence is not given a second full stop.
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  // Example: refused with detail "Shift locked." and consequence "the shift stays open" gives "The
  // back office refused: Shift locked: the shift stays open."
  if (!consequence.empty()) {
    text += ": ";
    text += consequence;
  }
  text += '.';
  // Only an unreachable back office gets advice to retry; a refusal would come back the same.
  if (kind == ActionFailure::Kind::unreachable) text += " Check the network and try again.";
  return text;
}

}  // namespace

std::optional<ActionFailure> callFailure(const ApiResult& result, std::string_view consequence) {
  ActionFailure f;
  if (!result) {
    f.kind = ActionFailure::Kind::unreachable;
    f.detail = result.error().message;
  } else {
    const auto success = result->isSuccess();
    // Only a readable success flag that is true yields no failure.
    if (success && *success) return std::nullopt;
    const auto message = result->message();
    // An absent message, or the literal text "null", leaves the detail empty so compose uses its
    // own wording.
    f.detail = message && *message != "null" ? *message : std::string();
    if (!success) {
      // An answer that is not a readable map came from something other than the back office.
      f.kind = ActionFailure::Kind::unreachable;
      f.detail = success.error().message();
    } else {
      // Only status 401 counts as an expired sign-in; any other refusal is refused.
      f.kind =
          result->statusCode() == kUnauthorized ? ActionFailure::Kind::signInExpired : ActionFailure::Kind::refused;
    }
  }
  f.message = compose(f.kind, f.detail, consequence);
  return f;
}

ActionFailure retold(const ActionFailure& failure, std::string_view consequence) {
  ActionFailure f = failure;
  f.message = compose(f.kind, f.detail, consequence);
  return f;
}

}  // namespace kelvora
