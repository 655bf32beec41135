/*
 * Shows control bytes in UTF-8 as visible picture characters. A first scan returns a plain copy
 * when nothing needs replacing; otherwise the untouched prefix is copied and the rest is rebuilt
 * byte by byte.
 */
#include "text/terminal_text.h"

namespace tarvelin {

namespace {

bool is_kept(unsigned char byte, KeptControls kept) {
    // Line feed and tab are the only bytes ever kept, and only in the line_feeds_and_tabs mode.
    return kept == KeptControls::line_feeds_and_tabs && (byte == '\n' || byte == '\t');
}

// A C1 control in UTF-8 is the lead byte C2 and a byte 80–9F.
bool is_c1_at(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
           static_cast<unsigned char>(s[i + 1]) >= 0x80 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

bool needs_stand_in(std::string_view s, std::size_t i, KeptControls kept) {
    const auto byte = static_cast<unsigned char>(s[i]);
    return ((byte < 0x20 || byte == 0x7F) && !is_kept(byte, kept)) || is_c1_at(s, i);
}

}  // namespace

std::string for_terminal(std::string_view utf8, KeptControls kept) {
    std::size_t i = 0;
    while (i < utf8.size() && !needs_stand_in(utf8, i, kept)) ++i;
    if (i == utf8.size()) return std::string(utf8);
    std::string out(utf8.substr(0, i));
    out.reserve(utf8.size() + 16);
    for (; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (is_c1_at(utf8, i)) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // Steps past the second byte of the C1 pair, which the single U+FFFD stands for.
            ++i;
        } else if (byte == 0x7F) {
            out += "\xE2\x90\xA1";  // U+2421
        } else if (byte < 0x20 && !is_kept(byte, kept)) {
            // U+2400 + byte: E2 90 80+byte
            out += "\xE2\x90";
            // ESC, 0x1B, becomes E2 90 9B, which is U+241B.
            out.push_back(static_cast<char>(0x80 + byte));
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

}  // namespace tarvelin
