/*
 * Maps each RequestType to its lower-case log name, its "RequestType."-prefixed text, its
 * upper-case wire verb, and whether it carries a body. Both switches list every enumerator, so the
 * trailing returns run only for a value outside the enum, and they fall back to get.
 */
#include "net/request_type.h"

namespace kelvora {

std::string_view requestTypeName(RequestType type) {
  switch (type) {
    case RequestType::get:
      return "get";
    case RequestType::post:
      return "post";
    case RequestType::put:
      return "put";
    case RequestType::delete_:
      return "delete";
    case RequestType::patch:
      return "patch";
    case RequestType::head:
      return "head";
  }
  return "get";
}

std::string requestTypeText(RequestType type) {
  // For delete_ this gives "RequestType.delete", because the name already drops the underscore.
  return "RequestType." + std::string(requestTypeName(type));
}

std::string_view requestTypeVerb(RequestType type) {
  switch (type) {
    case RequestType::get:
      return "GET";
    case RequestType::post:
      return "POST";
    case RequestType::put:
      return "PUT";
    case RequestType::delete_:
      return "DELETE";
    case RequestType::patch:
      return "PATCH";
    case RequestType::head:
      return "HEAD";
  }
  return "GET";
}

bool requestTypeHasBody(RequestType type) {
  // get and head are the two members left out here, so they are the ones sent without a body.
  return type == RequestType::post || type == RequestType::put || type == RequestType::delete_ ||
         type == RequestType::patch;
}

}  // namespace kelvora
