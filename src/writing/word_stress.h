// A single word as the writing helpers read it: its letters, its vowels and
// the ways it may be stressed, from the author's marks or the stress lexicon.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verse/stress_lexicon.h"

namespace tarvelin::writing {

struct StressReading {
    int vowel = 0;         // 0-based index of the stressed vowel
    bool yo = false;       // its е is read ё (черный: чёрный)
    bool guessed = false;  // the lexicon lacks the word: the suffix model's guess
};

struct WordStress {
    std::u32string lower;               // lower case, the author's marks gone
    std::vector<std::size_t> vowels;    // positions of the vowels in `lower`
    std::vector<StressReading> readings;  // the usual first; empty for a word without vowels
};

// The word's readings: an acute after a vowel, a capital vowel in a word
// otherwise written in small letters (замОк) or a ё fixes the stress; else
// the lexicon's readings (руки́ and ру́ки both), else a guess. nullopt when
// the word is not a Russian word (other letters than Cyrillic and a hyphen).
[[nodiscard]] std::optional<WordStress> read_word_stress(std::u32string_view word, const verse::StressLexicon& lexicon);

// The word's letters with the reading's stress: an acute after the vowel,
// or a ё in its place (вода́, чёрный).
[[nodiscard]] std::u32string stressed_text(const WordStress& word, const StressReading& reading);
// The stressed vowel's letter written in place (е made ё where read so), no accent.
[[nodiscard]] std::u32string spelled(const WordStress& word, const StressReading& reading);
// '/' for the stressed syllable, '-' for the others.
[[nodiscard]] std::u32string scheme_of(const WordStress& word, const StressReading& reading);

// Lower case of a Russian word (ё kept), the acute and the diaeresis dropped.
[[nodiscard]] std::u32string lower_letters(std::u32string_view word);

}  // namespace tarvelin::writing
