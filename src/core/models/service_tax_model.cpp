/*
 * Reads one service-tax definition through the shared JsonMap reader, one required key per field
 * in declaration order. Only reading is defined here, with no writer.
 */
#include "core/models/service_tax_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

ReadResult<ServiceTaxModel> ServiceTaxModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<ServiceTaxModel>{});
}

// Every key is required, and the first missing or mistyped one ends the read and discards the
// partly filled record. The flat amount and the CGST and SGST parts are read whatever the flat and
// divided flags say.
ReadResult<ServiceTaxModel> readMapOf(const JsonMap& map, RecordTag<ServiceTaxModel>) {
  ServiceTaxModel t;
  KELVORA_TRY(name, readText(map, "service_tax_name"));
  t.serviceTaxName = std::move(name);
  KELVORA_TRY(type, readText(map, "service_tax_type"));
  t.serviceTaxType = std::move(type);
  KELVORA_TRY(total, readNumber(map, "service_tax_total_percentage"));
  t.serviceTaxTotalPercentage = total;
  KELVORA_TRY(divided, readBool(map, "service_tax_is_divided"));
  t.serviceTaxIsDivided = divided;
  KELVORA_TRY(cgst, readNumber(map, "service_tax_cgst"));
  t.serviceTaxCgst = cgst;
  KELVORA_TRY(sgst, readNumber(map, "service_tax_sgst"));
  t.serviceTaxSgst = sgst;
  KELVORA_TRY(taxFor, readText(map, "service_tax_for"));
  t.serviceTaxFor = std::move(taxFor);
  KELVORA_TRY(flat, readBool(map, "service_tax_type_is_flat"));
  t.serviceTaxTypeIsFlat = flat;
  KELVORA_TRY(flatAmount, readNumber(map, "service_tax_total_flat_amount"));
  t.serviceTaxTotalFlatAmount = flatAmount;
  return t;
}

}  // namespace kelvora
