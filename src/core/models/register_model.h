#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/models/staff_model.h"
#include "core/read_error.h"

namespace kelvora {

// One register (till) of a branch with its staff. Keeps the back office's map; its map form carries
// the staff records as they hold them (secrets hashed).
struct RegisterModel {
  int64_t countId = 0;
  bool showShopLogo = false;
  bool isDineIn = false;
  bool isTakeOut = false;
  bool isHomeDelivery = false;
  bool isWebApp = false;
  bool isThirdParty = false;
  bool status = false;
  std::string id;
  std::string clientuserid;
  std::string localId;
  std::string name;
  std::string receiptPrefix;
  std::string billHeader;
  std::string billFooter;
  std::vector<StaffModel> billingUsers;
  TimePoint createdAt{};
  TimePoint updatedAt{};
  std::optional<std::string> registerPosLogoUrl;
  json::object source;

  // A register as the back office sends it: its staff secrets are hashed, which is costly, so call
  // it off the UI thread.
  static ReadResult<RegisterModel> fromReceivedMap(const json::object& map);
  // A register in the terminal's own form (its staff as StaffModel::fromMap reads them).
  static ReadResult<RegisterModel> fromMap(const json::object& map);
  json::object toMap() const;

 private:
  static ReadResult<RegisterModel> read(const json::object& map, bool received);
};

}  // namespace kelvora
