/*
 * Reads and writes a guest's card tender. The reader requires a text txn_id and a number amount,
 * and toMap writes those same two keys back.
 */
#include "core/models/card_payment_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

ReadResult<CardPaymentModel> CardPaymentModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<CardPaymentModel>{});
}

ReadResult<CardPaymentModel> readMapOf(const JsonMap& map, RecordTag<CardPaymentModel>) {
  KELVORA_TRY(txnId, readText(map, "txn_id"));
  KELVORA_TRY(amount, readNumber(map, "amount"));
  return CardPaymentModel{std::move(txnId), amount};
}

json::object CardPaymentModel::toMap() const {
  json::object m;
  m.reserve(2);
  m.emplace("txn_id", txnId);
  m.emplace("amount", amount);
  return m;
}

}  // namespace kelvora
