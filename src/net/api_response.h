#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"
#include "net/http_headers.h"

namespace kelvora {

// The raw answer of the back office. Every derived member is computed from the body text on each
// access; a body that is not JSON, or not a JSON map, gives an error naming "body" instead of a value.
class ApiResponse {
 public:
  ApiResponse() = default;
  ApiResponse(int statusCode, HttpHeaders headers, std::string bodyText)
      : statusCode_(statusCode), headers_(std::move(headers)), bodyText_(std::move(bodyText)) {}

  int statusCode() const { return statusCode_; }
  const HttpHeaders& headers() const { return headers_; }
  const std::string& bodyText() const { return bodyText_; }

  // The body decoded as JSON.
  ReadResult<json::value> body() const;
  // "status" is exactly "success" or "ok"; the HTTP status code plays no part.
  ReadResult<bool> isSuccess() const;
  ReadResult<bool> isNotSuccess() const;
  // The "response" member, null when absent.
  ReadResult<json::value> data() const;
  // The text form of "message": a text as it is, other values in map text form, "null" when absent.
  ReadResult<std::string> message() const;

 private:
  ReadResult<json::object> bodyMap() const;

  int statusCode_ = 0;
  HttpHeaders headers_;
  std::string bodyText_;
};

}  // namespace kelvora
