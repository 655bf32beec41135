// A text cut into its lines once per check. The rhythm, the spelling, the
// style, the remarks and the verse analysis all read these lines: a long text
// is then cut once, and every step agrees on what line N is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvelin {

// Views into a text held elsewhere (the check's result holds it): the text
// must outlive the Poem and stay unchanged.
struct Poem {
    explicit Poem(const std::u32string& text);
    Poem(std::u32string&&) = delete;  // the views would outlive their text

    const std::u32string& text;
    // As split_lines cuts them: unstripped, "\r\n" one break, a break at the
    // very end opening no further line.
    std::vector<std::u32string_view> lines;
    // Where line i + 1 begins in text, for every line and after every break
    // (so also at the text's end after a break there).
    std::vector<std::size_t> line_starts;

    // (line number, index where that line begins) of an index in the text.
    [[nodiscard]] std::pair<int, std::size_t> line_of(std::size_t index) const;
};

}  // namespace tarvelin
