#include "core/models/addons_model.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

namespace {

struct AddonFields {
  std::string id;
  std::string name;
  double itemAddonPrice = 0;
};

// Every rule of an add-on's map, whichever source it is read from, and the members it keeps.
ReadResult<AddonFields> readAddonFields(const JsonMap& map) {
  AddonFields f;
  KELVORA_TRY(id, readText(map, "_id"));
  f.id = std::move(id);
  KELVORA_TRY(name, readText(map, "item_addon_name"));
  f.name = std::move(name);
  KELVORA_CHECK(readTextView(map, "item_addon_type"));
  KELVORA_TRY(price, readNumber(map, "item_addon_price"));
  f.itemAddonPrice = price;
  KELVORA_CHECK(readNumber(map, "item_addon_discount"));
  KELVORA_CHECK(readNumber(map, "item_addon_mrp"));
  KELVORA_CHECK(readOptInt(map, "item_addon_qty_in_stock"));
  KELVORA_CHECK(readOptTextView(map, "tax_id"));
  KELVORA_CHECK(readOptNumber(map, "tax_total_percentage"));
  KELVORA_CHECK(readOptBool(map, "tax_is_divided"));
  KELVORA_CHECK(readOptNumber(map, "tax_cgst"));
  KELVORA_CHECK(readOptNumber(map, "tax_sgst"));
  KELVORA_CHECK(readOptTextView(map, "tax_name"));
  return f;
}

// An add-on met before in a bulk read of parsed texts, with the shape of the map it was read from.
struct KnownAddon {
  AddonsModel addon;
  ScalarMapShape shape;
};

uint64_t idHash(std::string_view id) {
  // FNV-1a: ids are short; the table needs a spread, not a strong hash.
  uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

// The add-ons known under the hash of one "_id", in the scope's open-addressed table.
class KnownAddons {
 public:
  KnownAddons(BulkReadScope::Caches& caches, uint64_t hash) : caches_(caches), hash_(hash) {}

  // Calls visit(const KnownAddon&) for each add-on stored under the hash until it returns true.
  template <class Visit>
  const KnownAddon* find(Visit&& visit) const {
    const auto& slots = caches_.addonShapeSlots;
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash_ & mask;; i = (i + 1) & mask) {
      const auto& [h, index] = slots[i];
      if (index == 0) return nullptr;
      if (h != hash_) continue;
      const auto* known = static_cast<const KnownAddon*>(caches_.addonShapes[index - 1].get());
      if (visit(*known)) return known;
    }
  }

  void add(std::shared_ptr<const KnownAddon> known) {
    auto& slots = caches_.addonShapeSlots;
    auto& entries = caches_.addonShapes;
    // At most half full, so that a probe meets a free slot soon.
    if ((entries.size() + 1) * 2 > slots.size()) {
      std::vector<std::pair<uint64_t, uint32_t>> grown(std::max<std::size_t>(1024, slots.size() * 2));
      for (const auto& slot : slots) {
        if (slot.second != 0) place(grown, slot);
      }
      slots = std::move(grown);
    }
    entries.push_back(std::move(known));
    place(slots, {hash_, static_cast<uint32_t>(entries.size())});
  }

 private:
  static void place(std::vector<std::pair<uint64_t, uint32_t>>& slots, std::pair<uint64_t, uint32_t> slot) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = slot.first & mask;
    while (slots[i].second != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }

  BulkReadScope::Caches& caches_;
  uint64_t hash_;
};

}  // namespace

ReadResult<AddonsModel> AddonsModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<AddonsModel>{});
}

ReadResult<AddonsModel> readMapOf(const JsonMap& map, RecordTag<AddonsModel>) {
  using Body = AddonsModel::Body;
  BulkReadScope::Caches* caches = BulkReadScope::current();
  if (const json::object* tree = map.tree()) {
    // Within a bulk read, an add-on that writes the same text as one read before is that one: already
    // checked, shared. The text is written once either way; it is the source a new add-on keeps.
    std::vector<std::shared_ptr<const void>>* known = nullptr;
    SourceMap source(*tree);
    if (const json::value* id = tree->if_contains("_id"); caches != nullptr && id != nullptr && id->is_string()) {
      known = &caches->addonsById[std::string(id->get_string())];
      for (const auto& seen : *known) {
        auto body = std::static_pointer_cast<const Body>(seen);
        if (body->source.text() == source.text()) return AddonsModel(std::move(body));
      }
    }
    KELVORA_TRY(fields, readAddonFields(map));
    auto body = std::make_shared<const Body>(
        Body{std::move(fields.id), std::move(fields.name), fields.itemAddonPrice, std::move(source)});
    if (known != nullptr) known->push_back(body);
    return AddonsModel(std::move(body));
  }
  // A map of a parsed text with the same members as one met before in this bulk read is that add-on
  // (one body, shared); one met first is read member by member and keeps the text its map writes.
  std::optional<KnownAddons> known;
  if (caches != nullptr) {
    if (auto id = map.find("_id")) {
      if (auto text = asTextView(*id, "_id")) {
        known.emplace(*caches, idHash(*text));
        const KnownAddon* seen = known->find([&](const KnownAddon& k) { return map.hasShape(k.shape); });
        if (seen != nullptr) {
          map.markWhole();  // the same members as a map checked whole: none is repeated
          return seen->addon;
        }
      }
    }
  }
  KELVORA_TRY(fields, readAddonFields(map));
  // A map that repeats a key is read again as a whole; what it gave here is not kept.
  if (!map.checkWhole()) known.reset();
  std::string text;
  map.appendText(text);
  SourceMap source = SourceMap::fromText(text);
  AddonsModel addon(std::make_shared<const Body>(
      Body{std::move(fields.id), std::move(fields.name), fields.itemAddonPrice, std::move(source)}));
  if (known) {
    if (auto shape = map.scalarShape())
      known->add(std::make_shared<const KnownAddon>(KnownAddon{addon, std::move(*shape)}));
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
