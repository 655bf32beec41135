// Lines and breaks as the whole program cuts them: the analysis, the report,
// the stores and the editor's marks must agree on what line N is.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvelin {

[[nodiscard]] bool is_line_break(char32_t c);
// The white space strip() removes from both ends of a line.
[[nodiscard]] bool is_strip_space(char32_t c);

[[nodiscard]] std::u32string strip(std::u32string_view text);
[[nodiscard]] std::u32string_view strip_view(std::u32string_view text);
[[nodiscard]] bool is_blank(std::u32string_view text);
// Nothing a reader would see: spaces, line breaks and invisible format
// characters only (byte-order marks, zero-width spaces and joiners, soft
// hyphens, direction marks).
[[nodiscard]] bool shows_nothing(std::u32string_view text);

// The lines of a text cut at the line breaks, unstripped, as views into text.
// "\r\n" is one break; a break at the very end opens no further line.
[[nodiscard]] std::vector<std::u32string_view> split_lines(std::u32string_view text);
// How many lines split_lines gives, without cutting them.
[[nodiscard]] std::size_t line_count(std::u32string_view text);

using NumberedLine = std::pair<int, std::u32string>;
[[nodiscard]] std::vector<NumberedLine> numbered_lines(std::u32string_view text);

}  // namespace tarvelin
