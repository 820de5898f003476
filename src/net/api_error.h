#pragma once

#include <string>

namespace kelvora {

// Why a back-office call produced no answer. `message` is meant for the log and for callers that
// show it; `kind` lets callers tell a time-out from a refused connection.
struct ApiError {
  enum class Kind {
    invalidUrl,    // the base URL plus endpoint is not an http(s) address
    hostNotFound,  // the name lookup failed
    connection,    // refused, reset, dropped, or any other transport failure
    tls,           // the server's certificate could not be verified
    timeout,       // nothing moved in either direction for the idle time-out
    notJson,       // a logged answer whose body is not JSON
    tooLarge,      // the answer grew past the answer size limit
    badRequest,    // the request could not be written (a number JSON cannot carry)
  };

  Kind kind = Kind::connection;
  std::string message;
};

}  // namespace kelvora
