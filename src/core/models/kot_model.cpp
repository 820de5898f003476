/*
 * Builds, copies, reads and writes kitchen order tickets. create starts a ticket with a new
 * version-1 UUID, not complete. fromMap wraps the object in a JsonMap and hands it to readMapOf,
 * which reads the keys in turn and returns the first failure. toMap writes the same six keys back,
 * with the guests under "guest_list".
 */
#include "core/models/kot_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

// Only the guest list and the completion flag can change; the id, name, lines and time are always
// kept.
KotModel KotModel::copyWith(Changes c) const {
  KotModel k = *this;
  if (c.guestList) k.guestList = std::move(*c.guestList);
  if (c.isComplete) k.isComplete = *c.isComplete;
  return k;
}

KotModel KotModel::create(std::string name, std::vector<ProductQty> pds, std::vector<GuestModel> guestList,
                          TimePoint now) {
  // The time is floored to whole microseconds so that a ticket compares equal after a write and
  // read back.
  return KotModel{newUuidV1(), std::move(name), std::move(pds), std::move(guestList), false, toRecordTime(now)};
}

ReadResult<KotModel> KotModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<KotModel>{});
}

ReadResult<KotModel> readMapOf(const JsonMap& map, RecordTag<KotModel>) {
  KotModel k;
  // A missing or null id reads as a new UUID, and a different one on each read of the same text.
  KELVORA_TRY(localId, readIdOrNew(map, "localId"));
  k.localId = std::move(localId);
  KELVORA_TRY(name, readText(map, "name"));
  k.name = std::move(name);
  KELVORA_TRY(pds, readRecordList<ProductQty>(map, "pds"));
  k.pds = std::move(pds);
  KELVORA_TRY(guests, readRecordList<GuestModel>(map, "guest_list"));
  k.guestList = std::move(guests);
  KELVORA_TRY(complete, readBool(map, "isComplete"));
  k.isComplete = complete;
  KELVORA_TRY(createdAt, readTime(map, "createdAt"));
  k.createdAt = createdAt;
  return k;
}

json::object KotModel::toMap() const {
  json::object m;
  m.reserve(6);
  m.emplace("localId", localId);
  m.emplace("name", name);
  m.emplace("pds", recordListValue(pds));
  m.emplace("guest_list", recordListValue(guestList));
  m.emplace("isComplete", isComplete);
  m.emplace("createdAt", toIsoLocal(createdAt));
  return m;
}

}  // namespace kelvora
