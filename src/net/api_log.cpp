/*
 * Builds the request and response console blocks from what was really sent and received, and
 * measures a call's length in whole milliseconds. Each text line passes through line(), so it
 * starts with the six-space indent and ends with a line break. Each block then closes on a bare
 * indent.
 */
#include "net/api_log.h"

#include "net/map_text.h"

namespace kelvora {

namespace {

constexpr std::string_view kIndent = "      ";

void line(std::string& out, std::string_view text) {
  out += kIndent;
  out += text;
  out += '\n';
}

}  // namespace

std::string formatRequestBlock(const ApiLogRequest& request) {
  std::string out;
  line(out, "");
  line(out, "---------- REQUEST ----------");
  line(out, "");
  line(out, "ID: " + request.id);
  line(out, "DATE TIME: " + toLongDateTime(request.time));
  line(out, "METHOD: " + std::string(requestTypeName(request.method)));
  line(out, "END POINT: " + request.url + std::string(kIndent));
  line(out, "HEADERS: " + toMapText(maskSecrets(request.headers)));
  // The request body is shown as JSON text, while the response body is shown in map text form.
  line(out, "BODY: " + toJsonText(maskSecrets(request.data)));
  line(out, "");
  line(out, "---------- REQUEST ----------");
  line(out, "");
  out += kIndent;
  return out;
}

std::string formatResponseBlock(const ApiLogResponse& response) {
  // The response block opens with an eight-space line written directly, not through line(), so it
  // has no indented empty line before its banner.
  std::string out = "        \n";
  line(out, "---------- RESPONSE ----------");
  line(out, "");
  line(out, "ID: " + response.id);
  line(out, "DATE TIME: " + toLongDateTime(response.time));
  line(out, "DURATION: " + std::to_string(response.durationMs) + " Milliseconds   ");
  line(out, "METHOD: " + std::string(requestTypeName(response.method)));
  line(out, "END POINT: " + response.url);
  line(out, "STATUS CODE: " + std::to_string(response.statusCode) + "       ");
  line(out, "HEADERS: " + toMapText(maskSecrets(response.headers)));
  line(out, "BODY: " + toMapText(maskSecrets(response.body)));
  out += '\n';
  line(out, "---------- RESPONSE ----------");
  line(out, "");
  out += kIndent;
  return out;
}

std::int64_t wholeMilliseconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end) {
  // Integer division cuts off the remainder: a span of 2,999 microseconds gives 2 and one of 999
  // gives 0.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
  return micros / 1000;
}

}  // namespace kelvora
