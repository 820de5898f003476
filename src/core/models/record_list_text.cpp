#include "core/models/record_list_text.h"

#include <algorithm>
#include <array>

namespace kelvora {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  return pos;
}

}  // namespace

ReadResult<std::size_t> forEachListElement(
    std::string_view text, std::string_view key, bool keepElements,
    const std::function<std::optional<ReadError>(json::value& element, std::size_t index)>& visit) {
  std::size_t pos = skipSpace(text, 0);
  if (pos >= text.size() || text[pos] != '[') return readFailure(std::string(key), "expected a list");
  pos = skipSpace(text, pos + 1);
  if (pos < text.size() && text[pos] == ']') {
    if (skipSpace(text, pos + 1) != text.size()) return readFailure(std::string(key), "text after the list");
    return std::size_t{0};
  }

  // One arena for every element: its first block lives here, later blocks are freed per element.
  alignas(std::max_align_t) static thread_local std::array<unsigned char, 64 * 1024> firstBlock;
  alignas(std::max_align_t) static thread_local std::array<unsigned char, 8 * 1024> parserStack;
  json::parser parser(json::storage_ptr(), json::parse_options(), parserStack.data(), parserStack.size());
  std::size_t index = 0;
  std::size_t keptBlock = 1024;
  for (;;) {
    const auto at = [&] { return std::string(key) + "[" + std::to_string(index) + "]"; };
    json::monotonic_resource arena(firstBlock.data(), firstBlock.size());
    // A kept element gets an arena of its own, sized from the previous one, freed with the element.
    parser.reset(keepElements ? json::make_shared_resource<json::monotonic_resource>(keptBlock)
                              : json::storage_ptr(&arena));
    boost::system::error_code ec;
    const std::size_t used = parser.write_some(text.data() + pos, text.size() - pos, ec);
    if (ec) return readFailure(at(), "not valid JSON (" + ec.message() + ")");
    json::value element = parser.release();
    parser.reset();  // drop the parser's hold on this element's arena before it ends
    if (auto error = visit(element, index)) return std::unexpected(std::move(*error));
    keptBlock = std::max<std::size_t>(1024, used * 2);
    pos = skipSpace(text, pos + used);
    if (pos >= text.size()) return readFailure(std::string(key), "the list is not closed");
    if (text[pos] != ']' && text[pos] != ',') return readFailure(at(), "expected \",\" or \"]\" after the element");
    ++index;
    if (text[pos] == ']') break;
    pos = skipSpace(text, pos + 1);
  }
  if (skipSpace(text, pos + 1) != text.size()) return readFailure(std::string(key), "text after the list");
  return index;
}

}  // namespace kelvora
