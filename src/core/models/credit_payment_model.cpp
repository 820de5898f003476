/*
 * Creates, reads and writes a guest's credit tender. create takes its id from newUuidV1. The
 * reader takes the id through readIdOrNew and requires a number amount and a text note. toMap
 * writes the three keys back under the names it reads.
 */
#include "core/models/credit_payment_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

CreditPaymentModel CreditPaymentModel::create(double amount, std::string note) {
  return CreditPaymentModel{newUuidV1(), amount, std::move(note)};
}

ReadResult<CreditPaymentModel> CreditPaymentModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<CreditPaymentModel>{});
}

ReadResult<CreditPaymentModel> readMapOf(const JsonMap& map, RecordTag<CreditPaymentModel>) {
  KELVORA_TRY(id, readIdOrNew(map, "id"));
  KELVORA_TRY(amount, readNumber(map, "amount"));
  KELVORA_TRY(note, readText(map, "note"));
  return CreditPaymentModel{std::move(id), amount, std::move(note)};
}

json::object CreditPaymentModel::toMap() const {
  json::object m;
  m.reserve(3);
  m.emplace("id", id);
  m.emplace("amount", amount);
  m.emplace("note", note);
  return m;
}

}  // namespace kelvora
