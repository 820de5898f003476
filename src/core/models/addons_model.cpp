#include "core/models/addons_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

namespace {

struct AddonFields {
  std::string id;
  std::string name;
  double price = 0;
};

ReadResult<AddonFields> readAddonMap(const JsonMap& map) {
  KELVORA_TRY(id, readText(map, "_id"));
  KELVORA_TRY(name, readText(map, "item_addon_name"));
  KELVORA_CHECK(readTextView(map, "item_addon_type"));
  KELVORA_TRY(price, readNumber(map, "item_addon_price"));
  KELVORA_CHECK(readNumber(map, "item_addon_discount"));
  KELVORA_CHECK(readNumber(map, "item_addon_mrp"));
  KELVORA_CHECK(readOptInt(map, "item_addon_qty_in_stock"));
  KELVORA_CHECK(readOptTextView(map, "tax_id"));
  KELVORA_CHECK(readOptNumber(map, "tax_total_percentage"));
  KELVORA_CHECK(readOptBool(map, "tax_is_divided"));
  KELVORA_CHECK(readOptNumber(map, "tax_cgst"));
  KELVORA_CHECK(readOptNumber(map, "tax_sgst"));
  KELVORA_CHECK(readOptTextView(map, "tax_name"));
  return AddonFields{std::move(id), std::move(name), price};
}

}  // namespace

ReadResult<AddonsModel> AddonsModel::fromMap(const json::object& map) {
  return fromMap(JsonMap(map));
}

ReadResult<AddonsModel> AddonsModel::fromMap(const JsonMap& map) {
  // Within a bulk read, an add-on that writes the same text as one read before is that one: already
  // checked, shared. The text is written once either way; it is the source a new add-on keeps.
  BulkReadScope::Caches* caches = BulkReadScope::current();
  std::string ownText;
  std::string& text = caches != nullptr ? caches->scratch : ownText;
  text.clear();
  map.appendText(text);
  std::vector<std::shared_ptr<const void>>* known = nullptr;
  if (caches != nullptr) {
    if (auto id = map.find("_id"); id && asTextView(*id, "_id")) {
      const std::string_view key = *asTextView(*id, "_id");
      auto found = caches->addonsById.find(key);
      if (found == caches->addonsById.end())
        found = caches->addonsById.emplace(std::string(key), std::vector<std::shared_ptr<const void>>{}).first;
      known = &found->second;
      for (const auto& seen : *known) {
        auto body = std::static_pointer_cast<const Body>(seen);
        if (body->source.text() == text) {
          // The same text as a map already checked whole: nothing in it is repeated.
          map.markWhole();
          return AddonsModel(std::move(body));
        }
      }
    }
  }
  KELVORA_TRY(fields, readAddonMap(map));
  // A map that repeats a key is read again as a whole; what it gave here is not kept.
  if (!map.checkWhole()) known = nullptr;
  auto body = std::make_shared<const Body>(
      Body{std::move(fields.id), std::move(fields.name), fields.price, SourceMap::fromText(text)});
  if (known != nullptr) known->push_back(body);
  return AddonsModel(std::move(body));
}

const AddonsModel::Body& AddonsModel::body() const {
  static const Body empty;
  return body_ ? *body_ : empty;
}

bool AddonsModel::operator==(const AddonsModel& other) const {
  if (body_ == other.body_) return true;
  const Body& a = body();
  const Body& b = other.body();
  return a.id == b.id && a.name == b.name && a.itemAddonPrice == b.itemAddonPrice && a.source == b.source;
}

}  // namespace kelvora
