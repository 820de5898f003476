#pragma once

#include <chrono>
#include <string>

#include "core/date_time.h"
#include "core/json.h"
#include "net/http_headers.h"
#include "net/request_type.h"

namespace kelvora {

// The two console blocks of a logged back-office call. Secrets are masked here, so callers hand
// over what was really sent and received. Neither text ends with a line break.
struct ApiLogRequest {
  std::string id;
  TimePoint time;
  RequestType method = RequestType::get;
  std::string url;
  HttpHeaders headers;
  json::value data;
};

struct ApiLogResponse {
  std::string id;
  TimePoint time;
  std::int64_t durationMs = 0;
  RequestType method = RequestType::get;
  std::string url;
  int statusCode = 0;
  HttpHeaders headers;
  json::value body;
};

std::string formatRequestBlock(const ApiLogRequest& request);
std::string formatResponseBlock(const ApiLogResponse& response);

// Whole milliseconds between two instants: microseconds divided by 1000, rounded towards zero.
std::int64_t wholeMilliseconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end);

}  // namespace kelvora
