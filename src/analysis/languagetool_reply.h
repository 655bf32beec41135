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

// Whether a /v2/languages body lists the language code (as "longCode" or
// "code" of one of its entries). A body that does not parse lists nothing.
[[nodiscard]] bool languagetool_languages_list(std::string_view body, std::string_view code);

}  // namespace tarvelin
