/*
 * Reads a branch map. A table of keys and kinds is checked first, then the few kept members are
 * pulled out and the map is kept as source. The two contact members may hold any JSON value, so
 * they are kept raw and turned into display text only when asked for.
 */
#include "core/models/branch_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

namespace {

// The keys read, in order; true for those that must be texts (the others may hold any value).
struct BranchKey {
  const char* key;
  // Text keys must be texts and Bool keys booleans; Any keys are skipped by the check loop in
  // fromMap.
  enum Kind { Any, Text, Bool } kind;
};

constexpr BranchKey kKeys[] = {
    {"_id", BranchKey::Text},
    {"status", BranchKey::Bool},
    {"tax_identification_no", BranchKey::Text},
    {"food_license_no", BranchKey::Text},
    {"branch_all_cuisines", BranchKey::Any},
    {"branch_is_vegitarian", BranchKey::Any},
    {"branch_is_vegan", BranchKey::Any},
    {"branch_is_gluten_free", BranchKey::Any},
    {"branch_is_allergy_friendly", BranchKey::Any},
    {"branch_minimum_order_amount", BranchKey::Any},
    {"branch_contact_email", BranchKey::Any},
    {"branch_order_cc_mail", BranchKey::Any},
    {"branch_contact_number1", BranchKey::Any},
    {"branch_contact_number2", BranchKey::Any},
    {"branch_color_hex_value", BranchKey::Any},
    {"branch_color_theme", BranchKey::Any},
    {"branch_color_border_radius", BranchKey::Any},
    {"branch_name", BranchKey::Text},
    {"branch_city", BranchKey::Text},
    {"branch_state", BranchKey::Text},
    {"branch_country", BranchKey::Text},
    {"branch_time_zone", BranchKey::Any},
    {"branch_latitute", BranchKey::Text},
    {"branch_longitute", BranchKey::Text},
    {"branch_address", BranchKey::Text},
};

// A string gives its text, null gives the empty text, and any other value gives its JSON text,
// e.g. the boolean true gives "true".
std::string anyText(const json::value& v) {
  if (v.is_string()) return std::string(v.get_string());
  if (v.is_null()) return {};
  return toJsonText(v);
}

}  // namespace

ReadResult<BranchModel> BranchModel::fromMap(const json::object& map) {
  for (const auto& k : kKeys) {
    if (k.kind == BranchKey::Text) KELVORA_CHECK(readText(map, k.key));
    if (k.kind == BranchKey::Bool) KELVORA_CHECK(readBool(map, k.key));
  }
  // Required as a text, though it is not listed in the table.
  KELVORA_CHECK(readText(map, "branch_availability_status"));
  BranchModel b;
  // These keys were checked as texts in the loop, so their reads are expected to succeed here.
  b.id = *readText(map, "_id");
  b.taxIdentificationNo = *readText(map, "tax_identification_no");
  b.branchName = *readText(map, "branch_name");
  b.branchAddress = *readText(map, "branch_address");
  // An absent contact member stays a default json::value, which is null and shows as the empty
  // text.
  if (const auto* v = map.if_contains("branch_contact_email")) b.branchContactEmail = *v;
  if (const auto* v = map.if_contains("branch_contact_number1")) b.branchContactNumber1 = *v;
  b.source = ownedCopy(map);
  return b;
}

std::string BranchModel::contactEmailText() const {
  return anyText(branchContactEmail);
}
std::string BranchModel::contactNumberText() const {
  return anyText(branchContactNumber1);
}

}  // namespace kelvora
