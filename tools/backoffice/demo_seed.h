#pragma once

#include <cstdint>
#include <string>

#include "backoffice/backoffice_db.h"
#include "core/json.h"

namespace kelvora::backoffice {

enum class SeedKind { empty, demo, large };

// Fills a new file with the demo restaurant (see README.md for its sign-in data); `large` adds
// 20,000 products to the first branch for benchmarks. Runs in one transaction.
void seedDatabase(BackofficeDb& db, SeedKind kind);

// A new web-app order of `branch`, "pending", numbered `countId`, with items from the branch's
// catalogue and, for delivery, an address. `customerName` empty picks a demo name.
json::object makeAppOrder(BackofficeDb& db, const std::string& account, const std::string& branch, std::int64_t countId,
                          const std::string& bookingType, const std::string& customerName);

// Current UTC time as ISO-8601 with milliseconds and "Z", moved by `offsetMinutes`.
std::string utcIsoNow(int offsetMinutes = 0);

inline constexpr const char* kDemoAccountId = "demo-client";
inline constexpr const char* kDemoCentralBranchId = "branch-central";
inline constexpr const char* kDemoHarbourBranchId = "branch-harbour";
inline constexpr const char* kOtherAccountId = "other-client";
inline constexpr const char* kOtherBranchId = "branch-other";

}  // namespace kelvora::backoffice
