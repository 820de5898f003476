#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// The HTTP method of a back-office call. `delete` is a C++ keyword, hence the trailing underscore;
// its name is still "delete".
enum class RequestType { get, post, put, delete_, patch, head };

// The lower-case name the request log prints: "get", "post", ..., "delete".
std::string_view requestTypeName(RequestType type);

// The text form: "RequestType." followed by the name.
std::string requestTypeText(RequestType type);

// The upper-case verb sent on the wire: "GET", "POST", ...
std::string_view requestTypeVerb(RequestType type);

// post, put, delete and patch carry the JSON text of the request object; get and head send no body.
bool requestTypeHasBody(RequestType type);

}  // namespace kelvora
