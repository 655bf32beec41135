// Numbers as the program writes them in its texts and its JSON.
#pragma once

#include <string>

namespace tarvelin {

[[nodiscard]] std::u32string number_text(long long value);
// One decimal, rounded to nearest from the exact double, ties to even.
// With explicit_sign, a "+" precedes non-negative values.
[[nodiscard]] std::u32string format_one_decimal(double value, bool explicit_sign = false);
// Round to a whole number, exact halves to the even neighbour.
[[nodiscard]] long long round_half_even(double value);

}  // namespace tarvelin
