/*
 * Walks a JSON list one element at a time. It checks the opening bracket, then parses each element
 * as a prefix of the remaining text into a per-element arena. It passes the element and its
 * trimmed text to the visitor, then requires a comma or the closing bracket. It returns the
 * element count, and any layout, parse or visitor error stops the walk.
 */
#include "core/models/record_list_text.h"

#include <memory>

namespace kelvora {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  return pos;
}

}  // namespace

ReadResult<std::size_t> forEachListElement(
    std::string_view text, std::string_view key,
    const std::function<std::optional<ReadError>(const json::value& element, std::string_view elementText,
                                                 std::size_t index)>& visit) {
  std::size_t pos = skipSpace(text, 0);
  if (pos >= text.size() || text[pos] != '[') return readFailure(std::string(key), "expected a list");
  pos = skipSpace(text, pos + 1);
  // An empty list such as " [ ] " returns 0 without parsing anything, but text after the bracket
  // is still rejected.
  if (pos < text.size() && text[pos] == ']') {
    if (skipSpace(text, pos + 1) != text.size()) return readFailure(std::string(key), "text after the list");
    return std::size_t{0};
  }

  // One arena for every element: its first block is reused, later blocks are freed per element.
  constexpr std::size_t kFirstBlock = 64 * 1024;
  const auto buffer = std::make_unique<unsigned char[]>(kFirstBlock);
  std::size_t index = 0;
  for (;;) {
    const auto at = [&] { return std::string(key) + "[" + std::to_string(index) + "]"; };
    // The arena is rebuilt over the same 64 KiB buffer on each pass, so the previous element's
    // tree is released before the next one is parsed.
    json::monotonic_resource arena(buffer.get(), kFirstBlock);
    std::size_t used = 0;
    // `used` receives how many characters the element consumed; any trailing whitespace it covers
    // is trimmed off just below.
    KELVORA_TRY(element, parseJsonPrefix(text.substr(pos), at(), used, json::storage_ptr(&arena)));
    std::string_view elementText = text.substr(pos, used);
    while (!elementText.empty() && isSpace(elementText.back())) elementText.remove_suffix(1);
    if (auto error = visit(element, elementText, index)) return std::unexpected(std::move(*error));
    pos = skipSpace(text, pos + used);
    if (pos >= text.size()) return readFailure(std::string(key), "the list is not closed");
    if (text[pos] != ']' && text[pos] != ',') return readFailure(at(), "expected \",\" or \"]\" after the element");
    // The index is advanced before the break, so the count includes the last element: "[a,b]"
    // returns 2.
    ++index;
    if (text[pos] == ']') break;
    pos = skipSpace(text, pos + 1);
  }
  // Here pos sits on the closing bracket, so only whitespace may follow it.
  if (skipSpace(text, pos + 1) != text.size()) return readFailure(std::string(key), "text after the list");
  return index;
}

}  // namespace kelvora
