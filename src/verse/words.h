// The words of a verse line and the ways each of them may be stressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "verse/stress_lexicon.h"

namespace tarvelin::verse {

// How heavy a stress is when it falls on a weak place of the metre.
enum class WordKind {
    function_mono,  // в, и, не, я, мой: stressed or not, as the metre wants
    content_mono,   // дом, шёл: stressed, a weak place costs little
    function_poly,  // через, меня: may lose its stress
    poly,           // every other polysyllable: its stress is mandatory
};

struct StressOption {
    std::uint32_t mask = 0;  // bit i: syllable i of the word is stressed
    float cost = 0.0F;
    bool guessed = false;
};

struct LineWord {
    std::u32string lower;                     // letters only, lower case
    std::vector<std::size_t> vowel_columns;   // one per syllable
    WordKind kind = WordKind::poly;
    std::vector<StressOption> options;
    bool fixed = false;        // the author's mark or ё
    bool can_take = false;     // a preposition that may take the next word's stress (по́ морю)
    std::uint8_t yo_mask = 0;  // syllable i: its е is read ё
    int first_syllable = 0;
};

// по́ морю: a preposition takes the stress, the word after it yields it.
enum class OptionRole { normal, take, yield };

struct Choice {
    StressOption option;
    OptionRole role = OptionRole::normal;
};

struct LineWords {
    std::vector<LineWord> words;
    std::vector<std::vector<Choice>> choices;  // per word: its options and the по́ морю ones
    int syllables = 0;
};

[[nodiscard]] LineWords read_line_words(std::u32string_view line, const StressLexicon& lexicon);

}  // namespace tarvelin::verse
