#include "analysis/pipeline.h"

#include "analysis/highlights.h"
#include "analysis/rhythm.h"
#include "analysis/style_checks.h"

namespace tarvelin {

std::u32string text_for_analysis(std::u32string text) {
    while (!text.empty() && is_strip_space(text.back())) text.pop_back();
    return text;
}

AnalysisResult analyze_poem(const std::u32string& text, SpellingAnalyzer& spelling_analyzer,
                            const WordSet& ignored_words) {
    AnalysisResult result = analyze_rhythm(text);
    auto [issues, warnings] = spelling_analyzer.analyze(text, ignored_words);
    result.spelling_issues = std::move(issues);
    result.technical_warnings = std::move(warnings);
    result.checker_status = spelling_analyzer.get_status();
    result.style_warnings = analyze_style(result);
    result.editorial_commentary = build_editorial_commentary(result);
    result.remarks = build_remarks(result);
    return result;
}

}  // namespace tarvelin
