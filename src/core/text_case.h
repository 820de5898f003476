#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// Upper case of a UTF-8 text, letter by letter: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// ("Café" -> "CAFÉ", "ß" -> "SS"); other characters and bytes that are not UTF-8 stay as they are.
std::string toUpperUtf8(std::string_view text);
// Lower case of a UTF-8 text, over the same letters as toUpperUtf8.
std::string toLowerUtf8(std::string_view text);
// Each word (split at spaces) with its first letter upper-cased and the rest lower-cased:
// "aLICE martin" -> "Alice Martin". Runs of spaces are kept.
std::string capitalizeWords(std::string_view text);

}  // namespace kelvora
