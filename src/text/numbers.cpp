#include "text/numbers.h"

#include <charconv>
#include <cmath>

#include "text/utf8.h"

namespace tarvelin {

std::u32string number_text(long long value) { return to_u32(std::to_string(value)); }

std::u32string format_one_decimal(double value, bool explicit_sign) {
    // to_chars rounds the exact binary value to nearest, ties to even.
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    std::string s(buf, ptr);
    if (explicit_sign && !s.empty() && s[0] != '-') s.insert(s.begin(), '+');
    return to_u32(s);
}

long long round_half_even(double value) { return static_cast<long long>(std::nearbyint(value)); }

}  // namespace tarvelin
