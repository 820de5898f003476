/*
 * Reads and writes JSON with Boost.JSON. Writing goes through appendJsonText, which escapes
 * strings and writes each double in shortest round-trip form, and writeJsonText refuses a value
 * holding NaN or infinity, naming its path. Reading runs Boost's basic_parser with
 * ExactNumberHandler so fractions read back exactly, and turns any failure into a reason with a
 * byte offset. The read and readOpt functions then check a member's kind and give a typed result,
 * finding members through findMember, which keeps a per-thread cache of the last map and index.
 */
#include "core/json.h"

#include "core/json_kind.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>

#include <charconv>
#include <cmath>

namespace kelvora {

// Writes `text` as a quoted JSON string; bytes at or above 0x20 other than quote and backslash,
// UTF-8 sequences included, are copied as they are.
void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  // Runs of characters written as they are go in one append; most texts are one such run.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xF]);
    }
  }
  // Copies the plain run after the last escape, or the whole text when nothing needed escaping.
  out.append(text.data() + plain, text.size() - plain);
  out.push_back('"');
}

void appendJsonNumber(std::string& out, double number) {
  if (!std::isfinite(number)) {  // JSON has no NaN or infinity
    out += "null";
    return;
  }
  char buf[64];
  // to_chars without a format gives the shortest text that reads back as the same double.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
  std::string_view written(buf, static_cast<std::size_t>(end - buf));
  out += written;
  // A whole number such as 2 is written "2.0" so that it reads back as a double rather than an
  // integer; "1e+21" already has an exponent.
  if (written.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void appendJsonText(std::string& out, const json::value& value) {
  switch (value.kind()) {
    case json::kind::null:
      out += "null";
      break;
    case json::kind::bool_:
      out += value.get_bool() ? "true" : "false";
      break;
    case json::kind::int64: {
      // 24 bytes hold any 64-bit value with its sign.
      char buf[24];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value.get_int64());
      out.append(buf, end);
      break;
    }
    case json::kind::uint64: {
      char buf[24];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value.get_uint64());
      out.append(buf, end);
      break;
    }
    case json::kind::double_:
      appendJsonNumber(out, value.get_double());
      break;
    case json::kind::string: {
      const auto& s = value.get_string();
      appendJsonString(out, std::string_view(s.data(), s.size()));
      break;
    }
    case json::kind::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& element : value.get_array()) {
        if (!first) out.push_back(',');
        first = false;
        appendJsonText(out, element);
      }
      out.push_back(']');
      break;
    }
    case json::kind::object: {
      out.push_back('{');
      bool first = true;
      // Members are written in the object's own order, keys escaped like strings.
      for (const auto& member : value.get_object()) {
        if (!first) out.push_back(',');
        first = false;
        appendJsonString(out, std::string_view(member.key().data(), member.key().size()));
        out.push_back(':');
        appendJsonText(out, member.value());
      }
      out.push_back('}');
      break;
    }
  }
}

std::string toJsonText(const json::value& value) {
  std::string out;
  appendJsonText(out, value);
  return out;
}

namespace {

constexpr const char* kOutOfRange = "number out of range";

// Puts the caller's key before a path from nonFiniteNumberPath: key "prices" with path "[3]" gives
// "prices[3]", with path "a" it gives "prices.a".
std::string joinKey(std::string_view key, const std::string& path) {
  if (key.empty()) return path;
  if (path.empty()) return std::string(key);
  return std::string(key) + (path.front() == '[' ? "" : ".") + path;
}

// "a" before "b[1]" gives "a.b[1]"; "[2]" before "b" gives "[2].b"; before "[1]" nothing is put between.
void prependKey(std::string& path, const std::string& segment) {
  if (!path.empty() && path.front() != '[') path.insert(0, ".");
  path.insert(0, segment);
}

// Depth-first search for the first NaN or infinity; the path is built on the way back out,
// innermost segment first. For a map whose member "a" is a list with a NaN at index 1, the list
// adds "[1]" and the map then "a", giving "a[1]".
bool findNonFinite(const json::value& value, std::string& path) {
  switch (value.kind()) {
    case json::kind::double_:
      return !std::isfinite(value.get_double());
    case json::kind::array: {
      const json::array& list = value.get_array();
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (findNonFinite(list[i], path)) {
          prependKey(path, "[" + std::to_string(i) + "]");
          return true;
        }
      }
      return false;
    }
    case json::kind::object:
      for (const auto& member : value.get_object()) {
        if (findNonFinite(member.value(), path)) {
          prependKey(path, std::string(member.key()));
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

// A top-level value that is itself not finite gives an empty path, which joinKey then replaces
// with the key alone.
std::optional<std::string> nonFiniteNumberPath(const json::value& value) {
  std::string path;
  if (!findNonFinite(value, path)) return std::nullopt;
  return path;
}

// Fails with "number out of range" at the joined path, or gives nothing when every double is
// finite.
std::optional<ReadError> outOfRangeNumber(const json::value& value, std::string_view key) {
  auto path = nonFiniteNumberPath(value);
  if (!path) return std::nullopt;
  return ReadError{joinKey(key, *path), kOutOfRange};
}

// Checked first because appendJsonNumber would otherwise write such a number as null without a
// word.
ReadResult<std::string> writeJsonText(const json::value& value, std::string_view key) {
  if (auto error = outOfRangeNumber(value, key)) return std::unexpected(std::move(*error));
  return toJsonText(value);
}

const json::parse_options& jsonParseOptions() {
  // Built once, on first use; every parse here and the error rerun share these options.
  static const json::parse_options options = [] {
    json::parse_options o;
    o.max_depth = kJsonMaxDepth;
    return o;
  }();
  return options;
}

namespace {

// Offset of the first byte of `text` that is not part of well-formed UTF-8, if any.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = at(i);
    std::size_t n = 1;
    // The allowed range of the second byte; later continuation bytes always take 0x80 to 0xBF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return i;
    }
    // Also catches a sequence cut off by the end of the text.
    if (i + n > text.size() || at(i + 1) < lo || at(i + 1) > hi) return i;
    for (std::size_t k = 2; k < n; ++k) {
      if (at(i + k) < 0x80 || at(i + k) > 0xBF) return i;
    }
    i += n;
  }
  return std::nullopt;
}

// Whether a backslash-u escape of `text` names half of a surrogate pair without its other half.
bool hasLoneSurrogateEscape(std::string_view text) {
  const auto unit = [&](std::size_t at) -> std::optional<unsigned> {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (std::size_t k = at + 2; k < at + 6; ++k) {
      const char c = text[k];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    const auto first = unit(i);
    if (!first) {
      ++i;  // an escaped character: skip it, so that an escaped backslash is not read as an escape
      continue;
    }
    // A low half with no high half before it.
    if (*first >= 0xDC00 && *first <= 0xDFFF) return true;
    if (*first >= 0xD800 && *first <= 0xDBFF) {
      const auto second = unit(i + 6);
      if (!second || *second < 0xDC00 || *second > 0xDFFF) return true;
      // A well-formed pair is skipped whole: 6 here, then 5 more and the loop's own step.
      i += 6;
    }
    i += 5;
  }
  return false;
}

}  // namespace

// Turns a parse error into a plain reason; the checks run in this order, so on a syntax error
// invalid UTF-8 is reported before a lone surrogate. The two early returns carry no " at byte"
// suffix: the text ended early, or the bad byte is already named.
std::string jsonErrorReason(const boost::system::error_code& ec, std::string_view text) {
  std::string reason;
  if (ec == json::error::too_deep) {
    reason = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
  } else if (ec == json::error::illegal_leading_surrogate || ec == json::error::illegal_trailing_surrogate ||
             ec == json::error::expected_utf16_escape) {
    reason = "a lone surrogate in a \\u escape";
  } else if (ec == json::error::exponent_overflow) {
    reason = kOutOfRange;
  } else if (ec == json::error::incomplete) {
    return "the text ends early";
  } else if (auto bad = ec == json::error::syntax ? firstInvalidUtf8(text) : std::nullopt) {
    return "not valid UTF-8 at byte " + std::to_string(*bad);
  } else if (ec == json::error::syntax && hasLoneSurrogateEscape(text)) {
    reason = "a lone surrogate in a \\u escape";
  } else {
    reason = ec.message();
  }
  // Where the parser stopped, found again on this failure path only.
  json::stream_parser parser({}, jsonParseOptions());
  boost::system::error_code again;
  // With the same options the stream parser stops where the failing parse did; `used` is the bytes
  // it took before the error.
  const std::size_t used = parser.write_some(text.data(), text.size(), again);
  if (again) reason += " at byte " + std::to_string(used);
  return reason;
}

namespace {

// Builds the value as Boost.JSON's own parser does, except for fractions: its reading of those may be
// one step off the nearest double, so a number written in shortest form would not read back the same.
// Those are read again from their text, exactly.
class ExactNumberHandler {
 public:
  // The limits basic_parser asks its handler for, set to the largest Boost.JSON's containers
  // allow.
  static constexpr std::size_t max_object_size = json::object::max_size();
  static constexpr std::size_t max_array_size = json::array::max_size();
  static constexpr std::size_t max_key_size = json::string::max_size();
  static constexpr std::size_t max_string_size = json::string::max_size();

  // The value stack starts on the temporary buffer with default storage; each document then resets
  // it to `storage`, so the built value's memory comes from there.
  ExactNumberHandler(unsigned char* temp, std::size_t size, json::storage_ptr storage)
      : st(json::storage_ptr(), temp, size), storage_(std::move(storage)) {}

  bool on_document_begin(boost::system::error_code&) {
    st.reset(storage_);
    number_.clear();
    return true;
  }
  bool on_document_end(boost::system::error_code&) { return true; }
  bool on_object_begin(boost::system::error_code&) { return true; }
  bool on_object_end(std::size_t n, boost::system::error_code&) {
    st.push_object(n);
    return true;
  }
  bool on_array_begin(boost::system::error_code&) { return true; }
  bool on_array_end(std::size_t n, boost::system::error_code&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(json::string_view s, std::size_t, boost::system::error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, boost::system::error_code&) {
    st.push_key(s);
    return true;
  }
  bool on_string_part(json::string_view s, std::size_t, boost::system::error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(json::string_view s, std::size_t, boost::system::error_code&) {
    st.push_string(s);
    return true;
  }
  // A number may arrive in several parts; they are gathered here until the final call.
  bool on_number_part(json::string_view s, boost::system::error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  // Integers keep the parser's own value, so the gathered text is only dropped.
  bool on_int64(std::int64_t i, json::string_view, boost::system::error_code&) {
    number_.clear();
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view, boost::system::error_code&) {
    number_.clear();
    st.push_uint64(u);
    return true;
  }
  bool on_double(double d, json::string_view s, boost::system::error_code&) {
    number_.append(s.data(), s.size());
    double exact = 0;
    // from_chars reads the full text, such as "0.1", to its nearest double.
    const auto [end, ec] = std::from_chars(number_.data(), number_.data() + number_.size(), exact);
    // Out of a double's range the parser's own value (an infinity) stays, for the range check to refuse.
    st.push_double(ec == std::errc() && end == number_.data() + number_.size() ? exact : d);
    number_.clear();
    return true;
  }
  bool on_bool(bool b, boost::system::error_code&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(boost::system::error_code&) {
    st.push_null();
    return true;
  }
  bool on_comment_part(json::string_view, boost::system::error_code&) { return true; }
  bool on_comment(json::string_view, boost::system::error_code&) { return true; }

  // Public so that parseExact can release the finished value from it.
  json::value_stack st;

 private:
  json::storage_ptr storage_;
  // Text of the number being read, empty between numbers.
  std::string number_;
};

// The value at the start of `text`, which must be all of it when `whole`; `used` is how much it took.
ReadResult<json::value> parseExact(std::string_view text, std::string_view key, json::storage_ptr storage, bool whole,
                                   std::size_t& used) {
  // Starting working space for the value stack, on this call's own stack.
  unsigned char temp[512];
  json::basic_parser<ExactNumberHandler> parser(jsonParseOptions(), temp, sizeof temp, std::move(storage));
  boost::system::error_code ec;
  // `false` says no more input follows, so an unfinished value is an error; `used` is how many
  // bytes the parser took.
  used = parser.write_some(false, text.data(), text.size(), ec);
  // Text left over after a complete value is an error only for a whole-text parse.
  if (!ec && whole && used < text.size()) ec = json::error::extra_data;
  if (ec) return readFailure(std::string(key), "not valid JSON (" + jsonErrorReason(ec, text) + ")");
  json::value value = parser.handler().st.release();
  // A double beyond range that reached the stack is refused here, with its path.
  if (auto error = outOfRangeNumber(value, key)) return std::unexpected(std::move(*error));
  return value;
}

}  // namespace

// The whole text must be one value; the consumed count is not passed on.
ReadResult<json::value> parseJson(std::string_view text, std::string_view key, json::storage_ptr storage) {
  std::size_t used = 0;
  return parseExact(text, key, std::move(storage), true, used);
}

// For text that goes on after the value; `used` tells the caller where the value ended.
ReadResult<json::value> parseJsonPrefix(std::string_view text, std::string_view key, std::size_t& used,
                                        json::storage_ptr storage) {
  return parseExact(text, key, std::move(storage), false, used);
}

const char* jsonKindWord(json::kind kind) {
  switch (kind) {
    case json::kind::null:
      return "null";
    case json::kind::bool_:
      return "a true/false value";
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
      return "a number";
    case json::kind::string:
      return "a text";
    case json::kind::array:
      return "a list";
    case json::kind::object:
      return "a map";
  }
  // Reached only for a kind outside the named ones.
  return "an unknown value";
}

std::string jsonKindName(const json::value& value) {
  return jsonKindWord(value.kind());
}

namespace {

// Builds messages such as "expected a text, found a number".
std::unexpected<ReadError> wrongKind(std::string_view key, const char* expected, const json::value& found) {
  return readFailure(std::string(key), std::string("expected ") + expected + ", found " + jsonKindName(found));
}

// Records read their members in the order their writer wrote them, so the member after the one found
// last in the same map is tried first; anything else takes the map's own lookup. A map's keys are
// unique, so a match there is the member the lookup would find.
thread_local const json::object* lastMap = nullptr;
thread_local std::size_t lastIndex = 0;

}  // namespace

const json::value* findMember(const json::object& map, std::string_view key) {
  // The fast path checks only the member right after the last one found in this same map: after
  // "id" at index 0, a read of "name" at index 1 looks at just that slot.
  if (&map == lastMap && lastIndex + 1 < map.size()) {
    const json::key_value_pair& next = map.begin()[lastIndex + 1];
    if (next.key() == key) {
      ++lastIndex;
      return &next.value();
    }
  }
  // Any other case takes the map's lookup, and the cache then points at what it found; a missing
  // key leaves the cache as it was.
  auto found = map.find(key);
  if (found == map.end()) return nullptr;
  lastMap = &map;
  lastIndex = static_cast<std::size_t>(found - map.begin());
  return &found->value();
}

namespace {

const json::value* member(const json::object& map, std::string_view key) {
  return findMember(map, key);
}

// A missing member fails as "missing"; a null one goes to `convert`, which reports the wrong kind.
template <class T, class Convert>
ReadResult<T> required(const json::object& map, std::string_view key, Convert convert) {
  const json::value* v = member(map, key);
  if (v == nullptr) return readFailure(std::string(key), "missing");
  return convert(*v, key);
}

template <class T, class Convert>
ReadResult<std::optional<T>> optional(const json::object& map, std::string_view key, Convert convert) {
  const json::value* v = member(map, key);
  // Missing and null both give an empty optional; any other kind must convert.
  if (v == nullptr || v->is_null()) return std::optional<T>{};
  auto r = convert(*v, key);
  if (!r) return std::unexpected(r.error());
  return std::optional<T>(std::move(*r));
}

}  // namespace

ReadResult<std::string> asText(const json::value& value, std::string_view key) {
  if (!value.is_string()) return wrongKind(key, "a text", value);
  return std::string(value.get_string());
}

ReadResult<int64_t> asInt(const json::value& value, std::string_view key) {
  if (value.is_int64()) return value.get_int64();
  if (value.is_uint64()) {
    // A value above INT64_MAX fails rather than wrapping.
    if (value.get_uint64() > static_cast<uint64_t>(INT64_MAX)) return readFailure(std::string(key), "number too large");
    return static_cast<int64_t>(value.get_uint64());
  }
  if (value.is_double()) {
    // Some senders write whole numbers as 2.0; anything with a fraction is not an integer.
    double d = value.get_double();
    if (!std::isfinite(d)) return readFailure(std::string(key), kOutOfRange);
    // 9.0e18 stays below INT64_MAX (about 9.22e18), so the cast cannot overflow; 2.0 gives 2 and
    // 2.5 fails.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e18) return static_cast<int64_t>(d);
    return readFailure(std::string(key), "expected a whole number");
  }
  return wrongKind(key, "a whole number", value);
}

ReadResult<double> asNumber(const json::value& value, std::string_view key) {
  if (value.is_double()) {
    if (!std::isfinite(value.get_double())) return readFailure(std::string(key), kOutOfRange);
    return value.get_double();
  }
  // Integers are widened to double; above 2^53 the result may be rounded.
  if (value.is_int64()) return static_cast<double>(value.get_int64());
  if (value.is_uint64()) return static_cast<double>(value.get_uint64());
  return wrongKind(key, "a number", value);
}

ReadResult<bool> asBool(const json::value& value, std::string_view key) {
  if (!value.is_bool()) return wrongKind(key, "true or false", value);
  return value.get_bool();
}

ReadResult<const json::object*> asObject(const json::value& value, std::string_view key) {
  if (!value.is_object()) return wrongKind(key, "a map", value);
  return &value.get_object();
}

ReadResult<const json::array*> asArray(const json::value& value, std::string_view key) {
  if (!value.is_array()) return wrongKind(key, "a list", value);
  return &value.get_array();
}

// The read functions require the member; the readOpt ones below also accept it missing or null.
ReadResult<std::string> readText(const json::object& map, std::string_view key) {
  return required<std::string>(map, key, asText);
}
ReadResult<int64_t> readInt(const json::object& map, std::string_view key) {
  return required<int64_t>(map, key, asInt);
}
ReadResult<double> readNumber(const json::object& map, std::string_view key) {
  return required<double>(map, key, asNumber);
}
ReadResult<bool> readBool(const json::object& map, std::string_view key) {
  return required<bool>(map, key, asBool);
}
ReadResult<const json::object*> readObject(const json::object& map, std::string_view key) {
  return required<const json::object*>(map, key, asObject);
}
ReadResult<const json::array*> readArray(const json::object& map, std::string_view key) {
  return required<const json::array*>(map, key, asArray);
}

ReadResult<std::optional<std::string>> readOptText(const json::object& map, std::string_view key) {
  return optional<std::string>(map, key, asText);
}
ReadResult<std::optional<int64_t>> readOptInt(const json::object& map, std::string_view key) {
  return optional<int64_t>(map, key, asInt);
}
ReadResult<std::optional<double>> readOptNumber(const json::object& map, std::string_view key) {
  return optional<double>(map, key, asNumber);
}
ReadResult<std::optional<bool>> readOptBool(const json::object& map, std::string_view key) {
  return optional<bool>(map, key, asBool);
}
// For maps and lists a missing or null member gives a null pointer rather than an empty optional.
ReadResult<const json::object*> readOptObject(const json::object& map, std::string_view key) {
  const json::value* v = member(map, key);
  if (v == nullptr || v->is_null()) return static_cast<const json::object*>(nullptr);
  return asObject(*v, key);
}
ReadResult<const json::array*> readOptArray(const json::object& map, std::string_view key) {
  const json::value* v = member(map, key);
  if (v == nullptr || v->is_null()) return static_cast<const json::array*>(nullptr);
  return asArray(*v, key);
}

}  // namespace kelvora
