/*
 * Reads a register in one of two modes that differ only in how its staff are read: received staff
 * get their secrets hashed, and stored staff are read as kept. Both public readers funnel into
 * read, which fills fields from key-to-member tables and reads the staff list. It then keeps an
 * owned copy of the map as source, with billing_users rebuilt from the staff as read. toMap
 * returns that kept source rather than building keys from the fields.
 */
#include "core/models/register_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

ReadResult<RegisterModel> RegisterModel::fromReceivedMap(const json::object& map) {
  return read(map, true);
}

ReadResult<RegisterModel> RegisterModel::fromMap(const json::object& map) {
  return read(map, false);
}

ReadResult<RegisterModel> RegisterModel::read(const json::object& map, bool received) {
  RegisterModel r;
  KELVORA_TRY(countId, readInt(map, "count_id"));
  r.countId = countId;
  struct BoolKey {
    const char* key;
    bool RegisterModel::*member;
  };
  // Each entry pairs a key with the member it fills. The first missing or mistyped key ends the
  // read with its error, so table order is the order in which errors are found.
  static constexpr BoolKey kBools[] = {
      {"show_shop_logo", &RegisterModel::showShopLogo},
      {"is_dine_in", &RegisterModel::isDineIn},
      {"is_take_out", &RegisterModel::isTakeOut},
      {"is_home_delivery", &RegisterModel::isHomeDelivery},
      {"is_web_app", &RegisterModel::isWebApp},
      {"is_third_party", &RegisterModel::isThirdParty},
      {"status", &RegisterModel::status},
  };
  for (const auto& b : kBools) {
    KELVORA_TRY(value, readBool(map, b.key));
    r.*(b.member) = value;
  }
  struct TextKey {
    const char* key;
    std::string RegisterModel::*member;
  };
  static const TextKey kTexts[] = {
      {"_id", &RegisterModel::id},
      {"clientuserid", &RegisterModel::clientuserid},
      {"local_id", &RegisterModel::localId},
      {"name", &RegisterModel::name},
      {"receipt_prefix", &RegisterModel::receiptPrefix},
      {"bill_header", &RegisterModel::billHeader},
      {"bill_footer", &RegisterModel::billFooter},
  };
  for (const auto& t : kTexts) {
    KELVORA_TRY(value, readText(map, t.key));
    r.*(t.member) = std::move(value);
  }
  KELVORA_TRY(createdAt, readTime(map, "createdAt"));
  r.createdAt = createdAt;
  KELVORA_TRY(updatedAt, readTime(map, "updatedAt"));
  r.updatedAt = updatedAt;
  KELVORA_TRY(logo, readOptText(map, "register_pos_logo_url"));
  r.registerPosLogoUrl = std::move(logo);
  KELVORA_TRY(list, readArray(map, "billing_users"));
  // The staff use the register's own mode. An element that is not a map fails here before any
  // staff reader runs.
  KELVORA_TRY(staff, readList<StaffModel>(*list, "billing_users", [received](const json::value& v) {
                if (!v.is_object())
                  return ReadResult<StaffModel>(readFailure("", "expected a map, found " + jsonKindName(v)));
                return received ? StaffModel::fromReceivedMap(v.get_object()) : StaffModel::fromMap(v.get_object());
              }));
  r.billingUsers = std::move(staff);
  r.source = ownedCopy(map);
  // Without this line the source would keep the billing_users entries exactly as they arrived, not
  // as the staff records now hold them.
  r.source["billing_users"] = recordListValue(r.billingUsers);
  return r;
}

// Returns the source kept at read time, so fields changed on the record afterwards are not
// reflected in the written map.
json::object RegisterModel::toMap() const {
  return source;
}

}  // namespace kelvora
