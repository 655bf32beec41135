/*
 * Reads one written word into its lower-case letters, its vowel positions and its stress readings,
 * and turns a chosen reading back into text. read_word_stress walks the word once, noting the
 * author's acute and capital-vowel marks and folding е plus a diaeresis into ё. It then picks the
 * stress in this order: an acute, a capital vowel, a ё, the lexicon's candidates, and last the
 * lexicon's guess. spelled, stressed_text and scheme_of index the word's vowels by the reading's
 * vowel.
 */
#include "writing/word_stress.h"

#include "text/combining.h"
#include "verse/letters.h"

namespace tarvelin::writing {

using verse::is_cyrillic;
using verse::is_vowel_letter;
using verse::lower_cyrillic;

std::u32string lower_letters(std::u32string_view word) {
    std::u32string out;
    for (char32_t c : word) {
        if (c == kCombiningAcute) continue;
        if (c == U'\u0308') {  // е + diaeresis is ё
            // A diaeresis that does not follow е is dropped. Non-Cyrillic letters pass through
            // unchanged.
            if (!out.empty() && out.back() == U'е') out.back() = U'ё';
            continue;
        }
        out.push_back(is_cyrillic(c) ? lower_cyrillic(c) : c);
    }
    return out;
}

std::optional<WordStress> read_word_stress(std::u32string_view word, const verse::StressLexicon& lexicon) {
    WordStress out;
    std::optional<int> marked;
    int capitals = 0, small = 0;
    std::optional<int> capital_vowel;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char32_t c = word[i];
        if (c == kCombiningAcute) {
            // An acute counts only when it comes straight after a vowel: vowels.back() + 1 ==
            // lower.size() means the last letter kept is that vowel. A later acute overrides an
            // earlier one.
            if (!out.vowels.empty() && out.vowels.back() + 1 == out.lower.size())
                marked = static_cast<int>(out.vowels.size()) - 1;
            continue;
        }
        if (c == U'\u0308') {
            if (!out.lower.empty() && out.lower.back() == U'е') out.lower.back() = U'ё';
            continue;
        }
        if (c == U'-') {
            // A hyphen is kept in the letters but is not a vowel, so vowel indices skip it.
            out.lower.push_back(c);
            continue;
        }
        // Any other character, such as a digit or a Latin letter, rejects the whole word.
        if (!is_cyrillic(c)) return std::nullopt;
        const char32_t lower = lower_cyrillic(c);
        if (lower != c) {
            ++capitals;
            // A capital vowel as the first letter is not recorded, since it may just begin the
            // word. When there are several capital vowels, the last one wins.
            if (is_vowel_letter(c) && out.lower.size() > 0) capital_vowel = static_cast<int>(out.vowels.size());
        } else {
            ++small;
        }
        if (is_vowel_letter(lower)) out.vowels.push_back(out.lower.size());
        out.lower.push_back(lower);
    }
    // A word made only of hyphens is not a word.
    if (out.lower.empty() || out.lower.find_first_not_of(U'-') == std::u32string::npos) return std::nullopt;
    // A word without vowels is returned with no readings.
    if (out.vowels.empty()) return out;
    // A capital vowel marks the stress only in a word otherwise in small
    // letters (one more capital may begin it): замОк, Вода́ is not one.
    const bool capital_mark = capital_vowel && small > 0 &&
                              (capitals == 1 || (capitals == 2 && lower_cyrillic(word[0]) != word[0]));
    // Example: замОк has 1 capital, 4 small letters and its capital on vowel 1, so the second
    // vowel is stressed. ЗАМОК has no small letters and gets no mark.
    if (!marked && capital_mark) marked = capital_vowel;
    // With no explicit mark, a ё fixes the stress; if there are several, the last ё is taken.
    if (!marked)
        for (std::size_t k = 0; k < out.vowels.size(); ++k)
            if (out.lower[out.vowels[k]] == U'ё') marked = static_cast<int>(k);
    if (marked) {
        out.readings.push_back({*marked, false, false});
        return out;
    }
    if (const std::optional<verse::StressCandidates> found = lexicon.find(out.lower)) {
        for (int k = 0; k < found->count; ++k) {
            const int v = found->vowel[static_cast<std::size_t>(k)];
            if (v >= static_cast<int>(out.vowels.size())) continue;
            // A lexicon vowel past the word's vowel count is skipped. Bit k of yo_mask makes the
            // reading ё only where that vowel is actually written е.
            out.readings.push_back({v, ((found->yo_mask >> k) & 1u) != 0 && out.lower[out.vowels[v]] == U'е', false});
        }
    }
    if (out.readings.empty()) {
        const int vowels = static_cast<int>(out.vowels.size());
        // A one-vowel word is stressed on that vowel without a guess. Longer words take the
        // lexicon's guess and are flagged as guessed.
        out.readings.push_back({vowels == 1 ? 0 : lexicon.guess(out.lower, vowels), false, vowels > 1});
    }
    return out;
}

std::u32string spelled(const WordStress& word, const StressReading& reading) {
    std::u32string out = word.lower;
    // Only the stressed vowel is turned into ё; any other е stays as written.
    if (reading.yo) out[word.vowels[static_cast<std::size_t>(reading.vowel)]] = U'ё';
    return out;
}

std::u32string stressed_text(const WordStress& word, const StressReading& reading) {
    std::u32string out = spelled(word, reading);
    // A word without vowels has no readings, so it is returned before the vowel list is indexed.
    if (word.vowels.empty()) return out;
    const std::size_t at = word.vowels[static_cast<std::size_t>(reading.vowel)];
    // A ё already shows the stress and gets no acute. Example: вода with vowel 1 gives вода́, and
    // черный read with yo gives чёрный.
    if (out[at] != U'ё') out.insert(at + 1, 1, kCombiningAcute);
    return out;
}

std::u32string scheme_of(const WordStress& word, const StressReading& reading) {
    std::u32string out(word.vowels.size(), U'-');
    // Example: вода with vowel 1 gives "-/".
    if (!out.empty()) out[static_cast<std::size_t>(reading.vowel)] = U'/';
    return out;
}

}  // namespace tarvelin::writing
