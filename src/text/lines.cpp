/*
 * Decides what counts as a line break and as strippable white space, and cuts text into lines.
 * split_lines, line_count and numbered_lines all break at the same characters and treat "\r\n" as
 * one break, so a line number means the same line everywhere in the program.
 */
#include "text/lines.h"

#include <algorithm>

#include <unicode/uchar.h>

namespace tarvelin {

bool is_line_break(char32_t c) {
    // Also breaks at vertical tab, form feed, U+001C–U+001E, NEL and the Unicode line and
    // paragraph separators, not just at \n and \r.
    return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_strip_space(char32_t c) {
    // Includes every line break, ordinary and no-break spaces, and the U+2000–U+200A spaces.
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string_view strip_view(std::u32string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && is_strip_space(text[b])) ++b;
    while (e > b && is_strip_space(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::u32string strip(std::u32string_view text) { return std::u32string(strip_view(text)); }

bool is_blank(std::u32string_view text) { return strip_view(text).empty(); }

bool shows_nothing(std::u32string_view text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) {
        // Format characters (Unicode category Cf) count as invisible here too, though strip keeps
        // them.
        return is_strip_space(c) || u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR;
    });
}

std::vector<std::u32string_view> split_lines(std::u32string_view text) {
    std::vector<std::u32string_view> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!is_line_break(c)) continue;
        lines.push_back(text.substr(begin, i - begin));
        // Skips the \n of a "\r\n" pair, so "a\r\nb" gives ["a", "b"]; a lone \r is a break on its
        // own, and "a\n\nb" gives ["a", "", "b"].
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        begin = i + 1;
    }
    // A text ending in a break adds no empty last line, and the empty text has no lines.
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

std::size_t line_count(std::u32string_view text) {
    std::size_t count = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!is_line_break(c)) continue;
        ++count;
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        begin = i + 1;
    }
    // Counts the same way as split_lines, so it always agrees with the number of lines split_lines
    // returns.
    return begin < text.size() ? count + 1 : count;
}

std::vector<NumberedLine> numbered_lines(std::u32string_view text) {
    std::vector<NumberedLine> out;
    int number = 0;
    // Numbers the lines from 1 and copies each one.
    for (std::u32string_view line : split_lines(text)) out.emplace_back(++number, std::u32string(line));
    return out;
}

}  // namespace tarvelin
