/*
 * Gives each reader of outside input one entry that takes raw text and returns an Outcome, and
 * builds seed inputs for those entries. A record reader parses JSON, requires a map and builds the
 * record through T::fromMap. It then checks that the record writes to JSON, reads back and writes
 * to the same text again; a mismatch there is a fault, not a refusal. readers() holds a fixed
 * table built on first call, findReader searches it by name, and seedInputs runs a reader's own
 * read over sample maps to sort them into accepted and refused seeds.
 */
#include "fuzz/readers.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <type_traits>

#include "core/models/addons_model.h"
#include "core/models/admin_model.h"
#include "core/models/branch_model.h"
#include "core/models/card_payment_model.h"
#include "core/models/category_model.h"
#include "core/models/credit_payment_model.h"
#include "core/models/custom_product_qty.h"
#include "core/models/discount_model.h"
#include "core/models/guest_model.h"
#include "core/models/kot_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/new_customer_model.h"
#include "core/models/other_charge_model.h"
#include "core/models/payment_online_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/printer_model.h"
#include "core/models/product_addons1.h"
#include "core/models/product_addons2.h"
#include "core/models/product_model.h"
#include "core/models/product_qty.h"
#include "core/models/product_variant.h"
#include "core/models/record_list_text.h"
#include "core/models/register_model.h"
#include "core/models/serial_number_model.h"
#include "core/models/service_tax_model.h"
#include "core/models/shift_model.h"
#include "core/models/split_guest_model.h"
#include "core/models/staff_model.h"
#include "core/models/table_model.h"
#include "core/models/ticket_group_model.h"
#include "net/api_response.h"
#include "printer/escpos_decoder.h"

namespace kelvora::fuzz {

namespace {

Outcome accepted() {
  return {};
}
// Carries the error's own message, so a refusal has the reason the fuzz entry aborts without.
Outcome refused(const ReadError& error) {
  return {Outcome::Kind::refused, error.message()};
}
Outcome refused(std::string message) {
  return {Outcome::Kind::refused, std::move(message)};
}
Outcome fault(std::string message) {
  return {Outcome::Kind::fault, std::move(message)};
}

// A record the terminal accepted is stored and sent on in its written form, so that form must read
// back, and write again to the same text.
template <class T>
Outcome writesBack(const T& record) {
  // A type without toMap is accepted as soon as it reads, with no round-trip check at all.
  if constexpr (requires { record.toMap(); }) {
    auto first = writeJsonText(record.toMap());
    if (!first) return fault("a record read could not be written: " + first.error().message());
    auto parsed = parseJson(*first);
    if (!parsed || !parsed->is_object()) return fault("the written record is not a JSON map: " + *first);
    // The written form goes back through the same fromMap that accepted the input, so a written
    // form it turns down is reported as a fault, not as a refusal.
    auto again = T::fromMap(parsed->get_object());
    if (!again) return fault("the written record does not read back: " + again.error().message() + " in " + *first);
    auto second = writeJsonText(again->toMap());
    // Comparing the second written text with the first catches a member that is dropped or altered
    // between toMap and fromMap; a failed second write counts as a mismatch too.
    if (!second || *second != *first) return fault("the record reads back differently: " + *first);
  }
  return accepted();
}

template <class T>
Outcome readRecord(std::string_view input) {
  auto parsed = parseJson(input, "record");
  if (!parsed) return refused(parsed.error());
  // A valid JSON array, string or number is refused with its kind named, so even this refusal has
  // a message.
  if (!parsed->is_object()) return refused("expected a map, found " + jsonKindName(*parsed));
  auto record = T::fromMap(parsed->get_object());
  if (!record) return refused(record.error());
  return writesBack(*record);
}

template <class T>
Outcome readStoredList(std::string_view input) {
  // The list text is written back and read again, but only the record counts are compared, not the
  // records' contents.
  auto records = readRecordListText<T>(input, "LIST");
  if (!records) return refused(records.error());
  const std::string text = writeRecordListText(*records);
  auto again = readRecordListText<T>(text, "LIST");
  if (!again || again->size() != records->size()) return fault("the written list does not read back: " + text);
  return accepted();
}

Outcome readJson(std::string_view input) {
  auto parsed = parseJson(input, "body");
  if (!parsed) return refused(parsed.error());
  // Any JSON value is accepted; the only check is that its written text parses again, and that
  // text is not compared with the input.
  auto text = writeJsonText(*parsed);
  if (!text) return fault("a parsed value could not be written: " + text.error().message());
  if (!parseJson(*text)) return fault("a written value does not parse: " + *text);
  return accepted();
}

Outcome readApiResponse(std::string_view input) {
  // The input becomes the body of an answer with status 200, so only the body is under test.
  const ApiResponse response(200, {}, std::string(input));
  auto success = response.isSuccess();
  // A body that does not read as success is a refusal with that error; once it does, a failing
  // data() or message() is a fault.
  if (!success) return refused(success.error());
  auto data = response.data();
  auto message = response.message();
  if (!data || !message) return fault("a body that read as an answer lost its data or message");
  return accepted();
}

Outcome readPrintJob(std::string_view input) {
  // decodeEscPos takes a byte vector, so the input is copied; a non-empty error on the decoded job
  // is the refusal.
  const std::vector<uint8_t> bytes(input.begin(), input.end());
  const auto job = printer::decodeEscPos(bytes);
  if (!job.error.empty()) return refused(job.error);
  return accepted();
}

// A reset, an 8-dot band, a 24-dot band, a raster image and a cut: each command the decoder knows.
std::vector<std::string> printJobSamples() {
  std::string job = "\x1b@";
  job += std::string("\x1b*\x00\x04\x00", 5) + "\xff\x81\x81\xff";
  job += std::string("\x1b*\x21\x02\x00", 5) + std::string(6, '\x5a');
  job += "\x1b\x61\x01Total 12.50\n";
  job += std::string("\x1dv0\x00\x02\x00\x03\x00", 8) + "\xf0\x0f\xaa\x55\xff\x00";
  job += std::string("\x1dV\x41\x00", 4);
  // Three samples: the whole job, its first half as a truncated job, and a short three-byte job on
  // its own.
  return {job, job.substr(0, job.size() / 2), std::string("\x1dV\x00", 3)};
}

// A record as its writer writes it when nothing is set: the shape of records only the terminal makes.
template <class T>
std::vector<std::string> writtenSample() {
  // Only a default-constructible type with toMap yields a sample, the written form of a default
  // record; any other type contributes none.
  if constexpr (std::is_default_constructible_v<T> && requires(const T& r) { r.toMap(); }) {
    return {toJsonText(T{}.toMap())};
  }
  return {};
}

template <class T>
Reader record(std::string_view name) {
  // Record readers read maps, so seedInputs also looks for maps in the sample data besides this
  // written sample.
  return Reader{name, &readRecord<T>, true, &writtenSample<T>};
}

// Depth-first: a map is collected before the maps nested in it, and maps inside arrays are reached
// too. The pointers point into the documents, which must outlive the vector.
void collectMaps(const json::value& v, std::vector<const json::object*>& out) {
  if (v.is_object()) {
    out.push_back(&v.get_object());
    for (const auto& member : v.get_object()) collectMaps(member.value(), out);
  } else if (v.is_array()) {
    for (const auto& element : v.get_array()) collectMaps(element, out);
  }
}

}  // namespace

// The table is built once, on first call, and returned by reference, so a pointer from findReader
// stays valid for the rest of the run.
const std::vector<Reader>& readers() {
  // One line per reader: a new record type joins the fuzzing and the hostile-input tests here.
  static const std::vector<Reader> all = {
      {"json", &readJson},
      {"api_response", &readApiResponse},
      {"escpos_job", &readPrintJob, false, &printJobSamples},
      {"product_list_text", &readStoredList<ProductModel>},
      {"order_list_text", &readStoredList<PosOrderModel>},
      record<AddonsModel>("addons_model"),
      record<AdminModel>("admin_model"),
      record<BranchModel>("branch_model"),
      record<CardPaymentModel>("card_payment_model"),
      record<CategoryModel>("category_model"),
      record<CreditPaymentModel>("credit_payment_model"),
      record<CustomProductQty>("custom_product_qty"),
      record<DiscountModel>("discount_model"),
      record<GuestModel>("guest_model"),
      record<KotModel>("kot_model"),
      record<KotNotesModel>("kot_notes_model"),
      record<NewCustomerModel>("new_customer_model"),
      record<CustomerAddressModel>("customer_address_model"),
      record<OtherChargeModel>("other_charge_model"),
      record<PaymentOnlineModel>("payment_online_model"),
      record<PosOrderModel>("pos_order_model"),
      record<PrinterModel>("printer_model"),
      record<ProductAddons1>("product_addons1"),
      record<ProductAddons2>("product_addons2"),
      record<ProductModel>("product_model"),
      record<ProductQty>("product_qty"),
      record<ProductVariant>("product_variant"),
      record<RegisterModel>("register_model"),
      record<SerialNumberModel>("serial_number_model"),
      record<ServiceTaxModel>("service_tax_model"),
      record<ShiftModel>("shift_model"),
      record<SplitGuestModel>("split_guest_model"),
      record<StaffModel>("staff_model"),
      record<TableGroupModel>("table_group_model"),
      record<TableModel>("table_model"),
      record<TicketGroupModel>("ticket_group_model"),
  };
  return all;
}

const Reader* findReader(std::string_view name) {
  const auto& all = readers();
  // Linear search by exact name; if two entries shared a name the first would win, and nullptr
  // means none matched.
  auto it = std::find_if(all.begin(), all.end(), [&](const Reader& r) { return r.name == name; });
  return it == all.end() ? nullptr : &*it;
}

std::vector<std::string> seedInputs(const Reader& reader, const std::vector<json::value>& documents,
                                    std::size_t limit) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  // Every seed passes through add, which drops repeats through the set and stops at limit, so the
  // result holds at most limit distinct texts.
  auto add = [&](std::string text) {
    if (out.size() < limit && seen.insert(text).second) out.push_back(std::move(text));
  };
  if (reader.samples != nullptr) {
    for (auto& sample : reader.samples()) add(std::move(sample));
    // A reader with its own samples that does not read maps gets only those samples; a record
    // reader goes on to add maps from the sample data after its written sample.
    if (!reader.readsMaps) return out;
  }
  if (!reader.readsMaps) {
    for (const auto& document : documents) {
      add(toJsonText(document));
      // Each document is also wrapped in a map with status, message and response members, the
      // document under response.
      add(toJsonText(json::object{{"status", "success"}, {"message", "Sample"}, {"response", document}}));
    }
    return out;
  }
  std::vector<const json::object*> found;
  for (const auto& document : documents) collectMaps(document, found);
  // Two maps of each shape (the same member names): a catalogue holds hundreds of one shape.
  std::vector<const json::object*> maps;
  std::map<std::string, int> shapes;
  for (const json::object* map : found) {
    std::string shape;
    for (const auto& member : *map) shape.append(member.key()).push_back(',');
    // The shape is the member names in iteration order joined by commas, so {"id":1,"name":"a"}
    // gives "id,name,", and only the first two maps with that exact shape are kept.
    if (++shapes[shape] <= 2) maps.push_back(map);
  }
  // Mostly maps the reader takes, so the fuzzer starts from the shapes the back office sends; a few
  // it refuses, for the paths that turn input down.
  std::vector<std::string> refusedMaps;
  // With the default limit of 64, refusedLimit is 8: accepted maps fill out up to 56 and 8 slots
  // are kept for refused maps; a limit under 8 still keeps one refused slot.
  const std::size_t refusedLimit = std::max<std::size_t>(1, limit / 8);
  for (const json::object* map : maps) {
    // Stops once accepted seeds have filled their share and enough refused maps are held, so a
    // large catalogue is not all run through read.
    if (out.size() + refusedLimit >= limit && refusedMaps.size() >= refusedLimit) break;
    std::string text = toJsonText(*map);
    // The reader itself decides; any other outcome, a fault included, is kept as a refused seed.
    if (reader.read(text).kind == Outcome::Kind::accepted) {
      if (out.size() + refusedLimit < limit) add(std::move(text));
    } else if (refusedMaps.size() < refusedLimit) {
      refusedMaps.push_back(std::move(text));
    }
  }
  // Refused maps come last, after the accepted ones, and still pass through the duplicate and
  // limit checks in add.
  for (auto& text : refusedMaps) add(std::move(text));
  return out;
}

}  // namespace kelvora::fuzz
