// The one entry point of the analysis engine.
#pragma once

#include "analysis/spelling.h"
#include "analysis/text_stats.h"

namespace tarvelin {

// With a control (from a worker thread), the check reports its steps and
// throws CheckCancelled when stopped; the analyzer must not be used by two
// checks at once.
[[nodiscard]] AnalysisResult analyze_poem(const std::u32string& text, SpellingAnalyzer& spelling_analyzer,
                                          const WordSet& ignored_words, const CheckControl& control = {});
// The same, keeping the text in the result without copying it.
[[nodiscard]] AnalysisResult analyze_poem(std::u32string&& text, SpellingAnalyzer& spelling_analyzer,
                                          const WordSet& ignored_words, const CheckControl& control = {});

}  // namespace tarvelin
