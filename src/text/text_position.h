// A place in the text: a line (from 1) and a column in code points (from 0),
// or the end of the line. Inside the program it is this value; only the
// JSON output, the decision log and the command line's text write it as its
// key, "{line}.{column}" or "{line}.end".
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelin {

struct TextPosition {
    int line = 1;
    std::optional<std::size_t> column;  // absent: the end of the line

    [[nodiscard]] static TextPosition at(int line, std::size_t column) { return {line, column}; }
    [[nodiscard]] static TextPosition line_end(int line) { return {line, std::nullopt}; }
    [[nodiscard]] bool is_line_end() const { return !column.has_value(); }

    [[nodiscard]] std::u32string key() const;
    // The position a key names; nullopt unless it is decimal digits, a dot,
    // then decimal digits or "end".
    [[nodiscard]] static std::optional<TextPosition> parse(std::u32string_view key);

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    // In reading order: by line, then by column, a line's end after all its columns.
    friend std::strong_ordering operator<=>(const TextPosition& a, const TextPosition& b) {
        if (a.line != b.line) return a.line <=> b.line;
        if (a.column.has_value() != b.column.has_value())
            return a.column.has_value() ? std::strong_ordering::less : std::strong_ordering::greater;
        return a.column ? *a.column <=> *b.column : std::strong_ordering::equal;
    }
};

// Where a fragment stands: its line and its first and past-the-end places.
struct TextSpan {
    int line_number = 1;
    TextPosition start;
    TextPosition end;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

}  // namespace tarvelin
