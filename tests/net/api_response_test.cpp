/*
 * Tests the pieces that turn a back-office answer into values and log text: RequestType's name,
 * label text, HTTP verb and whether it carries a body; how ApiResponse reads status, message and
 * data from the body map, or gives errors when the body is not a JSON map; the log form written by
 * toMapText and maskSecrets; and wholeMilliseconds. Most tests walk a table of cases through one
 * function and stream the failing input into the assertion message, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "net/api_log.h"
#include "net/api_response.h"
#include "net/map_text.h"
#include "net/request_type.h"

namespace kelvora {
namespace {

// The text form is the name with "RequestType." in front. For example, delete_ has the name
// "delete" and the text "RequestType.delete". Only get and head are expected to carry no body;
// delete is expected to carry one.
TEST(RequestTypeTest, NamesTextsVerbsAndBodies) {
  struct Case {
    RequestType type;
    const char* name;
    const char* verb;
    bool body;
  };
  const Case cases[] = {
      {RequestType::get, "get", "GET", false},      {RequestType::post, "post", "POST", true},
      {RequestType::put, "put", "PUT", true},       {RequestType::delete_, "delete", "DELETE", true},
      {RequestType::patch, "patch", "PATCH", true}, {RequestType::head, "head", "HEAD", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(requestTypeName(c.type), c.name);
    EXPECT_EQ(requestTypeText(c.type), std::string("RequestType.") + c.name);
    EXPECT_EQ(requestTypeVerb(c.type), c.verb);
    EXPECT_EQ(requestTypeHasBody(c.type), c.body) << c.name;
  }
}

// Success is decided only by the body's "status" member being exactly "success" or "ok". A 500
// with "success" counts as success, while "OK", "Success" or a boolean true do not. A missing
// status gives false rather than an error, and isNotSuccess is expected to be the exact negation.
TEST(ApiResponseTest, SuccessRuleIgnoresHttpStatusAndIsCaseSensitive) {
  struct Case {
    int http;
    const char* body;
    bool success;
  };
  const Case cases[] = {
      {200, R"({"status":"success"})", true},     {200, R"({"status":"ok"})", true},
      {500, R"({"status":"success"})", true},     {404, R"({"status":"ok","response":[]})", true},
      {200, R"({"status":"OK"})", false},         {200, R"({"status":"Success"})", false},
      {200, R"({"status":"error"})", false},      {200, R"({"status":true})", false},
      {200, R"({"message":"no status"})", false}, {200, R"({})", false},
  };
  for (const Case& c : cases) {
    // The arguments are the HTTP status, empty headers and the raw body text.
    const ApiResponse response(c.http, {}, c.body);
    ASSERT_TRUE(response.isSuccess().has_value()) << c.body;
    EXPECT_EQ(*response.isSuccess(), c.success) << c.body;
    EXPECT_EQ(*response.isNotSuccess(), !c.success) << c.body;
  }
}

// A missing member and an explicit null both read as "null". The message is turned into the
// unquoted log form, so {"a":[1,2.5]} becomes "{a: [1, 2.5]}", while data is compared as compact
// JSON text.
TEST(ApiResponseTest, MessageAndDataComeFromTheBodyMap) {
  struct Case {
    const char* body;
    const char* message;
    const char* dataText;
  };
  const Case cases[] = {
      {R"({"status":"ok"})", "null", "null"},
      {R"({"message":null,"response":null})", "null", "null"},
      {R"({"message":"Invalid email or password"})", "Invalid email or password", "null"},
      {R"({"message":42,"response":[1,"a"]})", "42", "[1,\"a\"]"},
      {R"({"message":{"a":[1,2.5]},"response":{"k":"v"}})", "{a: [1, 2.5]}", "{\"k\":\"v\"}"},
  };
  for (const Case& c : cases) {
    const ApiResponse response(200, {}, c.body);
    ASSERT_TRUE(response.message().has_value()) << c.body;
    EXPECT_EQ(*response.message(), c.message);
    ASSERT_TRUE(response.data().has_value());
    EXPECT_EQ(toJsonText(*response.data()), c.dataText);
  }
}

TEST(ApiResponseTest, BodiesThatAreNotJsonMapsGiveErrorsNotValues) {
  // Not JSON at all: every member fails. JSON but not a map: body works, the rest fail.
  for (const char* text : {"<html>Bad gateway</html>", "", "{\"status\":"}) {
    const ApiResponse response(200, {}, text);
    EXPECT_FALSE(response.body().has_value()) << text;
    EXPECT_FALSE(response.isSuccess().has_value()) << text;
    EXPECT_FALSE(response.isNotSuccess().has_value()) << text;
    EXPECT_FALSE(response.data().has_value()) << text;
    ASSERT_FALSE(response.message().has_value()) << text;
    // When the body cannot be parsed at all, the error is keyed "body", and the same error reaches
    // message and every other member.
    EXPECT_EQ(response.message().error().key, "body");
  }
  for (const char* text : {"[1,2]", "\"success\"", "12"}) {
    const ApiResponse response(200, {}, text);
    EXPECT_TRUE(response.body().has_value()) << text;
    EXPECT_FALSE(response.isSuccess().has_value()) << text;
    EXPECT_FALSE(response.data().has_value()) << text;
    ASSERT_FALSE(response.message().has_value()) << text;
    // For JSON that is not a map, body() still holds the parsed value, and the other members
    // report "expected a map".
    EXPECT_NE(response.message().error().what.find("expected a map"), std::string::npos);
  }
}

TEST(MapTextTest, WritesTheLogFormOfValues) {
  auto value = parseJson(R"({"a":1,"b":["x",2.5,3.0],"c":null,"d":true,"e":{},"f":[]})");
  ASSERT_TRUE(value);
  EXPECT_EQ(toMapText(*value), "{a: 1, b: [x, 2.5, 3.0], c: null, d: true, e: {}, f: []}");
  EXPECT_EQ(toMapText(HttpHeaders{{"Accept", "application/json"}, {"clientuserid", ""}}),
            "{Accept: application/json, clientuserid: }");
}

// The cases expect masking by exact, case-sensitive member name: password, token and jwt, plus
// names ending in _password or _passcode. Plural forms, a capitalised "Password" and a bare
// "passcode" are kept. A jwt holding an object is masked whole, and masking reaches maps inside
// arrays.
TEST(MapTextTest, MasksSecretMembersAtAnyDepthAndNothingElse) {
  auto value = parseJson(R"({
    "password":"p1","token":"t1","jwt":"j1","new_password":"p2","billing_user_passcode":"1111",
    "passwords":"keep","tokens":"keep","Password":"keep","passcode":"keep",
    "response":{"billing_users":[{"billing_user_password":"p3","name":"Ann"}],"jwt":{"deep":"object"}}})");
  ASSERT_TRUE(value);
  const json::value masked = maskSecrets(*value);
  EXPECT_EQ(toMapText(masked),
            "{password: ********, token: ********, jwt: ********, new_password: ********, "
            "billing_user_passcode: ********, passwords: keep, tokens: keep, Password: keep, passcode: keep, "
            "response: {billing_users: [{billing_user_password: ********, name: Ann}], jwt: ********}}");
  // The original is untouched: masking only ever changes what is written to the log.
  EXPECT_EQ(value->at("password").as_string(), "p1");

  const HttpHeaders headers = maskSecrets(HttpHeaders{{"clientuserid", "c1"}, {"Authorization", "Bearer abc"}});
  // For headers, Authorization is masked and clientuserid is kept.
  EXPECT_EQ(toMapText(headers), "{clientuserid: c1, Authorization: ********}");
}

// The duration is truncated: 999 µs gives 0, 1999 µs gives 1, and 250,000 µs gives 250.
TEST(ApiLogTest, DurationIsWholeMillisecondsRoundedTowardsZero) {
  const auto start = std::chrono::steady_clock::time_point{};
  EXPECT_EQ(wholeMilliseconds(start, start + std::chrono::microseconds(999)), 0);
  EXPECT_EQ(wholeMilliseconds(start, start + std::chrono::microseconds(1999)), 1);
  EXPECT_EQ(wholeMilliseconds(start, start + std::chrono::microseconds(250'000)), 250);
}

}  // namespace
}  // namespace kelvora
