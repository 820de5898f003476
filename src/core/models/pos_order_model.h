#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/models/course_type.h"
#include "core/models/custom_product_qty.h"
#include "core/models/discount_model.h"
#include "core/models/guest_model.h"
#include "core/models/kot_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/order_type.h"
#include "core/models/other_charge_model.h"
#include "core/models/product_qty.h"
#include "core/models/split_guest_model.h"
#include "core/read_error.h"

namespace kelvora {

// An order of any type. Records are values: a change builds a new order and hands it to the order store.
struct PosOrderModel {
  std::string countId;  // bill number, "S" and the order counter
  std::string localId;  // identity; never changes
  std::vector<CustomProductQty> cpds;
  TimePoint createdAt;
  std::vector<ProductQty> pds;  // order-level unfired lines
  std::vector<OtherChargeModel> otherCharges;
  std::optional<DiscountModel> discount;
  KotNotesModel kotNotes;
  bool isPaid = false;
  OrderType orderType = OrderType::DINE_IN;
  double deliveryCharge = 0;
  std::vector<GuestModel> guestList;
  bool applyServiceTax = true;
  std::vector<KotModel> kotList;  // oldest first
  std::optional<TimePoint> printBillTime;
  std::optional<TimePoint> kotTime;
  std::optional<std::string> guestId;  // local_id of the selected guest
  std::vector<SplitGuestModel> splitGuestList;
  std::optional<json::object> appOrder;  // the app order's source map
  bool modify = true;                    // false: locked
  bool roundedBill = true;
  // When the order became paid (its last guest or the whole table settled); none while open and on
  // orders stored before it was recorded, which count from createdAt instead.
  std::optional<TimePoint> paidAt;
  // Courses kept back from the kitchen until fired by course (in course order, each once): the
  // fire-all leaves their unfired lines where they are. Empty on orders that never held a course.
  std::vector<CourseType> heldCourses;

  // The selected guest: the first guest whose local_id is guestId; null when none.
  const GuestModel* guest() const;
  // Index of the selected guest in guestList, or none.
  std::optional<std::size_t> guestIndex() const;

  // Replaceable fields; an absent member keeps the current value. For discount, guestId, kotTime and
  // printBillTime an engaged member holding none clears the value.
  struct Changes {
    std::optional<std::vector<ProductQty>> pds{};
    std::optional<std::vector<OtherChargeModel>> otherCharges{};
    std::optional<KotNotesModel> kotNotes{};
    std::optional<bool> isPaid{};
    std::optional<std::vector<GuestModel>> guestList{};
    std::optional<bool> applyServiceTax{};
    std::optional<std::vector<KotModel>> kotList{};
    std::optional<std::vector<SplitGuestModel>> splitGuestList{};
    std::optional<bool> modify{};
    std::optional<bool> roundedBill{};
    std::optional<std::optional<DiscountModel>> discount{};
    std::optional<std::optional<std::string>> guestId{};
    std::optional<std::optional<TimePoint>> kotTime{};
    std::optional<std::optional<TimePoint>> printBillTime{};
    std::optional<std::optional<TimePoint>> paidAt{};
    std::optional<std::vector<CourseType>> heldCourses{};
  };
  PosOrderModel copyWith(Changes changes) const&;
  PosOrderModel copyWith(Changes changes) &&;

  // A new order with creation values for everything not given.
  static PosOrderModel create(std::string countId, std::vector<GuestModel> guestList,
                              std::optional<std::string> guestId, OrderType orderType, TimePoint now);
  // A new order with one "Whole Table" guest, selected.
  static PosOrderModel createWithWholeTable(std::string countId, OrderType orderType, TimePoint now);

  // The moment that places the order in a shift: when it was paid, or when it was created for an
  // order that does not say.
  TimePoint paidTime() const { return paidAt.value_or(createdAt); }

  static ReadResult<PosOrderModel> fromMap(const json::object& map);
  // "held_courses" and "paid_at" are written last and only when set, so that orders without them keep
  // their earlier form.
  json::object toMap() const;

  bool operator==(const PosOrderModel&) const = default;
};

}  // namespace kelvora
