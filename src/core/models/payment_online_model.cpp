/*
 * Reads and writes an online payment as a map of provider, txn_id and amount; all three keys are
 * required on reading, and the record has no identifier of its own.
 */
#include "core/models/payment_online_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

ReadResult<PaymentOnlineModel> PaymentOnlineModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<PaymentOnlineModel>{});
}

ReadResult<PaymentOnlineModel> readMapOf(const JsonMap& map, RecordTag<PaymentOnlineModel>) {
  KELVORA_TRY(provider, readText(map, "provider"));
  // The member txnId is stored under "txn_id", the same key toMap writes.
  KELVORA_TRY(txnId, readText(map, "txn_id"));
  KELVORA_TRY(amount, readNumber(map, "amount"));
  return PaymentOnlineModel{std::move(provider), std::move(txnId), amount};
}

json::object PaymentOnlineModel::toMap() const {
  json::object m;
  m.reserve(3);
  m.emplace("provider", provider);
  m.emplace("txn_id", txnId);
  m.emplace("amount", amount);
  return m;
}

}  // namespace kelvora
