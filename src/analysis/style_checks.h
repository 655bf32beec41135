// Style warnings and the editorial commentary built from them.
#pragma once

#include <array>
#include <string_view>

#include "analysis/records.h"
#include "text/poem.h"

namespace tarvelin {

inline constexpr std::array<std::u32string_view, 14> ABSTRACT_ENDINGS = {
    U"ость", U"ости", U"ение", U"ения", U"изм",    U"изма",   U"ство",
    U"ства", U"ация", U"ции",  U"альный", U"альная", U"альное", U"альные"};

// A lower-cased word is abstract when it ends with one of ABSTRACT_ENDINGS.
[[nodiscard]] bool is_abstract_word(std::u32string_view word);

// A match of a punctuation pattern: columns [start, end).
struct PunctuationRun {
    std::size_t start = 0;
    std::size_t end = 0;
};
// "(!{2,}|\?{2,}|\.{3,})", scanned left to right without overlap.
[[nodiscard]] std::vector<PunctuationRun> find_punctuation_runs(std::u32string_view line);
// "(!{3,}|\?{3,}|\?!\?|\.{3,})", alternatives tried in this order at each position.
[[nodiscard]] std::vector<PunctuationRun> find_expressive_punctuation(std::u32string_view line);

[[nodiscard]] std::vector<StyleWarning> analyze_style(const AnalysisResult& result);
// The same through the lines of result.text, cut once for the check.
[[nodiscard]] std::vector<StyleWarning> analyze_style(const AnalysisResult& result, const Poem& poem);
[[nodiscard]] std::u32string build_editorial_commentary(const AnalysisResult& result);

}  // namespace tarvelin
