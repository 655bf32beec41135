// The records of one analysis: what the engine finds, what the report
// builders show, what --json writes and the stores keep. Texts are
// std::u32string: one element is one code point, so columns and lengths count
// characters.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/remark_kinds.h"
#include "text/text_position.h"

namespace tarvelin {

struct LineAnalysis {
    int number = 0;
    std::u32string text;
    int words = 0;
    int syllables = 0;
    double deviation = 0.0;
    std::u32string comment;
};

struct SpellingIssue {
    std::u32string word;
    std::u32string message;
    std::vector<std::u32string> suggestions;
    std::u32string source;
    std::optional<int> line_number;
    std::optional<TextPosition> start;
    std::optional<TextPosition> end;
};

struct StyleWarning {
    std::optional<int> line_number;
    std::u32string fragment;
    std::u32string message;
    Severity severity = Severity::weak;
    RemarkKind kind = RemarkKind::expressive_punctuation;
};

struct StanzaAnalysis {
    int number = 0;
    std::vector<int> line_numbers;
    double average_syllables = 0.0;
    int min_syllables = 0;
    int max_syllables = 0;
    std::u32string comment;
};

struct Remark {
    std::u32string id;
    Category category = Category::technical;
    Severity severity = Severity::medium;
    RemarkKind kind = RemarkKind::expressive_punctuation;
    int line_number = 0;
    TextPosition start;
    TextPosition end;
    std::u32string title;
    std::u32string message;
    std::u32string fragment;
    // A spelling remark's suggested words, best first.
    std::vector<std::u32string> suggestions;
    std::optional<Decision> decision;
};

// Words the spelling check passes over.
using WordSet = std::set<std::u32string>;

// Ordered map: back-end name -> availability text, in the checker's order.
using CheckerStatus = std::vector<std::pair<std::u32string, std::u32string>>;

struct AnalysisResult {
    std::u32string text;
    std::vector<LineAnalysis> lines;
    int total_lines = 0;
    int total_words = 0;
    int total_syllables = 0;
    double average_syllables = 0.0;
    std::vector<std::u32string> repeated_words;
    // Numbers of the lines far longer and far shorter than the average: the
    // lines themselves are in `lines`, and a long text's lines are held once.
    std::vector<int> long_lines;
    std::vector<int> short_lines;
    std::vector<SpellingIssue> spelling_issues;
    std::vector<StyleWarning> style_warnings;
    std::vector<StanzaAnalysis> stanzas;
    std::vector<std::u32string> technical_warnings;
    CheckerStatus checker_status;
    std::u32string editorial_commentary;
    std::vector<Remark> remarks;
};

}  // namespace tarvelin
