// Rhythm: syllables per line, the text's average, deviations, stanzas.
#pragma once

#include "analysis/text_stats.h"

namespace tarvelin {

// The result keeps the text: pass it as an rvalue to spare a copy of a long one.
[[nodiscard]] AnalysisResult analyze_rhythm(std::u32string text);
[[nodiscard]] std::u32string rhythm_comment(int syllables, double average);
[[nodiscard]] std::u32string stanza_comment(int min_syllables, int max_syllables, double average_syllables);

}  // namespace tarvelin
