#pragma once

#include <QFuture>

#include <expected>
#include <string>

#include "core/models/course_type.h"
#include "core/models/kot_process_type.h"
#include "services/order_service.h"

namespace kelvora {

// What the kitchen screens change, each built on the order as stored at that moment (never on a
// screen's copy) and handed to OrderService.updateOrder. An error is the sentence to show.

// Sets the kitchen state of the line `lineId` in the KOT `kotLocalId` of the order `orderLocalId`.
std::expected<void, std::string> setKotLineState(OrderService& orders, const std::string& orderLocalId,
                                                 const std::string& kotLocalId, const std::string& lineId,
                                                 KotProcessType state);

// A completed KOT, with what the kitchen should be told beyond that (empty: nothing).
struct KotCompleted {
  std::string note;
};
using KotCompletion = std::expected<KotCompleted, std::string>;

// Completes the KOT (the caller has asked first). An app order is first reported out for delivery
// through the order service's reporter and then stored as paid, whatever the back office answered (a
// refusal is said in the note: the food has left, but the back office does not show it on its way);
// when the report cannot be made (no reporter, no back-office id, the request failed) nothing changes
// and the error says so: the KOT stays open and can be completed again. Other orders stay unpaid.
QFuture<KotCompletion> completeKot(OrderService& orders, const std::string& orderLocalId,
                                   const std::string& kotLocalId);
// The kitchen board's "Food Ready": completeKot, with every guest line of the KOT stored READY in the
// same change, so that the KOT screen shows the food ready as well.
QFuture<KotCompletion> bumpKot(OrderService& orders, const std::string& orderLocalId, const std::string& kotLocalId);

// Prints the KOT again, on the same printers as when it was fired, with the order as stored now.
// The value is the number of printers the ticket was started on.
OrderService::KotPrintResult reprintKot(OrderService& orders, const std::string& orderLocalId,
                                        const std::string& kotLocalId);

// Sets the course of a line of unfired lines (see withLineCourse); `guestLocalId` none: the order-level lines.
std::expected<void, std::string> setLineCourse(OrderService& orders, const std::string& orderLocalId,
                                               const std::optional<std::string>& guestLocalId,
                                               const std::string& lineId, CourseType course);

inline constexpr const char* kOrderNotOpenMessage = "This order is no longer open";
inline constexpr const char* kOrderNotSavedMessage = "This change could not be saved: try again";

}  // namespace kelvora
