/*
 * Writes a TextPosition as its "{line}.{column}" or "{line}.end" key, and reads such a key back.
 * Anything but digits around the first dot is rejected.
 */
#include "text/text_position.h"

#include "text/numbers.h"

namespace tarvelin {

std::u32string TextPosition::key() const {
    return number_text(line) + U"." + (column ? number_text(static_cast<long long>(*column)) : U"end");
}

namespace {

// At most max_digits decimal digits, nothing else.
std::optional<long long> parse_digits(std::u32string_view digits, std::size_t max_digits) {
    // Empty digits fail, so "3." and ".5" are rejected; 18 digits always stay below 2^63, so value
    // cannot overflow.
    if (digits.empty() || digits.size() > max_digits) return std::nullopt;
    long long value = 0;
    for (const char32_t c : digits) {
        if (c < U'0' || c > U'9') return std::nullopt;
        value = value * 10 + static_cast<long long>(c - U'0');
    }
    return value;
}

}  // namespace

std::optional<TextPosition> TextPosition::parse(std::u32string_view key) {
    const std::size_t dot = key.find(U'.');
    if (dot == std::u32string_view::npos) return std::nullopt;
    // At most nine digits, so the line fits in an int.
    const std::optional<long long> line = parse_digits(key.substr(0, dot), 9);
    if (!line) return std::nullopt;
    const std::u32string_view column = key.substr(dot + 1);
    // Only the exact "end" names the line's end; "End" fails as non-digits.
    if (column == U"end") return line_end(static_cast<int>(*line));
    const std::optional<long long> number = parse_digits(column, 18);
    if (!number) return std::nullopt;
    return at(static_cast<int>(*line), static_cast<std::size_t>(*number));
}

}  // namespace tarvelin
