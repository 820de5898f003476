#pragma once

#include <cstdint>
#include <string>

namespace kelvora {

// Money is held in doubles and computed without intermediate rounding, but it is compared, rounded
// and shown at cent precision, so binary noise (104.00000000000001, a balance of 1e-12) never
// changes what the cashier sees or owes.

// The amount in whole cents: nearest cent, halves away from zero; a value within a thousandth of a
// cent below a half still counts as the half.
int64_t toCents(double amount);

// True when the amount is above zero at cent precision (something is still due).
bool isDue(double amount);

// The amount rounded up to a whole unit, judged at cent precision: 104.25 gives 105, 104 and
// 104.0000000001 give 104.
double ceilToWholeAmount(double amount);

// Two decimals, no currency sign, no thousands separator ("12.50", "-3.00"); "Free" for a zero
// amount when `showFree` is set.
std::string numToAmount(double value, bool showFree = false);

// A percentage as shown next to a discount or a service tax: "@", one decimal with a trailing ".0"
// removed, "%" ("@5%", "@2.5%").
std::string percentageText(double percent);

}  // namespace kelvora
