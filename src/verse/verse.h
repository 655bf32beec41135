// Hearing a poem: word stress, metre, the places that break it, and rhymes.
// A separate result beside the syllable analysis; nothing here changes it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/poem.h"
#include "verse/stress_lexicon.h"

namespace tarvelin::verse {

enum class Metre { none, iamb, trochee, dactyl, amphibrach, anapaest, dolnik, taktovik, free };
enum class Ending { masculine, feminine, dactylic, hyperdactylic };
enum class BreakKind { stress_on_weak, missing_stress };
enum class RhymeQuality { exact, approximate, assonance };

struct MetreBreak {
    std::size_t column = 0;  // the vowel concerned
    BreakKind kind = BreakKind::stress_on_weak;
};

// One line read in one metre.
struct LineScan {
    std::vector<std::size_t> stresses;  // columns of the stressed vowels
    std::vector<std::size_t> guessed;   // those of them whose stress is a guess
    std::vector<std::size_t> yo;        // those of them written е and read ё (черный: чёрный)
    std::u32string scheme;              // '/' stressed, '-' unstressed, one per syllable
    std::optional<int> feet;            // feet, or beats of a дольник / тактовик
    Ending ending = Ending::masculine;
    std::vector<MetreBreak> breaks;
    double cost = 0.0;
};

struct VerseLine {
    int number = 0;
    std::u32string text;
    LineScan scan;
    std::optional<char32_t> rhyme;
    bool fits = true;
};

struct VerseStanza {
    int number = 0;
    std::vector<int> line_numbers;
    std::u32string rhyme_scheme;
};

struct RhymePair {
    int first = 0;
    int second = 0;
    RhymeQuality quality = RhymeQuality::exact;
};

struct VerseAnalysis {
    Metre metre = Metre::none;
    std::u32string name;
    // One value when every line has it, the repeating pattern, or empty.
    std::vector<int> feet;
    double fit = 0.0;
    std::vector<VerseLine> lines;
    std::vector<VerseStanza> stanzas;
    std::vector<RhymePair> rhymes;
};

// `lemmas` (may be null): the dictionary forms of word forms the lexicon lacks.
[[nodiscard]] VerseAnalysis analyze_verse(std::u32string_view text, const StressLexicon& lexicon,
                                          const LemmaSource* lemmas = nullptr);
// The same through the lines the check has cut once.
[[nodiscard]] VerseAnalysis analyze_verse(const Poem& poem, const StressLexicon& lexicon,
                                          const LemmaSource* lemmas = nullptr);

// One line read in a given classical or accentual metre (not none or free).
[[nodiscard]] LineScan scan_line(std::u32string_view line, Metre metre, const StressLexicon& lexicon,
                                 const LemmaSource* lemmas = nullptr);

// The rhyme of two lines read with their ordinary stresses; nullopt when they
// do not rhyme.
[[nodiscard]] std::optional<RhymeQuality> rhyme_between(std::u32string_view first, std::u32string_view second,
                                                        const StressLexicon& lexicon,
                                                        const LemmaSource* lemmas = nullptr);

[[nodiscard]] std::string_view metre_id(Metre metre);
[[nodiscard]] std::string_view ending_id(Ending ending);
[[nodiscard]] std::string_view break_id(BreakKind kind);
[[nodiscard]] std::string_view quality_id(RhymeQuality quality);

}  // namespace tarvelin::verse
