// Rhythm: syllables per line, the text's average, deviations, stanzas.
#pragma once

#include "analysis/records.h"
#include "text/poem.h"

namespace tarvelin {

// How far a line's syllable count may stray from the average before the
// remarks, the maps and the commentary call it out.
inline constexpr double MEDIUM_DEVIATION = 2;
inline constexpr double STRONG_DEVIATION = 4;
// A long line and a short one are this far above and below the average.
inline constexpr double LONG_OR_SHORT_DEVIATION = 3;

// The result keeps the text: pass it as an rvalue to spare a copy of a long one.
[[nodiscard]] AnalysisResult analyze_rhythm(std::u32string text);
// The same into a result that holds the text `poem` is cut from.
void analyze_rhythm(const Poem& poem, AnalysisResult& result);
// The abrupt cuts: a short line right after a long one. Indexes into
// result.lines of the short lines, in order.
[[nodiscard]] std::vector<std::size_t> abrupt_cut_indexes(const AnalysisResult& result);
[[nodiscard]] std::u32string rhythm_comment(int syllables, double average);
[[nodiscard]] std::u32string stanza_comment(int min_syllables, int max_syllables, double average_syllables);

}  // namespace tarvelin
