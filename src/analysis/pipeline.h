// The one entry point of the analysis engine.
#pragma once

#include "analysis/records.h"
#include "analysis/spelling.h"

namespace tarvelin {

// The text as the window and the command line hand it to the analysis: the
// trailing whitespace goes, leading blank lines and indentation stay, so that
// every position of the result addresses the author's own lines and columns.
[[nodiscard]] std::u32string text_for_analysis(std::u32string text);

// The most lines one check takes. Its result costs about one and a half
// kilobytes a line (two with the verse analysis) whatever the line's length:
// its analysis, its remarks, its verse reading. A file of short lines within
// the size limit could take many gigabytes; at this many lines the peak stays
// near 2 GB, within 50 times the largest file read (64 MB).
inline constexpr std::size_t MAX_ANALYSED_LINES = 1'000'000;

// With a control (from a worker thread), the check reports its steps and
// throws CheckCancelled when stopped; the analyzer must not be used by two
// checks at once.
[[nodiscard]] AnalysisResult analyze_poem(const std::u32string& text, SpellingAnalyzer& spelling_analyzer,
                                          const WordSet& ignored_words, const CheckControl& control = {});
// The same, keeping the text in the result without copying it.
[[nodiscard]] AnalysisResult analyze_poem(std::u32string&& text, SpellingAnalyzer& spelling_analyzer,
                                          const WordSet& ignored_words, const CheckControl& control = {});
// The same into a result that holds the text (result.text) `poem` is cut
// from: the caller keeps the lines for the verse analysis, so that one
// check cuts its text once.
void analyze_poem(const Poem& poem, AnalysisResult& result, SpellingAnalyzer& spelling_analyzer,
                  const WordSet& ignored_words, const CheckControl& control = {});

}  // namespace tarvelin
