// The word classes and counts every analysis step rests on, over the text
// layer (src/text) and the records of one analysis.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"
#include "text/case_mapping.h"
#include "text/lines.h"
#include "text/numbers.h"
#include "text/utf8.h"

namespace tarvelin {

// ------------------------------------------------------------ word classes

[[nodiscard]] bool is_word_letter(char32_t c);     // [А-Яа-яЁёA-Za-z]
[[nodiscard]] bool is_russian_letter(char32_t c);  // [А-Яа-яЁё]
// а е ё и о у ы э ю я, in either case: the vowels the syllable counts, the
// verse analysis and its views all read.
[[nodiscard]] constexpr bool is_vowel(char32_t c) {
    switch (c) {
        case U'а': case U'е': case U'ё': case U'и': case U'о': case U'у': case U'ы': case U'э': case U'ю': case U'я':
        case U'А': case U'Е': case U'Ё': case U'И': case U'О': case U'У': case U'Ы': case U'Э': case U'Ю': case U'Я':
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------- primitives

// Stanzas: lists of (line number, stripped line).
[[nodiscard]] std::vector<std::vector<NumberedLine>> split_stanzas(std::u32string_view text);
// The same of lines already cut.
[[nodiscard]] std::vector<std::vector<NumberedLine>> split_stanzas(const std::vector<std::u32string_view>& lines);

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

}  // namespace tarvelin
