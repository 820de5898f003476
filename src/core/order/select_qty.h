#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kelvora {

// The quantity dialog as the order logic sees it: the whole number entered, or none when it was
// closed with "Back". Any number of digits may be typed, so 0 and numbers above 1000 can come back.
using QtySelector = std::function<std::optional<int64_t>()>;

// The number the dialog returns for the text of its field: digits only and not empty; a number too
// large for a quantity is refused like an empty field rather than wrapping around.
std::optional<int64_t> readQtyText(std::string_view text);

}  // namespace kelvora
