/*
 * Every accessor decodes bodyText_ afresh through body() and bodyMap(). KELVORA_TRY hands a decode
 * error, or a non-map body, straight back to the caller instead of a value.
 */
#include "net/api_response.h"

#include "net/map_text.h"

namespace kelvora {

ReadResult<json::value> ApiResponse::body() const {
  return parseJson(bodyText_, "body");
}

ReadResult<json::object> ApiResponse::bodyMap() const {
  KELVORA_TRY(decoded, body());
  if (!decoded.is_object()) return readFailure("body", "expected a map, found " + jsonKindName(decoded));
  return std::move(decoded.get_object());
}

ReadResult<bool> ApiResponse::isSuccess() const {
  KELVORA_TRY(map, bodyMap());
  const json::value* status = map.if_contains("status");
  // A missing or non-text "status" means not successful rather than an error. For example,
  // {"status": true} gives false.
  if (status == nullptr || !status->is_string()) return false;
  const json::string& text = status->get_string();
  return text == "success" || text == "ok";
}

ReadResult<bool> ApiResponse::isNotSuccess() const {
  KELVORA_TRY(success, isSuccess());
  return !success;
}

ReadResult<json::value> ApiResponse::data() const {
  KELVORA_TRY(map, bodyMap());
  const json::value* response = map.if_contains("response");
  return response == nullptr ? json::value(nullptr) : *response;
}

ReadResult<std::string> ApiResponse::message() const {
  KELVORA_TRY(map, bodyMap());
  const json::value* message = map.if_contains("message");
  // An absent message gives the same text "null" that a JSON null would give through toMapText.
  if (message == nullptr) return std::string("null");
  if (message->is_string()) return std::string(message->get_string());
  return toMapText(*message);
}

}  // namespace kelvora
