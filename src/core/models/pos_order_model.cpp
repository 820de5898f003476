/*
 * Builds, changes, reads and writes orders as values. copyWith copies or moves an order and passes
 * the Changes to apply, which replaces only the members that are set. create fills a new order,
 * and readMapOf and toMap convert to and from the stored map with the same keys in the same order.
 * Two helpers handle lenient keys: a delivery charge that may arrive as text, and held courses
 * that may be absent. guest and guestIndex find the selected guest by its local id.
 */
#include "core/models/pos_order_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

namespace {

// Only members present in Changes can move; countId, localId, cpds, createdAt, orderType,
// deliveryCharge and appOrder always keep their values. For nested optionals an engaged none
// clears the value, e.g. paidAt set to an empty std::optional<TimePoint> removes the paid time.
void apply(PosOrderModel& o, PosOrderModel::Changes&& c) {
  if (c.pds) o.pds = std::move(*c.pds);
  if (c.otherCharges) o.otherCharges = std::move(*c.otherCharges);
  if (c.kotNotes) o.kotNotes = std::move(*c.kotNotes);
  if (c.isPaid) o.isPaid = *c.isPaid;
  if (c.guestList) o.guestList = std::move(*c.guestList);
  if (c.applyServiceTax) o.applyServiceTax = *c.applyServiceTax;
  if (c.kotList) o.kotList = std::move(*c.kotList);
  if (c.splitGuestList) o.splitGuestList = std::move(*c.splitGuestList);
  if (c.modify) o.modify = *c.modify;
  if (c.roundedBill) o.roundedBill = *c.roundedBill;
  if (c.discount) o.discount = std::move(*c.discount);
  if (c.guestId) o.guestId = std::move(*c.guestId);
  if (c.kotTime) o.kotTime = *c.kotTime;
  if (c.printBillTime) o.printBillTime = *c.printBillTime;
  if (c.paidAt) o.paidAt = *c.paidAt;
  if (c.heldCourses) o.heldCourses = std::move(*c.heldCourses);
}

// The delivery charge is read from its text form, so a number sent as text ("12.5") is accepted.
ReadResult<double> readDeliveryCharge(const JsonMap& map) {
  constexpr std::string_view key = "delivery_charge";
  const std::optional<JsonValue> v = map.find(key);
  if (!v) return readFailure(std::string(key), "missing");
  if (auto number = v->number()) return *number;
  if (auto textResult = asTextView(*v, key)) {
    std::string_view text = *textResult;
    // Whitespace is trimmed from both ends and one leading '+' is dropped, because from_chars does
    // not accept a '+' sign; " +12.5 " reads as 12.5.
    const auto first = text.find_first_not_of(" \t\n\r");
    const auto last = text.find_last_not_of(" \t\n\r");
    // A text that is empty or only whitespace falls through to the not-a-number failure.
    if (first != std::string_view::npos) {
      text = text.substr(first, last - first + 1);
      if (!text.empty() && text.front() == '+') text.remove_prefix(1);
      double number = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
      // The whole text must be consumed and the result must be finite: "12abc" stops early and
      // fails, and "inf" parses but is refused.
      if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(number)) return number;
    }
    return readFailure(std::string(key), "not a number: \"" + std::string(*textResult) + "\"");
  }
  // Any value that is neither a number nor text ends here, and the failure names the kind found.
  return readFailure(std::string(key), "expected a number, found " + v->kindName());
}

// The held courses: a list of course names, missing or null when none is held.
ReadResult<std::vector<CourseType>> readHeldCourses(const JsonMap& map) {
  constexpr std::string_view key = "held_courses";
  KELVORA_TRY(list, readOptArray(map, key));
  std::vector<CourseType> courses;
  if (!list) return courses;
  std::optional<ReadError> failure;
  // Returning false stops the walk at the first bad element, whose position is named in the
  // failure, e.g. "held_courses[2]".
  list->forEach([&](const JsonValue& value, std::size_t i) {
    const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
    auto name = asTextView(value, at);
    if (!name) {
      failure = name.error();
      return false;
    }
    const auto course = parseCourseType(*name);
    if (!course) {
      failure = ReadError{at, "unknown value \"" + std::string(*name) + "\""};
      return false;
    }
    // A course named twice is kept once, and the list is then sorted into enum order, so the order
    // of the stored names does not matter.
    if (std::ranges::find(courses, *course) == courses.end()) courses.push_back(*course);
    return true;
  });
  if (failure) return std::unexpected(std::move(*failure));
  std::ranges::sort(courses);
  return courses;
}

}  // namespace

// The pointer aims into guestList and is only good until that vector is replaced or resized.
const GuestModel* PosOrderModel::guest() const {
  auto index = guestIndex();
  return index ? &guestList[*index] : nullptr;
}

std::optional<std::size_t> PosOrderModel::guestIndex() const {
  if (!guestId) return std::nullopt;
  // Linear scan in which the first guest with a matching local id wins; an unset guestId, or one
  // that matches no guest, gives none.
  for (std::size_t i = 0; i < guestList.size(); ++i) {
    if (guestList[i].localId == *guestId) return i;
  }
  return std::nullopt;
}

PosOrderModel PosOrderModel::copyWith(Changes changes) const& {
  PosOrderModel o = *this;
  apply(o, std::move(changes));
  return o;
}

PosOrderModel PosOrderModel::copyWith(Changes changes) && {
  // This overload moves from the order it is called on, which is left moved-from, so use it only
  // on temporaries or on values no longer needed.
  PosOrderModel o = std::move(*this);
  apply(o, std::move(changes));
  return o;
}

PosOrderModel PosOrderModel::create(std::string countId, std::vector<GuestModel> guestList,
                                    std::optional<std::string> guestId, OrderType orderType, TimePoint now) {
  // Everything not set here keeps the struct defaults: unpaid, service tax applied, modify true,
  // rounded bill, zero delivery charge, and empty line and KOT lists.
  PosOrderModel o;
  o.countId = std::move(countId);
  o.localId = newUuidV1();
  o.createdAt = toRecordTime(now);
  o.orderType = orderType;
  o.guestList = std::move(guestList);
  o.guestId = std::move(guestId);
  return o;
}

PosOrderModel PosOrderModel::createWithWholeTable(std::string countId, OrderType orderType, TimePoint now) {
  GuestModel whole = GuestModel::create(kWholeTableName, now, true);
  // The guest's id is copied before the guest is moved into the list; reading whole.localId after
  // the move would give a moved-from string.
  std::string guestId = whole.localId;
  return create(std::move(countId), {std::move(whole)}, std::move(guestId), orderType, now);
}

ReadResult<PosOrderModel> PosOrderModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<PosOrderModel>{});
}

ReadResult<PosOrderModel> readMapOf(const JsonMap& map, RecordTag<PosOrderModel>) {
  // Fields are read in the order toMap writes them. is_paid may be missing and then reads as
  // false, while apply_service_tax, modify and roundedBill are required booleans.
  PosOrderModel o;
  KELVORA_TRY(countId, readText(map, "count_id"));
  o.countId = std::move(countId);
  KELVORA_TRY(localId, readIdOrNew(map, "local_id"));
  o.localId = std::move(localId);
  KELVORA_TRY(cpds, readRecordList<CustomProductQty>(map, "cpds"));
  o.cpds = std::move(cpds);
  KELVORA_TRY(createdAt, readTime(map, "createdAt"));
  o.createdAt = createdAt;
  KELVORA_TRY(pds, readRecordList<ProductQty>(map, "pds"));
  o.pds = std::move(pds);
  KELVORA_TRY(charges, readRecordList<OtherChargeModel>(map, "other_charges"));
  o.otherCharges = std::move(charges);
  KELVORA_TRY(discount, readOptRecord<DiscountModel>(map, "discount"));
  o.discount = std::move(discount);
  KELVORA_TRY(notes, readRecord<KotNotesModel>(map, "kot_notes"));
  o.kotNotes = std::move(notes);
  KELVORA_TRY(isPaid, readOptBool(map, "is_paid"));
  o.isPaid = isPaid.value_or(false);
  // order_type must be the exact upper-case name, since parseOrderType accepts nothing else.
  KELVORA_TRY(orderType, readEnum<OrderType>(map, "order_type", parseOrderType));
  o.orderType = orderType;
  KELVORA_TRY(deliveryCharge, readDeliveryCharge(map));
  o.deliveryCharge = deliveryCharge;
  KELVORA_TRY(guests, readOptRecordList<GuestModel>(map, "guest_list"));
  o.guestList = std::move(guests);
  KELVORA_TRY(serviceTax, readBool(map, "apply_service_tax"));
  o.applyServiceTax = serviceTax;
  KELVORA_TRY(kots, readRecordList<KotModel>(map, "kot_list"));
  o.kotList = std::move(kots);
  KELVORA_TRY(printTime, readOptTime(map, "print_bill_time"));
  o.printBillTime = printTime;
  KELVORA_TRY(kotTime, readOptTime(map, "kot_time"));
  o.kotTime = kotTime;
  KELVORA_TRY(guestId, readOptText(map, "guest_id"));
  o.guestId = std::move(guestId);
  KELVORA_TRY(splits, readRecordList<SplitGuestModel>(map, "splitGuestList"));
  o.splitGuestList = std::move(splits);
  KELVORA_TRY(appOrder, readOptObject(map, "app_order"));
  // The app order object is stored as given rather than read field by field.
  if (appOrder) {
    o.appOrder = appOrder->toObject();
    appOrder->markWhole();
  }
  KELVORA_TRY(modify, readBool(map, "modify"));
  o.modify = modify;
  KELVORA_TRY(rounded, readBool(map, "roundedBill"));
  o.roundedBill = rounded;
  KELVORA_TRY(held, readHeldCourses(map));
  o.heldCourses = std::move(held);
  KELVORA_TRY(paidAt, readOptTime(map, "paid_at"));
  o.paidAt = paidAt;
  return o;
}

json::object PosOrderModel::toMap() const {
  json::object m;
  m.reserve(22);
  m.emplace("count_id", countId);
  m.emplace("local_id", localId);
  m.emplace("cpds", recordListValue(cpds));
  m.emplace("createdAt", toIsoLocal(createdAt));
  m.emplace("pds", recordListValue(pds));
  m.emplace("other_charges", recordListValue(otherCharges));
  m.emplace("discount", optRecordValue(discount));
  m.emplace("kot_notes", kotNotes.toMap());
  m.emplace("is_paid", isPaid);
  // Written with orderTypeName, the only spelling parseOrderType accepts, so the type survives a
  // round trip.
  m.emplace("order_type", orderTypeName(orderType));
  m.emplace("delivery_charge", deliveryCharge);
  m.emplace("guest_list", recordListValue(guestList));
  m.emplace("apply_service_tax", applyServiceTax);
  m.emplace("kot_list", recordListValue(kotList));
  m.emplace("print_bill_time", timeValue(printBillTime));
  m.emplace("kot_time", timeValue(kotTime));
  m.emplace("guest_id", optTextValue(guestId));
  m.emplace("splitGuestList", recordListValue(splitGuestList));
  // An order without an app order still writes the key, with null as its value.
  m.emplace("app_order", appOrder ? json::value(*appOrder) : json::value(nullptr));
  m.emplace("modify", modify);
  m.emplace("roundedBill", roundedBill);
  if (!heldCourses.empty()) {
    json::array held;
    // Held courses are written by name in their sorted order, so reading them back gives the same
    // vector.
    for (CourseType course : heldCourses) held.emplace_back(courseTypeName(course));
    m.emplace("held_courses", std::move(held));
  }
  if (paidAt) m.emplace("paid_at", toIsoLocal(*paidAt));
  return m;
}

}  // namespace kelvora
