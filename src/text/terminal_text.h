// Text for a terminal. A control character of a poem or of a file name,
// written raw, moves the cursor, recolours or retitles the terminal, or cuts
// a FILE:LINE:COL line in two; each is shown instead by a visible stand-in of
// the same width, so the columns of what follows still line up:
// - C0 controls (U+0000–U+001F) by their Unicode Control Pictures,
//   U+2400–U+241F (ESC as ␛ U+241B, a line feed as ␊ U+240A);
// - DEL (U+007F) by ␡ U+2421;
// - C1 controls (U+0080–U+009F), which have no picture, by U+FFFD.
// The JSON output needs none of this: JSON escapes controls itself.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

enum class KeptControls {
    none,                // a file name: even a tab or a line feed is shown
    line_feeds_and_tabs  // the program's own text: its line feeds and tabs lay it out
};

// UTF-8 (or bytes that are not UTF-8, which pass unchanged) with its controls
// shown as above.
[[nodiscard]] std::string for_terminal(std::string_view utf8, KeptControls kept);

}  // namespace tarvelin
