/*
 * Builds JSON objects in the back office's field names and parses some of them into models for
 * tests. staffMap returns a raw staff object with fixed details; registerMap nests a given staff
 * array under "billing_users". makeRegister, makeBranch and makeAdmin pass their maps to each
 * model's fromMap and dereference the result, so they count on the parse succeeding.
 */
#pragma once

// Sign-in records for tests: a staff member, a register and a branch in the back office's form.

#include <string>

#include "core/json.h"
#include "core/models/admin_model.h"
#include "core/models/branch_model.h"
#include "core/models/register_model.h"
#include "core/models/staff_model.h"

namespace kelvora::fixtures {

// The id defaults to "s-" plus the user name, e.g. "alice" gives "s-alice", so different users get
// different ids unless an id is given.
inline json::object staffMap(const std::string& user, const std::string& password, const std::string& passcode,
                             const std::string& id = {}) {
  return json::object{{"_id", id.empty() ? "s-" + user : id},
                      {"billing_user_gender", "female"},
                      {"billing_user_designation", "cashier"},
                      {"billing_user_name", "Alice Martin"},
                      {"billing_user_dob", "1990-04-02"},
                      {"billing_user_user_name", user},
                      {"billing_user_password", password},
                      {"billing_user_passcode", passcode},
                      {"billing_user_email", "a@b.test"},
                      {"billing_user_phone_number", "555"},
                      {"billing_user_city", "c"},
                      {"billing_user_state", "s"},
                      {"billing_user_address", "a"},
                      {"billing_user_identity_number", "id"},
                      {"billing_user_licence_number", nullptr},
                      {"billing_user_licence_expiry_date", "2030-01-01"},
                      {"billing_user_vehicle_type", nullptr},
                      {"billing_user_is_morning_shift", true},
                      {"billing_user_is_night_shift", false},
                      {"status", true},
                      {"web_access", false}};
}

// The staff array is added after the fixed fields; it defaults to empty, giving a register with no
// staff.
inline json::object registerMap(const std::string& id, json::array staff = {}) {
  json::object map{{"count_id", 1},
                   {"show_shop_logo", true},
                   {"is_dine_in", true},
                   {"is_take_out", true},
                   {"is_home_delivery", true},
                   {"is_web_app", true},
                   {"is_third_party", true},
                   {"status", true},
                   {"_id", id},
                   {"clientuserid", "c"},
                   {"local_id", "l"},
                   {"name", "Counter 1"},
                   {"receipt_prefix", "C1"},
                   {"bill_header", ""},
                   {"bill_footer", ""},
                   {"createdAt", "2026-01-01T10:00:00.000"},
                   {"updatedAt", "2026-01-01T10:00:00.000"},
                   {"register_pos_logo_url", nullptr}};
  // Moved in, so the caller's array is not copied.
  map["billing_users"] = std::move(staff);
  return map;
}

inline RegisterModel makeRegister(const std::string& id, json::array staff = {}) {
  return *RegisterModel::fromMap(registerMap(id, std::move(staff)));
}

// The name defaults to "Central"; every other field is fixed, so two branches differ only in id
// and name.
inline BranchModel makeBranch(const std::string& id, const std::string& name = "Central") {
  json::object b{{"_id", id},
                 {"status", true},
                 {"tax_identification_no", "T"},
                 {"food_license_no", "F"},
                 {"branch_name", name},
                 {"branch_city", "c"},
                 {"branch_state", "s"},
                 {"branch_country", "x"},
                 {"branch_latitute", "0"},
                 {"branch_longitute", "0"},
                 {"branch_address", "1 Road"},
                 {"branch_availability_status", "open"}};
  return *BranchModel::fromMap(b);
}

inline AdminModel makeAdmin(const std::string& id) {
  return *AdminModel::fromMap(json::object{{"_id", id}, {"jwt", ""}});
}

}  // namespace kelvora::fixtures
