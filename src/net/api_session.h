#pragma once

#include <string>

namespace kelvora {

// The signed-in identity the request headers carry. The sign-in services set it as the account
// and branch change; empty texts before sign-in.
struct ApiSession {
  std::string clientUserId;  // the account's "_id"
  std::string branchId;      // the selected branch's "_id"
  std::string token;         // the sign-in token; held in memory only, sent as a bearer token

  bool operator==(const ApiSession&) const = default;
};

}  // namespace kelvora
