/*
 * Cuts the text into line views in one pass, then maps a text index back to its line by binary
 * search over the recorded line starts.
 */
#include "text/poem.h"

#include <algorithm>

#include "text/lines.h"

namespace tarvelin {

Poem::Poem(const std::u32string& whole) : text(whole) {
    const std::u32string_view all = text;
    line_starts.push_back(0);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!is_line_break(c)) continue;
        lines.push_back(all.substr(begin, i - begin));
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        begin = i + 1;
        line_starts.push_back(begin);
    }
    if (begin < text.size()) lines.push_back(all.substr(begin));
}

std::pair<int, std::size_t> Poem::line_of(std::size_t index) const {
    const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), index);
    return {static_cast<int>(after - line_starts.begin()), *(after - 1)};
}

}  // namespace tarvelin
