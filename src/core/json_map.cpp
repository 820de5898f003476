/*
 * Reads JSON record texts through a fast parsed-document path, and falls back to a Boost.JSON tree
 * when that path cannot give the tree's answer. JsonValue, JsonMap and JsonList are views that
 * hold either a pointer to a tree value or a parsed reference bit-cast from a simdjson handle, and
 * each method branches on which one it holds. readMapText parses into a per-thread parser and
 * hands the root map to the caller's reader. It reruns the reader over a tree when the text fails
 * to parse or when any map read from it repeats a key. Repeats are detected lazily: lookups record
 * which members were found, and a map's destructor scans its keys only when that record cannot
 * rule a repeat out.
 */
#include "core/json_map.h"

#include "core/json_kind.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace kelvora {

namespace dom = simdjson::dom;

// What reading one parsed text noticed that the parsed document cannot answer as a tree would.
struct JsonReadContext {
  // Set by a map's destructor, or by checkKeys or checkWhole, once any map of the text repeats a
  // key; readMapText then discards the fast read and reads the text again as a tree.
  bool repeatedKey = false;
};

// JsonAccess stores simdjson handles as ParsedRef bytes with std::bit_cast, which needs trivially
// copyable types of equal size; these asserts turn a change in those layouts into a compile error
// instead of a misread.
static_assert(std::is_trivially_copyable_v<dom::element> && sizeof(dom::element) == sizeof(detail::ParsedRef));
static_assert(std::is_trivially_copyable_v<dom::object> && sizeof(dom::object) == sizeof(detail::ParsedRef));
static_assert(std::is_trivially_copyable_v<dom::array> && sizeof(dom::array) == sizeof(detail::ParsedRef));
static_assert(std::is_trivially_copyable_v<dom::object::iterator> &&
              sizeof(dom::object::iterator) == sizeof(detail::ParsedRef));

// The only bridge between the views' opaque ParsedRef and the simdjson types, and the only code
// here that reaches the views' stored members.
struct JsonAccess {
  template <class T>
  static T as(detail::ParsedRef ref) {
    return std::bit_cast<T>(ref);
  }
  template <class T>
  static detail::ParsedRef ref(const T& parsed) {
    return std::bit_cast<detail::ParsedRef>(parsed);
  }
  // The context travels into every value, map and list made from a parsed element, so nested maps
  // report repeated keys into the same read.
  static JsonValue value(dom::element e, JsonReadContext* context) { return JsonValue(ref(e), context); }
  static JsonMap map(dom::object o, JsonReadContext* context) { return JsonMap(ref(o), context); }
  static JsonList list(dom::array a, JsonReadContext* context) { return JsonList(ref(a), context); }
  static dom::element element(const JsonValue& v) { return as<dom::element>(v.parsed_); }
  static const json::value* tree(const JsonValue& v) { return v.tree_; }
  static JsonReadContext* context(const JsonValue& v) { return v.context_; }
};

namespace {

constexpr const char* kOutOfRange = "number out of range";

// Gives simdjson types the same words as the tree's kinds, so an error reads alike whichever
// parser produced the value; all three numeric types share the double kind's word.
const char* kindNameOf(dom::element_type type) {
  switch (type) {
    case dom::element_type::NULL_VALUE:
      return jsonKindWord(json::kind::null);
    case dom::element_type::BOOL:
      return jsonKindWord(json::kind::bool_);
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
      return jsonKindWord(json::kind::double_);
    case dom::element_type::STRING:
      return jsonKindWord(json::kind::string);
    case dom::element_type::ARRAY:
      return jsonKindWord(json::kind::array);
    case dom::element_type::OBJECT:
      return jsonKindWord(json::kind::object);
  }
  // Reached only for a type value outside the enumerators above.
  return "an unknown value";
}

// For instance, a list read where a text is expected yields "expected a text, found " followed by
// the list's word, under `key`.
std::unexpected<ReadError> wrongKind(std::string_view key, const char* expected, dom::element_type found) {
  return readFailure(std::string(key), std::string("expected ") + expected + ", found " + kindNameOf(found));
}

// Writes a parsed element as compact JSON in document order, recursing once per nesting level;
// repeated keys are written as they appear, and doubles go through appendJsonNumber, which writes
// a non-finite one as null.
void appendText(std::string& out, dom::element e) {
  switch (e.type()) {
    case dom::element_type::NULL_VALUE:
      out += "null";
      break;
    case dom::element_type::BOOL:
      out += e.get_bool().value_unsafe() ? "true" : "false";
      break;
    case dom::element_type::INT64: {
      // 24 bytes hold any 64-bit integer: INT64_MIN is 20 characters and UINT64_MAX is 20 digits.
      char buf[24];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, e.get_int64().value_unsafe());
      out.append(buf, end);
      break;
    }
    case dom::element_type::UINT64: {
      char buf[24];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, e.get_uint64().value_unsafe());
      out.append(buf, end);
      break;
    }
    case dom::element_type::DOUBLE:
      appendJsonNumber(out, e.get_double().value_unsafe());
      break;
    case dom::element_type::STRING:
      appendJsonString(out, e.get_string().value_unsafe());
      break;
    case dom::element_type::ARRAY: {
      out.push_back('[');
      bool first = true;
      const dom::array list = e.get_array().value_unsafe();
      for (dom::element item : list) {
        if (!first) out.push_back(',');
        first = false;
        appendText(out, item);
      }
      out.push_back(']');
      break;
    }
    case dom::element_type::OBJECT: {
      out.push_back('{');
      bool first = true;
      const dom::object map = e.get_object().value_unsafe();
      for (dom::key_value_pair member : map) {
        if (!first) out.push_back(',');
        first = false;
        appendJsonString(out, member.key);
        out.push_back(':');
        appendText(out, member.value);
      }
      out.push_back('}');
      break;
    }
  }
}

// Builds a Boost.JSON value in the default storage; integers keep their signed or unsigned kind
// instead of becoming doubles.
json::value toTree(dom::element e) {
  switch (e.type()) {
    case dom::element_type::NULL_VALUE:
      return nullptr;
    case dom::element_type::BOOL:
      return e.get_bool().value_unsafe();
    case dom::element_type::INT64:
      return e.get_int64().value_unsafe();
    case dom::element_type::UINT64:
      return e.get_uint64().value_unsafe();
    case dom::element_type::DOUBLE:
      return e.get_double().value_unsafe();
    case dom::element_type::STRING: {
      std::string_view text = e.get_string().value_unsafe();
      return json::string(text.data(), text.size());
    }
    case dom::element_type::ARRAY: {
      dom::array list = e.get_array().value_unsafe();
      json::array out;
      out.reserve(list.size());
      for (dom::element item : list) out.push_back(toTree(item));
      return out;
    }
    case dom::element_type::OBJECT: {
      dom::object map = e.get_object().value_unsafe();
      json::object out;
      out.reserve(map.size());
      // As a Boost.JSON tree reads a repeated key: the last value, in the first one's place.
      for (dom::key_value_pair member : map) out.insert_or_assign(member.key, toTree(member.value));
      return out;
    }
  }
  // Reached only for a type value outside the enumerators.
  return nullptr;
}

// Compares each key with every later one: n members take n(n-1)/2 comparisons, 45 for 10, so it
// runs only when the cheap found_/hits_ record cannot rule a repeat out.
bool repeatsKey(dom::object map) {
  for (auto i = map.begin(); i != map.end(); ++i) {
    auto j = i;
    for (++j; j != map.end(); ++j) {
      if (j.key_equals(i.key())) return true;
    }
  }
  return false;
}

// Walks the whole subtree, every list element and every member value, and stops at the first map
// that repeats a key.
bool repeatsKeyWithin(dom::element e) {
  if (e.type() == dom::element_type::ARRAY) {
    const dom::array list = e.get_array().value_unsafe();
    for (dom::element item : list) {
      if (repeatsKeyWithin(item)) return true;
    }
  } else if (e.type() == dom::element_type::OBJECT) {
    dom::object map = e.get_object().value_unsafe();
    if (repeatsKey(map)) return true;
    for (dom::key_value_pair member : map) {
      if (repeatsKeyWithin(member.value)) return true;
    }
  }
  return false;
}

// Keys and texts are short and compared millions of times: comparing in place beats a call to memcmp.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
  // Loads 8 bytes at a time through memcpy, so neither pointer needs alignment; only equality is
  // tested, so byte order does not matter.
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n > 0; ++a, ++b, --n) {
    if (*a != *b) return false;
  }
  return true;
}

// The length test runs first, so sameBytes never reads past the end of the shorter key.
inline bool keyIs(const dom::object::iterator& it, std::string_view key) {
  return it.key_length() == key.size() && sameBytes(it.key_c_str(), key.data(), key.size());
}

// A mask with the low n bits set, e.g. 3 gives 0b111; 64 or more gives all ones, because shifting
// a 64-bit value by 64 is undefined.
uint64_t allFound(std::size_t n) {
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

}  // namespace

// JsonValue

bool JsonValue::isNull() const {
  if (tree_) return tree_->is_null();
  return JsonAccess::element(*this).type() == dom::element_type::NULL_VALUE;
}

// Integers become doubles, so an unsigned value above 2^53 is rounded; unlike asNumber, this does
// no finiteness check.
std::optional<double> JsonValue::number() const {
  if (tree_) {
    if (!tree_->is_number()) return std::nullopt;
    return tree_->to_number<double>();
  }
  const dom::element e = JsonAccess::element(*this);
  switch (e.type()) {
    case dom::element_type::DOUBLE:
      return e.get_double().value_unsafe();
    case dom::element_type::INT64:
      return static_cast<double>(e.get_int64().value_unsafe());
    case dom::element_type::UINT64:
      return static_cast<double>(e.get_uint64().value_unsafe());
    default:
      return std::nullopt;
  }
}

std::string JsonValue::kindName() const {
  return jsonKindName(*this);
}

// Copies a tree into the default storage, so the result outlives an arena the tree may have been
// built in.
json::value JsonValue::toValue() const {
  if (tree_) return json::value(*tree_, json::storage_ptr());
  return toTree(JsonAccess::element(*this));
}

void JsonValue::appendText(std::string& out) const {
  if (tree_) {
    appendJsonText(out, *tree_);
    return;
  }
  kelvora::appendText(out, JsonAccess::element(*this));
}

std::string jsonKindName(const JsonValue& value) {
  if (const json::value* tree = JsonAccess::tree(value)) return jsonKindName(*tree);
  return kindNameOf(JsonAccess::element(value).type());
}

// JsonMap

JsonMap::JsonMap(JsonMap&& other) noexcept
    : tree_(other.tree_),
      parsed_(other.parsed_),
      context_(other.context_),
      cursor_(other.cursor_),
      cursorIndex_(other.cursorIndex_),
      found_(other.found_),
      hits_(other.hits_) {
  // Clearing context_ makes the moved-from map's destructor return at once, so one map's keys are
  // never checked twice.
  other.context_ = nullptr;
  other.tree_ = nullptr;
}

// The repeated-key check runs when the map dies, which is why readMapText destroys its root map
// before it reads the context.
JsonMap::~JsonMap() {
  // Tree-backed maps carry no context, and once a repeat is known, further checks cannot change
  // the outcome.
  if (context_ == nullptr || context_->repeatedKey) return;
  const std::size_t n = size();
  if (n < 2) return;
  // Records look each key up once: when every member was found once, no key is repeated.
  if (n <= 64 && hits_ == n && found_ == allFound(n)) return;
  checkKeys();
}

void JsonMap::checkKeys() const {
  if (context_ != nullptr && repeatsKey(JsonAccess::as<dom::object>(parsed_))) context_->repeatedKey = true;
}

// Tries the member after the previous hit first, since records read members in document order:
// keys a, b, c read in that order cost one comparison each. Otherwise it scans from the start, and
// the first matching key wins.
std::optional<JsonValue> JsonMap::find(std::string_view key) const {
  if (tree_) {
    const json::value* v = findMember(*tree_, key);
    if (v == nullptr) return std::nullopt;
    return JsonValue(*v);
  }
  const auto map = JsonAccess::as<dom::object>(parsed_);
  const auto end = map.end();
  auto hit = [&](dom::object::iterator at, std::size_t index) {
    cursor_ = JsonAccess::ref(at);
    cursorIndex_ = index;
    // Only the first 64 indices have a bit; hits_ still counts every hit, so a larger map fails
    // the destructor's shortcut.
    if (index < 64) found_ |= uint64_t{1} << index;
    ++hits_;
    return JsonAccess::value(at.value(), context_);
  };
  // SIZE_MAX means no member has been found yet, so there is no cursor to step from.
  if (cursorIndex_ != SIZE_MAX) {
    auto next = JsonAccess::as<dom::object::iterator>(cursor_);
    ++next;
    if (next != end && keyIs(next, key)) return hit(next, cursorIndex_ + 1);
  }
  std::size_t index = 0;
  for (auto it = map.begin(); it != end; ++it, ++index) {
    if (keyIs(it, key)) return hit(it, index);
  }
  return std::nullopt;
}

std::size_t JsonMap::size() const {
  if (tree_) return tree_->size();
  // A map that references no document has no members.
  if (parsed_.document == nullptr) return 0;
  return JsonAccess::as<dom::object>(parsed_).size();
}

// A parsed map converted through toTree collapses a repeated key to a single member; a tree-backed
// map is copied into the default storage.
json::object JsonMap::toObject() const {
  if (tree_) return json::object(*tree_, json::storage_ptr());
  const auto map = JsonAccess::as<dom::object>(parsed_);
  // The object's reference is read back as an element so that toTree can walk it from the top.
  json::value tree = toTree(JsonAccess::as<dom::element>(JsonAccess::ref(map)));
  return std::move(tree.as_object());
}

// A tree-backed map writes members in stored order; a parsed one writes the text's members as they
// appear, repeats included.
void JsonMap::appendText(std::string& out) const {
  if (tree_) {
    out.push_back('{');
    bool first = true;
    for (const auto& member : *tree_) {
      if (!first) out.push_back(',');
      first = false;
      appendJsonString(out, std::string_view(member.key().data(), member.key().size()));
      out.push_back(':');
      appendJsonText(out, member.value());
    }
    out.push_back('}');
    return;
  }
  kelvora::appendText(out, JsonAccess::as<dom::element>(parsed_));
}

namespace {

// A scalar's kind and value bits; false for a list or map.
bool scalarOf(dom::element e, char& kind, uint64_t& bits, std::string_view& text) {
  const dom::element_type type = e.type();
  kind = static_cast<char>(type);
  bits = 0;
  text = {};
  switch (type) {
    case dom::element_type::NULL_VALUE:
      return true;
    case dom::element_type::BOOL:
      bits = e.get_bool().value_unsafe() ? 1 : 0;
      return true;
    case dom::element_type::INT64:
      bits = static_cast<uint64_t>(e.get_int64().value_unsafe());
      return true;
    case dom::element_type::UINT64:
      bits = e.get_uint64().value_unsafe();
      return true;
    case dom::element_type::DOUBLE:
      // Equal bits write equal texts (and 0.0 and -0.0 write different ones).
      bits = std::bit_cast<uint64_t>(e.get_double().value_unsafe());
      return true;
    case dom::element_type::STRING:
      text = e.get_string().value_unsafe();
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace {

// The fixed part of a member in a ScalarMapShape; its key's and text's bytes follow it.
struct ShapeHead {
  uint64_t bits = 0;
  uint32_t keySize = 0;
  uint32_t textSize = 0;
  char kind = 0;
};
constexpr std::size_t kShapeHeadSize = 17;

// Layout: bits at 0-7, keySize at 8-11, textSize at 12-15, kind at 16, all in the machine's byte
// order, so a shape is only comparable within the same process.
void putHead(std::string& out, const ShapeHead& h) {
  char buf[kShapeHeadSize];
  std::memcpy(buf, &h.bits, 8);
  std::memcpy(buf + 8, &h.keySize, 4);
  std::memcpy(buf + 12, &h.textSize, 4);
  buf[16] = h.kind;
  out.append(buf, kShapeHeadSize);
}

ShapeHead getHead(const char* p) {
  ShapeHead h;
  std::memcpy(&h.bits, p, 8);
  std::memcpy(&h.keySize, p + 8, 4);
  std::memcpy(&h.textSize, p + 12, 4);
  h.kind = p[16];
  return h;
}

}  // namespace

// A byte fingerprint of a flat parsed map: for each member in order, a head, then the key, then
// the text. {"id":7} gives a head with bits 7, keySize 2, textSize 0 and the integer kind,
// followed by "id". A list or map member, or a tree-backed map, gives none.
std::optional<ScalarMapShape> JsonMap::scalarShape() const {
  if (tree_) return std::nullopt;
  ScalarMapShape shape;
  const auto map = JsonAccess::as<dom::object>(parsed_);
  for (auto it = map.begin(); it != map.end(); ++it) {
    ShapeHead head;
    std::string_view text;
    if (!scalarOf(it.value(), head.kind, head.bits, text)) return std::nullopt;
    const std::string_view key = it.key();
    head.keySize = static_cast<uint32_t>(key.size());
    head.textSize = static_cast<uint32_t>(text.size());
    putHead(shape.bytes_, head);
    shape.bytes_.append(key);
    shape.bytes_.append(text);
    ++shape.count_;
  }
  return shape;
}

// True only when the member count, the keys and their order, each kind and each value's bits and
// text all match; {"a":1,"b":2} does not match the shape of {"b":2,"a":1}.
bool JsonMap::hasShape(const ScalarMapShape& shape) const {
  if (tree_) return false;
  const auto map = JsonAccess::as<dom::object>(parsed_);
  if (map.size() != shape.count_) return false;
  const char* p = shape.bytes_.data();
  for (auto it = map.begin(); it != map.end(); ++it) {
    const ShapeHead head = getHead(p);
    p += kShapeHeadSize;
    if (it.key_length() != head.keySize || !sameBytes(it.key_c_str(), p, head.keySize)) return false;
    p += head.keySize;
    char kind = 0;
    uint64_t bits = 0;
    std::string_view text;
    if (!scalarOf(it.value(), kind, bits, text)) return false;
    if (kind != head.kind || bits != head.bits || text.size() != head.textSize) return false;
    if (!sameBytes(text.data(), p, head.textSize)) return false;
    p += head.textSize;
  }
  return true;
}

// Records every member as found once, so the destructor skips its own scan for a map taken whole.
void JsonMap::markWhole() const {
  if (tree_ || context_ == nullptr) return;
  const std::size_t n = size();
  found_ = allFound(n);
  hits_ = n;
}

// Replaces the lazy check with an eager one over every nested map; false means a repeat was found
// and the context now sends readMapText down the tree path.
bool JsonMap::checkWhole() const {
  markWhole();
  if (tree_ || context_ == nullptr) return true;
  if (!repeatsKeyWithin(JsonAccess::as<dom::element>(parsed_))) return true;
  context_->repeatedKey = true;
  return false;
}

// JsonList

std::size_t JsonList::size() const {
  if (tree_) return tree_->size();
  return JsonAccess::as<dom::array>(parsed_).size();
}

// Stops as soon as visit returns false; `self` is passed through untouched for the callback.
// Parsed elements carry the context, so maps inside them still check their keys.
void JsonList::forEachElement(void* self, bool (*visit)(void*, const JsonValue&, std::size_t)) const {
  std::size_t i = 0;
  if (tree_) {
    for (const json::value& v : *tree_) {
      if (!visit(self, JsonValue(v), i++)) return;
    }
    return;
  }
  for (dom::element e : JsonAccess::as<dom::array>(parsed_)) {
    if (!visit(self, JsonAccess::value(e, context_), i++)) return;
  }
}

// Conversions

ReadResult<std::string_view> asTextView(const JsonValue& value, std::string_view key) {
  if (const json::value* tree = JsonAccess::tree(value)) {
    if (!tree->is_string()) return readFailure(std::string(key), "expected a text, found " + jsonKindName(*tree));
    const json::string& s = tree->get_string();
    return std::string_view(s.data(), s.size());
  }
  const dom::element e = JsonAccess::element(value);
  if (e.type() != dom::element_type::STRING) return wrongKind(key, "a text", e.type());
  return e.get_string().value_unsafe();
}

ReadResult<std::string> asText(const JsonValue& value, std::string_view key) {
  if (const json::value* tree = JsonAccess::tree(value)) return asText(*tree, key);
  KELVORA_TRY(text, asTextView(value, key));
  return std::string(text);
}

// A tree-backed value takes the tree's reader so that both paths give the same result.
ReadResult<int64_t> asInt(const JsonValue& value, std::string_view key) {
  if (const json::value* tree = JsonAccess::tree(value)) return asInt(*tree, key);
  const dom::element e = JsonAccess::element(value);
  switch (e.type()) {
    case dom::element_type::INT64:
      return e.get_int64().value_unsafe();
    case dom::element_type::UINT64: {
      const uint64_t u = e.get_uint64().value_unsafe();
      // Above INT64_MAX the value cannot be an int64, for instance 18446744073709551615.
      if (u > static_cast<uint64_t>(INT64_MAX)) return readFailure(std::string(key), "number too large");
      return static_cast<int64_t>(u);
    }
    case dom::element_type::DOUBLE: {
      // Some senders write whole numbers as 2.0; anything with a fraction is not an integer.
      const double d = e.get_double().value_unsafe();
      if (!std::isfinite(d)) return readFailure(std::string(key), kOutOfRange);
      // 2.0 reads as 2; 2.5 fails the whole-number test; 1e19 is whole but beyond the 9.0e18
      // bound, which stays below INT64_MAX (about 9.22e18), so the cast never overflows.
      if (d == std::trunc(d) && std::fabs(d) < 9.0e18) return static_cast<int64_t>(d);
      return readFailure(std::string(key), "expected a whole number");
    }
    default:
      return wrongKind(key, "a whole number", e.type());
  }
}

// Integers are accepted and converted to double; only a double can be non-finite, so only that
// case is checked.
ReadResult<double> asNumber(const JsonValue& value, std::string_view key) {
  if (const json::value* tree = JsonAccess::tree(value)) return asNumber(*tree, key);
  const dom::element e = JsonAccess::element(value);
  switch (e.type()) {
    case dom::element_type::DOUBLE: {
      const double d = e.get_double().value_unsafe();
      if (!std::isfinite(d)) return readFailure(std::string(key), kOutOfRange);
      return d;
    }
    case dom::element_type::INT64:
      return static_cast<double>(e.get_int64().value_unsafe());
    case dom::element_type::UINT64:
      return static_cast<double>(e.get_uint64().value_unsafe());
    default:
      return wrongKind(key, "a number", e.type());
  }
}

ReadResult<bool> asBool(const JsonValue& value, std::string_view key) {
  if (const json::value* tree = JsonAccess::tree(value)) return asBool(*tree, key);
  const dom::element e = JsonAccess::element(value);
  if (e.type() != dom::element_type::BOOL) return wrongKind(key, "true or false", e.type());
  return e.get_bool().value_unsafe();
}

ReadResult<JsonMap> asObject(const JsonValue& value, std::string_view key) {
  if (const json::value* tree = JsonAccess::tree(value)) {
    KELVORA_TRY(map, asObject(*tree, key));
    return JsonMap(*map);
  }
  const dom::element e = JsonAccess::element(value);
  if (e.type() != dom::element_type::OBJECT) return wrongKind(key, "a map", e.type());
  // The nested map shares the context of the value it came from, so its destructor reports a
  // repeat into the same read.
  return JsonAccess::map(e.get_object().value_unsafe(), JsonAccess::context(value));
}

ReadResult<JsonList> asArray(const JsonValue& value, std::string_view key) {
  if (const json::value* tree = JsonAccess::tree(value)) {
    KELVORA_TRY(list, asArray(*tree, key));
    return JsonList(*list);
  }
  const dom::element e = JsonAccess::element(value);
  if (e.type() != dom::element_type::ARRAY) return wrongKind(key, "a list", e.type());
  return JsonAccess::list(e.get_array().value_unsafe(), JsonAccess::context(value));
}

// Members

namespace {

template <class T, class Convert>
ReadResult<T> required(const JsonMap& map, std::string_view key, Convert convert) {
  // An absent member gives the error "missing" under its key; a present null goes on to the
  // conversion, which refuses it as the wrong kind.
  const std::optional<JsonValue> v = map.find(key);
  if (!v) return readFailure(std::string(key), "missing");
  return convert(*v, key);
}

template <class T, class Convert>
ReadResult<std::optional<T>> optional(const JsonMap& map, std::string_view key, Convert convert) {
  // Absent and null are treated alike; any other kind must convert, or its error is passed on
  // unchanged.
  const std::optional<JsonValue> v = map.find(key);
  if (!v || v->isNull()) return std::optional<T>{};
  auto r = convert(*v, key);
  if (!r) return std::unexpected(std::move(r.error()));
  return std::optional<T>(std::move(*r));
}

}  // namespace

// A tree-backed map goes to the json::object reader so that both paths share one set of rules; the
// map, list and view readers have no such overload and rely on the as* functions to branch.
ReadResult<std::string> readText(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readText(*map.tree(), key);
  return required<std::string>(map, key, [](const JsonValue& v, std::string_view k) { return asText(v, k); });
}
ReadResult<int64_t> readInt(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readInt(*map.tree(), key);
  return required<int64_t>(map, key, [](const JsonValue& v, std::string_view k) { return asInt(v, k); });
}
ReadResult<double> readNumber(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readNumber(*map.tree(), key);
  return required<double>(map, key, [](const JsonValue& v, std::string_view k) { return asNumber(v, k); });
}
ReadResult<bool> readBool(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readBool(*map.tree(), key);
  return required<bool>(map, key, [](const JsonValue& v, std::string_view k) { return asBool(v, k); });
}
ReadResult<JsonMap> readObject(const JsonMap& map, std::string_view key) {
  return required<JsonMap>(map, key, [](const JsonValue& v, std::string_view k) { return asObject(v, k); });
}
ReadResult<JsonList> readArray(const JsonMap& map, std::string_view key) {
  return required<JsonList>(map, key, [](const JsonValue& v, std::string_view k) { return asArray(v, k); });
}
ReadResult<std::string_view> readTextView(const JsonMap& map, std::string_view key) {
  return required<std::string_view>(map, key, [](const JsonValue& v, std::string_view k) { return asTextView(v, k); });
}

ReadResult<std::optional<std::string>> readOptText(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readOptText(*map.tree(), key);
  return optional<std::string>(map, key, [](const JsonValue& v, std::string_view k) { return asText(v, k); });
}
ReadResult<std::optional<int64_t>> readOptInt(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readOptInt(*map.tree(), key);
  return optional<int64_t>(map, key, [](const JsonValue& v, std::string_view k) { return asInt(v, k); });
}
ReadResult<std::optional<double>> readOptNumber(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readOptNumber(*map.tree(), key);
  return optional<double>(map, key, [](const JsonValue& v, std::string_view k) { return asNumber(v, k); });
}
ReadResult<std::optional<bool>> readOptBool(const JsonMap& map, std::string_view key) {
  if (map.tree()) return readOptBool(*map.tree(), key);
  return optional<bool>(map, key, [](const JsonValue& v, std::string_view k) { return asBool(v, k); });
}
ReadResult<std::optional<JsonMap>> readOptObject(const JsonMap& map, std::string_view key) {
  return optional<JsonMap>(map, key, [](const JsonValue& v, std::string_view k) { return asObject(v, k); });
}
ReadResult<std::optional<JsonList>> readOptArray(const JsonMap& map, std::string_view key) {
  return optional<JsonList>(map, key, [](const JsonValue& v, std::string_view k) { return asArray(v, k); });
}
ReadResult<std::optional<std::string_view>> readOptTextView(const JsonMap& map, std::string_view key) {
  return optional<std::string_view>(map, key, [](const JsonValue& v, std::string_view k) { return asTextView(v, k); });
}

// Reading a text

namespace {

// The fast parser refuses what the tree's parser refuses for depth, so such a text goes the tree's
// way and fails with its error.
constexpr std::size_t kMaxDepth = kJsonMaxDepth;

// One parser and one padded input buffer, both reused across reads on a thread; busy marks a slot
// whose document a reader is still using.
struct ParserSlot {
  dom::parser parser{};
  std::unique_ptr<char[]> buffer;
  // Grows to at least double, never shrinks: with capacity 1000 a need of 1500 gives max(1500,
  // 2000) = 2000.
  std::size_t capacity = 0;
  bool busy = false;

  ParserSlot() {
    // Without this memory the first parse allocates it (with the same depth), so a failure here is harmless.
    if (parser.allocate(64 * 1024, kMaxDepth) != simdjson::SUCCESS) return;
  }

  // The text with the zeroed padding the parser reads past its end.
  const char* padded(std::string_view text) {
    // simdjson needs SIMDJSON_PADDING readable bytes after the text, so the text is copied into a
    // buffer that has room for them.
    const std::size_t need = text.size() + simdjson::SIMDJSON_PADDING;
    if (need > capacity) {
      capacity = std::max(need, capacity * 2);
      buffer = std::make_unique<char[]>(capacity);
    }
    std::memcpy(buffer.get(), text.data(), text.size());
    std::memset(buffer.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    return buffer.get();
  }
};

// The fallback path parses with parseJson into an arena whose first 64 KiB block is reused per
// thread. The arena is freed on return, so nothing read from the tree may be kept past the reader
// call. Its map has no context, so no repeated-key checks run.
std::optional<ReadError> readTreeText(std::string_view text, std::string_view where, void* self, MapTextReader read) {
  constexpr std::size_t kFirstBlock = 64 * 1024;
  thread_local const auto scratch = std::make_unique<unsigned char[]>(kFirstBlock);
  json::monotonic_resource arena(scratch.get(), kFirstBlock);
  // As every other JSON of the terminal: exact fractions, numbers beyond a double refused.
  auto parsed = parseJson(text, where, json::storage_ptr(&arena));
  if (!parsed) return std::move(parsed.error());
  const json::value& v = *parsed;
  if (!v.is_object()) return ReadError{std::string(where), "expected a map, found " + jsonKindName(v)};
  const JsonMap map(v.get_object());
  auto error = read(self, map, text);
  // Reader errors are placed under `where`, as on the fast path.
  if (error) return error->within(std::string(where));
  return std::nullopt;
}

}  // namespace

std::optional<ReadError> readMapText(std::string_view text, std::string_view where, void* self, MapTextReader read) {
  // One slot per thread, so concurrent reads on different threads never share a parser.
  thread_local ParserSlot shared;
  // A record read while another is being read (from within its reader) gets a parser of its own.
  std::unique_ptr<ParserSlot> own;
  ParserSlot* slot = &shared;
  // Reparsing into a busy slot would overwrite the document that an outer reader is still walking.
  if (shared.busy) {
    own = std::make_unique<ParserSlot>();
    slot = own.get();
  }
  slot->busy = true;
  // Clears busy on every return path, including the fallback return, so the shared slot is reused
  // by the next read.
  struct Release {
    ParserSlot* slot;
    ~Release() { slot->busy = false; }
  } release{slot};

  dom::element root;
  // The false argument tells the parser not to copy the text again, since padded already supplied
  // the trailing padding.
  const auto parsed = slot->parser.parse(slot->padded(text), text.size(), false).get(root);
  if (parsed == simdjson::SUCCESS) {
    if (root.type() != dom::element_type::OBJECT) {
      // A root that parsed but is not a map is refused here, with no fallback to the tree.
      return ReadError{std::string(where), std::string("expected a map, found ") + kindNameOf(root.type())};
    }
    JsonReadContext context;
    std::optional<ReadError> error;
    {
      const JsonMap map = JsonAccess::map(root.get_object().value_unsafe(), &context);
      error = read(self, map, text);
    }
    // With no repeated key, the fast read stands, whether it succeeded or failed.
    if (!context.repeatedKey) {
      if (error) return error->within(std::string(where));
      return std::nullopt;
    }
  }
  // Reached when the fast parse failed, so the tree parser gives its own verdict, or when a key
  // was repeated; either way the reader runs a second time for the same text, so anything it did
  // to `self` on the first pass stays.
  return readTreeText(text, where, self, read);
}

}  // namespace kelvora
