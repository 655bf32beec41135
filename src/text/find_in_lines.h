// Finding a fragment of a remark in the text's lines: the spelling checks
// place their words and matches with it, and the remarks place a spelling
// remark that came without a place.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "text/case_mapping.h"
#include "text/text_position.h"

namespace tarvelin {

// The leftmost occurrence of needle, comparing by simple case folding, on
// the first line that has one for which accept(line, start, end) holds. An
// empty needle occurs at every column; a needle with a line break nowhere.
template <typename Accept>
[[nodiscard]] std::optional<TextSpan> find_in_lines(const std::vector<std::u32string_view>& lines,
                                                    std::u32string_view needle, Accept accept) {
    int number = 0;
    for (std::u32string_view line : lines) {
        ++number;
        for (std::size_t from = 0; from <= line.size();) {
            const std::size_t at = needle.empty() ? from : find_case_insensitive(line, needle, from);
            if (at == std::u32string_view::npos) break;
            if (accept(line, at, at + needle.size()))
                return TextSpan{number, TextPosition::at(number, at), TextPosition::at(number, at + needle.size())};
            from = at + 1;
        }
    }
    return std::nullopt;
}

// The same for any occurrence.
[[nodiscard]] inline std::optional<TextSpan> find_in_lines(const std::vector<std::u32string_view>& lines,
                                                           std::u32string_view needle) {
    return find_in_lines(lines, needle, [](std::u32string_view, std::size_t, std::size_t) { return true; });
}

}  // namespace tarvelin
