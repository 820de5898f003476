#include "core/models/addons_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

namespace {

ReadResult<bool> checkAddonMap(const json::object& map) {
  KELVORA_CHECK(readText(map, "_id"));
  KELVORA_CHECK(readText(map, "item_addon_name"));
  KELVORA_CHECK(readText(map, "item_addon_type"));
  KELVORA_CHECK(readNumber(map, "item_addon_price"));
  KELVORA_CHECK(readNumber(map, "item_addon_discount"));
  KELVORA_CHECK(readNumber(map, "item_addon_mrp"));
  KELVORA_CHECK(readOptInt(map, "item_addon_qty_in_stock"));
  KELVORA_CHECK(readOptText(map, "tax_id"));
  KELVORA_CHECK(readOptNumber(map, "tax_total_percentage"));
  KELVORA_CHECK(readOptBool(map, "tax_is_divided"));
  KELVORA_CHECK(readOptNumber(map, "tax_cgst"));
  KELVORA_CHECK(readOptNumber(map, "tax_sgst"));
  KELVORA_CHECK(readOptText(map, "tax_name"));
  return true;
}

}  // namespace

ReadResult<AddonsModel> AddonsModel::fromMap(const json::object& map) {
  // Within a bulk read, an add-on that writes the same text as one read before is that one: already
  // checked, shared. The text is written once either way; it is the source a new add-on keeps.
  BulkReadScope::Caches* caches = BulkReadScope::current();
  std::vector<std::shared_ptr<const void>>* known = nullptr;
  SourceMap source(map);
  if (const json::value* id = map.if_contains("_id"); caches != nullptr && id != nullptr && id->is_string()) {
    known = &caches->addonsById[std::string(id->get_string())];
    for (const auto& seen : *known) {
      auto body = std::static_pointer_cast<const Body>(seen);
      if (body->source.text() == source.text()) return AddonsModel(std::move(body));
    }
  }
  KELVORA_CHECK(checkAddonMap(map));
  auto body = std::make_shared<const Body>(Body{std::string(map.at("_id").get_string()),
                                                std::string(map.at("item_addon_name").get_string()),
                                                map.at("item_addon_price").to_number<double>(), std::move(source)});
  if (known != nullptr) known->push_back(body);
  return AddonsModel(std::move(body));
}

namespace {

// An add-on met before in a bulk read of parsed texts, with the shape of the map it was read from.
struct KnownAddon {
  AddonsModel addon;
  ScalarMapShape shape;
};

}  // namespace

ReadResult<AddonsModel> readMapOf(const JsonMap& map, RecordTag<AddonsModel>) {
  if (map.tree() != nullptr) return AddonsModel::fromMap(*map.tree());
  // A map of a parsed text with the same members as one met before in this bulk read is that add-on
  // (one body, shared); one met first is read by the reader above from a copy of its map.
  BulkReadScope::Caches* caches = BulkReadScope::current();
  std::vector<std::shared_ptr<const void>>* known = nullptr;
  if (caches != nullptr) {
    if (auto id = map.find("_id"); id && asTextView(*id, "_id")) {
      const std::string_view key = *asTextView(*id, "_id");
      auto found = caches->addonShapesById.find(key);
      if (found == caches->addonShapesById.end())
        found = caches->addonShapesById.emplace(std::string(key), std::vector<std::shared_ptr<const void>>{}).first;
      known = &found->second;
      for (const auto& seen : *known) {
        const auto* entry = static_cast<const KnownAddon*>(seen.get());
        if (map.hasShape(entry->shape)) {
          map.markWhole();  // the same members as a map checked whole: none is repeated
          return entry->addon;
        }
      }
    }
  }
  // A map that repeats a key is read again as a whole; what it gave here is not kept.
  if (!map.checkWhole()) known = nullptr;
  KELVORA_TRY(addon, AddonsModel::fromMap(map.toObject()));
  if (known != nullptr) {
    if (auto shape = map.scalarShape())
      known->push_back(std::make_shared<const KnownAddon>(KnownAddon{addon, std::move(*shape)}));
  }
  return addon;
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
