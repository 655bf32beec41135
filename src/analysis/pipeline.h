// The one entry point of the analysis engine.
#pragma once

#include "analysis/spelling.h"
#include "analysis/text_stats.h"

namespace tarvelin {

// The text as the window and the command line hand it to the analysis: the
// trailing whitespace goes, leading blank lines and indentation stay, so that
// every position of the result addresses the author's own lines and columns.
[[nodiscard]] std::u32string text_for_analysis(std::u32string text);

// With a control (from a worker thread), the check reports its steps and
// throws CheckCancelled when stopped; the analyzer must not be used by two
// checks at once.
[[nodiscard]] AnalysisResult analyze_poem(const std::u32string& text, SpellingAnalyzer& spelling_analyzer,
                                          const WordSet& ignored_words, const CheckControl& control = {});
// The same, keeping the text in the result without copying it.
[[nodiscard]] AnalysisResult analyze_poem(std::u32string&& text, SpellingAnalyzer& spelling_analyzer,
                                          const WordSet& ignored_words, const CheckControl& control = {});

}  // namespace tarvelin
