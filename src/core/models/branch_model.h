#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One branch of the account; keeps the back office's map, which is also its stored form.
struct BranchModel {
  std::string id;
  std::string taxIdentificationNo;
  json::value branchContactEmail;
  json::value branchContactNumber1;
  std::string branchName;
  std::string branchAddress;
  json::object source;

  static ReadResult<BranchModel> fromMap(const json::object& map);
  json::object toMap() const { return source; }

  // Display texts of the two members that may hold any value.
  std::string contactEmailText() const;
  std::string contactNumberText() const;
};

}  // namespace kelvora
