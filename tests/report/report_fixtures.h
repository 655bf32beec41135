// Small builders of hand-made analysis records for the report tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "text/numbers.h"
#include "text/utf8.h"

namespace tarvelin::test {

// The kind of a remark the program titles so; a title it does not write gets
// a kind with no marker or check of its own.
inline RemarkKind kind_of_title(std::u32string_view title) {
    // Maps each title the report code recognises to its kind; lookup is exact string equality,
    // scanned in order.
    const std::pair<std::u32string_view, RemarkKind> titles[] = {
        {U"Сильное ритмическое отклонение", RemarkKind::strong_deviation},
        {U"Умеренное ритмическое отклонение", RemarkKind::medium_deviation},
        {U"Резкий обрыв после длинной строки", RemarkKind::abrupt_cut},
        {U"Повтор подряд", RemarkKind::repeated_word},
        {U"Возможная орфографическая ошибка", RemarkKind::possible_misspelling},
        {U"Сильная пунктуационная экспрессия", RemarkKind::expressive_punctuation},
        {U"Плотная пунктуация", RemarkKind::dense_punctuation},
        {U"Скопление длинных слов", RemarkKind::long_words},
        {U"Тяжёлая абстрактная конструкция", RemarkKind::abstract_words},
        {U"Повтор начального слова", RemarkKind::repeated_opening},
        {U"Резкий монтажный переход", RemarkKind::abrupt_transition},
    };
    for (const auto& [t, kind] : titles)
        if (t == title) return kind;
    // Any other title, including the empty default of remark, falls back to medium_deviation.
    return RemarkKind::medium_deviation;
}

inline Remark remark(Category category, Severity severity, int line, std::u32string title = U"",
                     std::u32string message = U"", std::u32string fragment = U"",
                     std::optional<Decision> decision = std::nullopt) {
    Remark made;
    // The id joins the category key and the line number, so same-category remarks on one line
    // share an id; a test that needs a distinct id sets it afterwards.
    made.id = U"id-" + std::u32string(key(category)) + U"-" + number_text(line);
    made.category = category;
    made.severity = severity;
    made.kind = kind_of_title(title);
    made.line_number = line;
    // The span runs from column 0 to the end of the line, covering the whole line.
    made.start = TextPosition::at(line, 0);
    made.end = TextPosition::line_end(line);
    made.title = std::move(title);
    made.message = std::move(message);
    made.fragment = std::move(fragment);
    made.decision = decision;
    return made;
}

inline LineAnalysis line_record(int number, int syllables, double deviation) {
    LineAnalysis line;
    line.number = number;
    line.syllables = syllables;
    line.deviation = deviation;
    return line;
}

inline std::u32string repeat(char32_t c, std::size_t n) { return std::u32string(n, c); }
inline std::u32string blocks(std::size_t n) { return repeat(U'█', n); }
inline std::u32string blanks(std::size_t n) { return repeat(U' ', n); }

// A report text cut at its line feeds.
inline std::vector<std::u32string> text_lines(const std::u32string& text) {
    // Starting with one empty entry makes text without a line feed one line, and each feed opens
    // another. For example, "a\nb" gives {"a", "b"}, "" gives {""}, and a trailing feed adds a
    // final "".
    std::vector<std::u32string> lines{U""};
    for (char32_t c : text) {
        if (c == U'\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

// Printable form for failure messages.
inline std::string show(const std::u32string& text) { return to_utf8(text); }

}  // namespace tarvelin::test
