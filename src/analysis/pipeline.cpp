/*
 * Runs one check of a poem: the rhythm analysis first, then the spelling analyzer, then the style
 * warnings, editorial commentary and remarks, which read what the earlier steps left in the
 * result. Both text overloads move or copy the text into a fresh result and cut the Poem from
 * result.text. Stop requests are tested before and after the rhythm step and once at the end, and
 * a stop throws CheckCancelled out of the control.
 */
#include "analysis/pipeline.h"

#include "analysis/remarks.h"
#include "analysis/rhythm.h"
#include "analysis/style_checks.h"
#include "text/lines.h"

namespace tarvelin {

// Only trailing characters accepted by is_strip_space go. A text made only of such characters
// becomes empty.
std::u32string text_for_analysis(std::u32string text) {
    while (!text.empty() && is_strip_space(text.back())) text.pop_back();
    return text;
}

void analyze_poem(const Poem& poem, AnalysisResult& result, SpellingAnalyzer& spelling_analyzer,
                  const WordSet& ignored_words, const CheckControl& control) {
    control.throw_if_stopped();
    // The rhythm step reports as one unit: 0 of 1 before it runs, 1 of 1 after.
    control.report(CheckStage::rhythm_and_style, 0, 1);
    analyze_rhythm(poem, result);
    control.throw_if_stopped();
    control.report(CheckStage::rhythm_and_style, 1, 1);
    // The spelling analyzer takes the same control, so it can report its own stages and throw
    // CheckCancelled midway.
    auto [issues, warnings] = spelling_analyzer.analyze(poem, ignored_words, control);
    result.spelling_issues = std::move(issues);
    result.technical_warnings = std::move(warnings);
    result.checker_status = spelling_analyzer.get_status();
    // These steps come after spelling because build_remarks reads result.spelling_issues and
    // result.lines.
    result.style_warnings = analyze_style(result, poem);
    result.editorial_commentary = build_editorial_commentary(result);
    result.remarks = build_remarks(result, poem);
    // A stop requested during the last, unreported steps still discards the result rather than
    // returning it.
    control.throw_if_stopped();
}

namespace {

AnalysisResult analyze(std::u32string text, SpellingAnalyzer& spelling_analyzer, const WordSet& ignored_words,
                       const CheckControl& control) {
    AnalysisResult result;
    result.text = std::move(text);
    // The text is moved into the result before the Poem is cut, so the poem is cut from the text
    // the result keeps and not from the moved-from parameter.
    analyze_poem(Poem(result.text), result, spelling_analyzer, ignored_words, control);
    return result;
}

}  // namespace

AnalysisResult analyze_poem(const std::u32string& text, SpellingAnalyzer& spelling_analyzer,
                            const WordSet& ignored_words, const CheckControl& control) {
    return analyze(text, spelling_analyzer, ignored_words, control);
}

AnalysisResult analyze_poem(std::u32string&& text, SpellingAnalyzer& spelling_analyzer, const WordSet& ignored_words,
                            const CheckControl& control) {
    return analyze(std::move(text), spelling_analyzer, ignored_words, control);
}

}  // namespace tarvelin
