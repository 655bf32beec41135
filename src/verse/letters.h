// The Russian letters as the verse analysis reads them: one home for the
// vowel and case tables the words, the rhymes and the poem share.
#pragma once

#include "analysis/text_stats.h"
#include "text/combining.h"

namespace tarvelin::verse {

// ѐ and ѝ (е and и with a secondary stress, as NFC writes them) are the
// letters е and и: lower_cyrillic() gives them without the grave.
[[nodiscard]] constexpr bool is_lower_cyrillic(char32_t c) {
    return (c >= U'а' && c <= U'я') || c == U'ё' || c == U'\u0450' || c == U'\u045D';
}
[[nodiscard]] constexpr bool is_cyrillic(char32_t c) {
    return is_lower_cyrillic(c) || (c >= U'А' && c <= U'Я') || c == U'Ё' || c == U'\u0400' || c == U'\u040D';
}
[[nodiscard]] constexpr char32_t lower_cyrillic(char32_t c) {
    c = without_grave(c);
    if (c >= U'А' && c <= U'Я') return c + 32;
    if (c == U'Ё') return U'ё';
    return c;
}
// A vowel, ѐ and ѝ included.
[[nodiscard]] constexpr bool is_vowel_letter(char32_t c) { return is_vowel(without_grave(c)); }

}  // namespace tarvelin::verse
