// The one entry point of the analysis engine.
#pragma once

#include "analysis/spelling.h"
#include "analysis/text_stats.h"

namespace tarvelin {

[[nodiscard]] AnalysisResult analyze_poem(const std::u32string& text, SpellingAnalyzer& spelling_analyzer,
                                          const WordSet& ignored_words);

}  // namespace tarvelin
