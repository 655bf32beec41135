// Records of one analysis and the text primitives every analysis step rests on.
// Texts are std::u32string: one element is one code point, so columns and
// lengths count characters.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/remark_kinds.h"

namespace tarvelin {

// ---------------------------------------------------------------- records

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
    std::optional<std::u32string> start;
    std::optional<std::u32string> end;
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
    std::u32string start;
    std::u32string end;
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
    std::vector<LineAnalysis> long_lines;
    std::vector<LineAnalysis> short_lines;
    std::vector<SpellingIssue> spelling_issues;
    std::vector<StyleWarning> style_warnings;
    std::vector<StanzaAnalysis> stanzas;
    std::vector<std::u32string> technical_warnings;
    CheckerStatus checker_status;
    std::u32string editorial_commentary;
    std::vector<Remark> remarks;
};

// -------------------------------------------------------------- constants

inline constexpr std::u32string_view VOWELS = U"аеёиоуыэюяАЕЁИОУЫЭЮЯ";

// ------------------------------------------------------- UTF-8 at the edges

[[nodiscard]] std::string to_utf8(std::u32string_view text);
// Decodes UTF-8; invalid sequences become U+FFFD. For trusted input only.
[[nodiscard]] std::u32string from_utf8(std::string_view bytes);
// Strict decoding: nullopt on invalid UTF-8, with the offset of the first bad
// byte in *error_offset when given.
[[nodiscard]] std::optional<std::u32string> decode_utf8(std::string_view bytes,
                                                        std::size_t* error_offset = nullptr);

// ------------------------------------------------------ text conventions

[[nodiscard]] bool is_line_break(char32_t c);
[[nodiscard]] bool is_strip_space(char32_t c);
[[nodiscard]] bool is_word_letter(char32_t c);     // [А-Яа-яЁёA-Za-z]
[[nodiscard]] bool is_russian_letter(char32_t c);  // [А-Яа-яЁё]
[[nodiscard]] bool is_vowel(char32_t c);

[[nodiscard]] std::u32string strip(std::u32string_view text);
[[nodiscard]] std::u32string_view strip_view(std::u32string_view text);
[[nodiscard]] bool is_blank(std::u32string_view text);
// Full Unicode lower-case mapping (may change the length outside the word class).
[[nodiscard]] std::u32string to_lower(std::u32string_view text);
// Unicode simple case folding of one code point.
[[nodiscard]] char32_t fold_case(char32_t c);
// Index of the first occurrence of needle in haystack from `from`, comparing
// code points by simple case folding; npos when absent or needle is empty.
[[nodiscard]] std::size_t find_case_insensitive(std::u32string_view haystack,
                                                std::u32string_view needle, std::size_t from = 0);

// ---------------------------------------------------------- primitives

// The lines of a text cut at the line breaks, unstripped, as views into text.
[[nodiscard]] std::vector<std::u32string_view> split_lines(std::u32string_view text);

using NumberedLine = std::pair<int, std::u32string>;
[[nodiscard]] std::vector<NumberedLine> numbered_lines(std::u32string_view text);
// Stanzas: lists of (line number, stripped line).
[[nodiscard]] std::vector<std::vector<NumberedLine>> split_stanzas(std::u32string_view text);

[[nodiscard]] int count_syllables(std::u32string_view line);
[[nodiscard]] int count_words(std::u32string_view line);
[[nodiscard]] std::vector<std::u32string> extract_russian_words(std::u32string_view text);
[[nodiscard]] std::vector<std::u32string> extract_words(std::u32string_view text);
[[nodiscard]] std::vector<std::u32string> find_repeated_words(std::u32string_view text);

// A maximal run of a word class: columns [start, end).
struct WordRun {
    std::size_t start = 0;
    std::size_t end = 0;
};
[[nodiscard]] std::vector<WordRun> word_runs(std::u32string_view text);          // WORD_PATTERN
[[nodiscard]] std::vector<WordRun> russian_word_runs(std::u32string_view text);  // RUSSIAN_WORD_PATTERN

// ------------------------------------------------------------ formatting

[[nodiscard]] std::u32string to_u32(std::string_view ascii);
[[nodiscard]] std::u32string number_text(long long value);
// One decimal, rounded to nearest from the exact double, ties to even.
// With explicit_sign, a "+" precedes non-negative values.
[[nodiscard]] std::u32string format_one_decimal(double value, bool explicit_sign = false);
// Round to a whole number, exact halves to the even neighbour.
[[nodiscard]] long long round_half_even(double value);

// A place in the text: a line (from 1) and a column in code points (from 0),
// or the end of the line. Remarks, the JSON output and the decision log write
// it as its key, "{line}.{column}" or "{line}.end".
struct TextPosition {
    int line = 1;
    std::optional<std::size_t> column;  // absent: the end of the line

    [[nodiscard]] std::u32string key() const;
    // The position a key names; nullopt unless it is decimal digits, a dot,
    // then decimal digits or "end".
    [[nodiscard]] static std::optional<TextPosition> parse(std::u32string_view key);

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The keys of a column and of a line's end.
[[nodiscard]] std::u32string text_position(int line, std::size_t column);
[[nodiscard]] std::u32string text_position_end(int line);

}  // namespace tarvelin
