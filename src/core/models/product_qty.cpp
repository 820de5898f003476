/*
 * Creates, edits, reads and writes one order line for a product variant. create and readMapOf fill
 * the same fields, and copyWith changes only the course, kitchen state and quantity. toMap writes
 * the fourteen keys readMapOf reads, so a line survives a round trip.
 */
#include "core/models/product_qty.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

ProductQty ProductQty::copyWith(const Changes& c) const {
  // Unset members of Changes keep the copied values; identity, product and prices never change
  // here.
  ProductQty q = *this;
  if (c.course) q.course = *c.course;
  if (c.kotProcessType) q.kotProcessType = *c.kotProcessType;
  if (c.quantity) q.quantity = *c.quantity;
  return q;
}

ProductQty ProductQty::create(std::string productId, std::string variantId, std::string productName,
                              std::string variantName, double price, double mrp, int64_t quantity, bool isVeg,
                              double tax, CourseType course, std::vector<AddonsModel> addons) {
  // A new line gets a fresh id, while kotNotes and kotProcessType keep their defaults.
  ProductQty q;
  q.id = newUuidV1();
  q.productId = std::move(productId);
  q.variantId = std::move(variantId);
  q.productName = std::move(productName);
  q.variantName = std::move(variantName);
  q.price = price;
  q.mrp = mrp;
  q.quantity = quantity;
  q.isVeg = isVeg;
  q.tax = tax;
  q.course = course;
  q.addons = std::move(addons);
  return q;
}

ReadResult<ProductQty> ProductQty::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<ProductQty>{});
}

ReadResult<ProductQty> readMapOf(const JsonMap& map, RecordTag<ProductQty>) {
  ProductQty q;
  // Only id may be missing. Every other key is required: price, mrp and tax must be numbers, and
  // quantity must be an integer.
  KELVORA_TRY(id, readIdOrNew(map, "id"));
  q.id = std::move(id);
  KELVORA_TRY(productId, readText(map, "product_id"));
  q.productId = std::move(productId);
  KELVORA_TRY(variantId, readText(map, "variant_id"));
  q.variantId = std::move(variantId);
  KELVORA_TRY(productName, readText(map, "product_name"));
  q.productName = std::move(productName);
  KELVORA_TRY(variantName, readText(map, "variant_name"));
  q.variantName = std::move(variantName);
  KELVORA_TRY(price, readNumber(map, "price"));
  q.price = price;
  KELVORA_TRY(mrp, readNumber(map, "mrp"));
  q.mrp = mrp;
  KELVORA_TRY(quantity, readInt(map, "quantity"));
  q.quantity = quantity;
  KELVORA_TRY(isVeg, readBool(map, "is_veg"));
  q.isVeg = isVeg;
  KELVORA_TRY(tax, readNumber(map, "tax"));
  q.tax = tax;
  // course and kotProcessType are stored as names and parsed back with the matching parser, so an
  // unknown name fails the whole line.
  KELVORA_TRY(course, readEnum<CourseType>(map, "course", parseCourseType));
  q.course = course;
  KELVORA_TRY(addons, readRecordList<AddonsModel>(map, "addons"));
  q.addons = std::move(addons);
  KELVORA_TRY(notes, readRecord<KotNotesModel>(map, "kot_notes"));
  q.kotNotes = std::move(notes);
  KELVORA_TRY(state, readEnum<KotProcessType>(map, "kotProcessType", parseKotProcessType));
  q.kotProcessType = state;
  return q;
}

json::object ProductQty::toMap() const {
  json::object m;
  m.reserve(14);
  m.emplace("id", id);
  m.emplace("product_id", productId);
  m.emplace("variant_id", variantId);
  m.emplace("product_name", productName);
  m.emplace("variant_name", variantName);
  m.emplace("price", price);
  m.emplace("mrp", mrp);
  m.emplace("quantity", quantity);
  m.emplace("is_veg", isVeg);
  m.emplace("tax", tax);
  // The names come from courseTypeName and kotProcessTypeName, the counterparts of the parsers
  // used on reading.
  m.emplace("course", courseTypeName(course));
  m.emplace("addons", recordListValue(addons));
  m.emplace("kot_notes", kotNotes.toMap());
  m.emplace("kotProcessType", kotProcessTypeName(kotProcessType));
  return m;
}

}  // namespace kelvora
