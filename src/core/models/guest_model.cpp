/*
 * Builds, changes, reads and writes a guest of an order. create starts a guest with a new local id
 * and the given name, time and whole-table flag. copyWith returns a copy in which each member set
 * in Changes replaces the old one. readMapOf reads eighteen keys, nested product lists, notes and
 * tenders included, and toMap writes the same eighteen keys back.
 */
#include "core/models/guest_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

namespace {

// Only members whose optional is set are replaced. localId, createdAt, isWholeTable, isSplit and
// isPrint are never touched here.
void apply(GuestModel& g, GuestModel::Changes&& c) {
  if (c.pds) g.pds = std::move(*c.pds);
  if (c.firedPds) g.firedPds = std::move(*c.firedPds);
  if (c.name) g.name = std::move(*c.name);
  if (c.contactNo) g.contactNo = std::move(*c.contactNo);
  if (c.kotNotes) g.kotNotes = std::move(*c.kotNotes);
  if (c.loyalty) g.loyalty = *c.loyalty;
  if (c.wallet) g.wallet = *c.wallet;
  if (c.isPaid) g.isPaid = *c.isPaid;
  if (c.cardPayment) g.cardPayment = std::move(*c.cardPayment);
  if (c.cash) g.cash = *c.cash;
  if (c.credit) g.credit = std::move(*c.credit);
  if (c.customerId) g.customerId = std::move(*c.customerId);
  if (c.onlinePayment) g.onlinePayment = std::move(*c.onlinePayment);
}

}  // namespace

// Called on an lvalue: copies the guest first, so this one stays unchanged.
GuestModel GuestModel::copyWith(Changes changes) const& {
  GuestModel g = *this;
  apply(g, std::move(changes));
  return g;
}

// Called on an rvalue: moves out of this guest, so its product lists are not copied, and the
// source is left moved-from.
GuestModel GuestModel::copyWith(Changes changes) && {
  GuestModel g = std::move(*this);
  apply(g, std::move(changes));
  return g;
}

GuestModel GuestModel::create(std::string name, TimePoint now, bool isWholeTable) {
  GuestModel g;
  g.localId = newUuidV1();
  g.name = std::move(name);
  // Converted by toRecordTime before it is kept, so a new guest holds its time in the same form as
  // a read one.
  g.createdAt = toRecordTime(now);
  g.isWholeTable = isWholeTable;
  return g;
}

ReadResult<GuestModel> GuestModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<GuestModel>{});
}

ReadResult<GuestModel> readMapOf(const JsonMap& map, RecordTag<GuestModel>) {
  GuestModel g;
  // The local id goes through readIdOrNew and is the first key read.
  KELVORA_TRY(localId, readIdOrNew(map, "local_id"));
  g.localId = std::move(localId);
  KELVORA_TRY(name, readText(map, "name"));
  g.name = std::move(name);
  KELVORA_TRY(contactNo, readText(map, "contact_no"));
  g.contactNo = std::move(contactNo);
  KELVORA_TRY(pds, readRecordList<ProductQty>(map, "pds"));
  g.pds = std::move(pds);
  KELVORA_TRY(firedPds, readRecordList<ProductQty>(map, "fired_pds"));
  g.firedPds = std::move(firedPds);
  KELVORA_TRY(createdAt, readTime(map, "createdAt"));
  g.createdAt = createdAt;
  // Notes are a required nested record; a missing or malformed kot_notes fails the whole guest.
  KELVORA_TRY(notes, readRecord<KotNotesModel>(map, "kot_notes"));
  g.kotNotes = std::move(notes);
  KELVORA_TRY(wholeTable, readBool(map, "is_whole_table"));
  g.isWholeTable = wholeTable;
  // cash is optional, while loyalty and wallet below are required numbers.
  KELVORA_TRY(cash, readOptNumber(map, "cash"));
  g.cash = cash;
  KELVORA_TRY(loyalty, readNumber(map, "loyalty"));
  g.loyalty = loyalty;
  KELVORA_TRY(wallet, readNumber(map, "wallet"));
  g.wallet = wallet;
  // Each tender is an optional nested record, read through that tender's own reader.
  KELVORA_TRY(card, readOptRecord<CardPaymentModel>(map, "card_payment"));
  g.cardPayment = std::move(card);
  KELVORA_TRY(online, readOptRecord<PaymentOnlineModel>(map, "online_payment"));
  g.onlinePayment = std::move(online);
  KELVORA_TRY(credit, readOptRecord<CreditPaymentModel>(map, "credit"));
  g.credit = std::move(credit);
  KELVORA_TRY(isPaid, readBool(map, "is_paid"));
  g.isPaid = isPaid;
  KELVORA_TRY(isSplit, readBool(map, "is_split"));
  g.isSplit = isSplit;
  KELVORA_TRY(isPrint, readBool(map, "is_print"));
  g.isPrint = isPrint;
  KELVORA_TRY(customerId, readOptText(map, "customer_id"));
  g.customerId = std::move(customerId);
  return g;
}

json::object GuestModel::toMap() const {
  json::object m;
  // Room for the eighteen keys emplaced below.
  m.reserve(18);
  m.emplace("local_id", localId);
  m.emplace("name", name);
  m.emplace("contact_no", contactNo);
  m.emplace("pds", recordListValue(pds));
  m.emplace("fired_pds", recordListValue(firedPds));
  // Written as toIsoLocal text and read back through readTime.
  m.emplace("createdAt", toIsoLocal(createdAt));
  m.emplace("kot_notes", kotNotes.toMap());
  m.emplace("is_whole_table", isWholeTable);
  // Each optional key is written even when it is empty; the helper chooses what value stands for
  // "none".
  m.emplace("cash", optNumberValue(cash));
  m.emplace("loyalty", loyalty);
  m.emplace("wallet", wallet);
  m.emplace("card_payment", optRecordValue(cardPayment));
  m.emplace("online_payment", optRecordValue(onlinePayment));
  m.emplace("credit", optRecordValue(credit));
  m.emplace("is_paid", isPaid);
  m.emplace("is_split", isSplit);
  m.emplace("is_print", isPrint);
  m.emplace("customer_id", optTextValue(customerId));
  return m;
}

}  // namespace kelvora
