/*
 * Creates, reads and writes one share of a split bill under the keys localId, name, phoneNo and
 * createdAt. create gives a new share a fresh UUID v1 id, an empty phone number and the given time
 * in record form.
 */
#include "core/models/split_guest_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

SplitGuestModel SplitGuestModel::create(std::string name, TimePoint now) {
  return SplitGuestModel{newUuidV1(), std::move(name), "", toRecordTime(now)};
}

ReadResult<SplitGuestModel> SplitGuestModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<SplitGuestModel>{});
}

// The name, phone number and time are all required; a share with no phone number must carry it as
// text.
ReadResult<SplitGuestModel> readMapOf(const JsonMap& map, RecordTag<SplitGuestModel>) {
  KELVORA_TRY(localId, readIdOrNew(map, "localId"));
  KELVORA_TRY(name, readText(map, "name"));
  KELVORA_TRY(phoneNo, readText(map, "phoneNo"));
  KELVORA_TRY(createdAt, readTime(map, "createdAt"));
  return SplitGuestModel{std::move(localId), std::move(name), std::move(phoneNo), createdAt};
}

// Keys are written in the order fromMap reads them, with createdAt as local ISO text.
json::object SplitGuestModel::toMap() const {
  json::object m;
  m.reserve(4);
  m.emplace("localId", localId);
  m.emplace("name", name);
  m.emplace("phoneNo", phoneNo);
  m.emplace("createdAt", toIsoLocal(createdAt));
  return m;
}

}  // namespace kelvora
