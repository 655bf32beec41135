// Reading a LanguageTool /v2/check reply into matches of the analysed text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/spelling.h"

namespace tarvelin {

// Reads the JSON body of a /v2/check reply for `text`. LanguageTool counts
// offsets and lengths in UTF-16 code units; the matches count code points and
// stay within the text (values outside it are cut to it). A member that is
// missing or of the wrong type is left absent. `matchedText` is the text's own
// piece from offset to offset + length.
// Throws BackendError (with a Russian description) when the body is not JSON,
// is not an object, or carries no list "matches".
[[nodiscard]] std::vector<LanguageToolMatch> read_languagetool_reply(std::string_view body,
                                                                     const std::u32string& text);

// No text an author checks has this many remarks; a reply with more is read
// up to here, so that memory and time stay bounded by what is used.
inline constexpr std::size_t MAX_LANGUAGETOOL_MATCHES = 10000;

struct LanguageToolReply {
    std::vector<LanguageToolMatch> matches;  // at most the cap, in reply order
    std::size_t left_out = 0;                // matches past the cap, not read
};

// The same, reading at most max_matches matches; the rest are counted only.
// Any body it cannot use (a number too large for a double included) is a
// BackendError with a Russian description.
[[nodiscard]] LanguageToolReply read_languagetool_reply_capped(std::string_view body, const std::u32string& text,
                                                               std::size_t max_matches = MAX_LANGUAGETOOL_MATCHES);

// The note for the author about a reply cut at the cap.
[[nodiscard]] std::u32string left_out_matches_note(std::size_t kept, std::size_t left_out);

// Whether a /v2/languages body lists the language code (as "longCode" or
// "code" of one of its entries). A body that does not parse lists nothing.
[[nodiscard]] bool languagetool_languages_list(std::string_view body, std::string_view code);

}  // namespace tarvelin
