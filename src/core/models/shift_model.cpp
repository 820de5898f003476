/*
 * Reads and writes a register shift as a flat map. The keys live in small tables that pair each
 * key with the member it fills, grouped by type. fromMap and toMap walk the same tables in the
 * same order, so adding an entry to a table adds it to both directions and to the written key
 * order. _id alone is optional, and both times are written as local ISO text.
 */
#include "core/models/shift_model.h"

#include "core/models/model_reading.h"
#include "core/uuid.h"

namespace kelvora {

namespace {

// Key-to-member pairs let one loop per type fill or write several fields, replacing a line per
// key.
struct TextKey {
  const char* key;
  std::string ShiftModel::*member;
};
struct IntKey {
  const char* key;
  int64_t ShiftModel::*member;
};
struct NumberKey {
  const char* key;
  double ShiftModel::*member;
};

// All four are required on read, closed_user included, even though the struct defaults it to a
// single space for a shift that is still open.
const TextKey kHeadTexts[] = {{"registerid", &ShiftModel::registerid},
                              {"register_name", &ShiftModel::registerName},
                              {"open_user", &ShiftModel::openUser},
                              {"closed_user", &ShiftModel::closedUser}};
const IntKey kReceipts[] = {{"active_receipts", &ShiftModel::activeReceipts},
                            {"cancelled_receipts", &ShiftModel::cancelledReceipts}};
const TextKey kNotes[] = {{"shift_open_notes", &ShiftModel::shiftOpenNotes},
                          {"shift_closed_notes", &ShiftModel::shiftClosedNotes}};
const IntKey kCounts[] = {{"third_party_order", &ShiftModel::thirdPartyOrder},
                          {"web_app_order", &ShiftModel::webAppOrder},
                          {"dine_in", &ShiftModel::dineIn},
                          {"take_out", &ShiftModel::takeOut},
                          {"delivery", &ShiftModel::delivery}};
// Every total here is required; one missing sum fails the whole shift even if all the counts read.
const NumberKey kSums[] = {{"card_payment", &ShiftModel::cardPayment},
                           {"cash_payment", &ShiftModel::cashPayment},
                           {"online_payment", &ShiftModel::onlinePayment},
                           {"credit_tender", &ShiftModel::creditTender},
                           {"complementary", &ShiftModel::complementary},
                           {"grand_total", &ShiftModel::grandTotal},
                           {"opening_cash", &ShiftModel::openingCash},
                           {"cash_in", &ShiftModel::cashIn},
                           {"cash_out", &ShiftModel::cashOut},
                           {"expected_closing_cash", &ShiftModel::expectedClosingCash},
                           {"actual_closing_cash", &ShiftModel::actualClosingCash},
                           {"excess", &ShiftModel::excess}};

}  // namespace

ReadResult<ShiftModel> ShiftModel::fromMap(const json::object& map) {
  ShiftModel s;
  // The _id key may be absent, leaving id empty.
  KELVORA_TRY(id, readOptText(map, "_id"));
  s.id = std::move(id);
  KELVORA_TRY(localId, readIdOrNew(map, "local_id"));
  s.localId = std::move(localId);
  for (const auto& t : kHeadTexts) {
    KELVORA_TRY(v, readText(map, t.key));
    s.*(t.member) = std::move(v);
  }
  KELVORA_TRY(start, readTime(map, "start_time"));
  // Both times pass through toRecordTime before being kept, the same conversion applied to new
  // records elsewhere in the models.
  s.startTime = toRecordTime(start);
  KELVORA_TRY(end, readTime(map, "end_time"));
  s.endTime = toRecordTime(end);
  for (const auto& k : kReceipts) {
    KELVORA_TRY(v, readInt(map, k.key));
    s.*(k.member) = v;
  }
  for (const auto& t : kNotes) {
    KELVORA_TRY(v, readText(map, t.key));
    s.*(t.member) = std::move(v);
  }
  for (const auto& k : kCounts) {
    KELVORA_TRY(v, readInt(map, k.key));
    s.*(k.member) = v;
  }
  for (const auto& k : kSums) {
    KELVORA_TRY(v, readNumber(map, k.key));
    s.*(k.member) = v;
  }
  return s;
}

// Writes every key, defaults included. json::object keeps insertion order, so following the read
// order gives the written text a fixed layout.
json::object ShiftModel::toMap() const {
  json::object m;
  // _id is written even when id is empty, so the key is always present in the output.
  m["_id"] = optTextValue(id);
  m["local_id"] = localId;
  for (const auto& t : kHeadTexts) m[t.key] = this->*(t.member);
  m["start_time"] = toIsoLocal(startTime);
  m["end_time"] = toIsoLocal(endTime);
  for (const auto& k : kReceipts) m[k.key] = this->*(k.member);
  for (const auto& t : kNotes) m[t.key] = this->*(t.member);
  for (const auto& k : kCounts) m[k.key] = this->*(k.member);
  for (const auto& k : kSums) m[k.key] = this->*(k.member);
  return m;
}

}  // namespace kelvora
