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

// -------------------------------------------------------------- constants

inline constexpr std::u32string_view VOWELS = U"аеёиоуыэюяАЕЁИОУЫЭЮЯ";

// ------------------------------------------------------------ word classes

[[nodiscard]] bool is_word_letter(char32_t c);     // [А-Яа-яЁёA-Za-z]
[[nodiscard]] bool is_russian_letter(char32_t c);  // [А-Яа-яЁё]
[[nodiscard]] bool is_vowel(char32_t c);

// ---------------------------------------------------------- primitives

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

}  // namespace tarvelin
