/*
 * Copies, reads and writes kitchen notes as seven keys: the "notes" text and six snake_case flags.
 * The reader keeps, per thread, the shape of the first map it reads whose values are all defaults
 * and which has exactly seven members. Any later map of that shape is returned as default notes
 * without reading its members. Until such a map has been seen on the thread, every map is read key
 * by key.
 */
#include "core/models/kot_notes_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

// Each engaged member of the changes replaces one field; every other field keeps its current
// value.
KotNotesModel KotNotesModel::copyWith(const Changes& c) const {
  KotNotesModel n = *this;
  if (c.notes) n.notes = *c.notes;
  if (c.takeaway) n.takeaway = *c.takeaway;
  if (c.forKids) n.forKids = *c.forKids;
  if (c.lessSpicy) n.lessSpicy = *c.lessSpicy;
  if (c.mediumSpicy) n.mediumSpicy = *c.mediumSpicy;
  if (c.highSpicy) n.highSpicy = *c.highSpicy;
  if (c.lessSalt) n.lessSalt = *c.lessSalt;
  return n;
}

ReadResult<KotNotesModel> KotNotesModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<KotNotesModel>{});
}

ReadResult<KotNotesModel> readMapOf(const JsonMap& map, RecordTag<KotNotesModel>) {
  // Nearly every line, guest and KOT carries the empty notes: a stored text that writes them exactly as
  // read before is taken whole.
  thread_local std::optional<ScalarMapShape> empty;
  if (empty && map.hasShape(*empty)) {
    map.markWhole();
    return KotNotesModel{};
  }
  KotNotesModel n;
  KELVORA_TRY(notes, readText(map, "notes"));
  n.notes = std::move(notes);
  KELVORA_TRY(takeaway, readBool(map, "takeaway"));
  n.takeaway = takeaway;
  KELVORA_TRY(forKids, readBool(map, "for_kids"));
  n.forKids = forKids;
  KELVORA_TRY(lessSpicy, readBool(map, "less_spicy"));
  n.lessSpicy = lessSpicy;
  KELVORA_TRY(mediumSpicy, readBool(map, "medium_spicy"));
  n.mediumSpicy = mediumSpicy;
  KELVORA_TRY(highSpicy, readBool(map, "high_spicy"));
  n.highSpicy = highSpicy;
  KELVORA_TRY(lessSalt, readBool(map, "less_salt"));
  n.lessSalt = lessSalt;
  // The shape is taken only once per thread, from a map that has no members beyond the seven read
  // and whose values are all defaults, so notes with any text or flag set never become the
  // shortcut.
  if (!empty && n == KotNotesModel{} && map.size() == 7) empty = map.scalarShape();
  return n;
}

// The key names and their order match what the reader reads.
json::object KotNotesModel::toMap() const {
  json::object m;
  m.reserve(7);
  m.emplace("notes", notes);
  m.emplace("takeaway", takeaway);
  m.emplace("for_kids", forKids);
  m.emplace("less_spicy", lessSpicy);
  m.emplace("medium_spicy", mediumSpicy);
  m.emplace("high_spicy", highSpicy);
  m.emplace("less_salt", lessSalt);
  return m;
}

}  // namespace kelvora
