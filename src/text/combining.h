// Combining marks inside words. A poem pasted from a dictionary or typed on
// some keyboards writes ё as е + U+0308 and marks stresses with U+0301 (main)
// or U+0300 (secondary). The analyses read such letters as NFC would compose
// them, but in place: every column stays the column of the author's text, so
// the marks in the editor still land on the right characters.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

inline constexpr char32_t kCombiningGrave = U'\u0300';      // a secondary stress
inline constexpr char32_t kCombiningAcute = U'\u0301';      // the stress
inline constexpr char32_t kCombiningCircumflex = U'\u0302';  // a secondary stress in some editions
inline constexpr char32_t kCombiningBreve = U'\u0306';      // и + breve = й
inline constexpr char32_t kCombiningDiaeresis = U'\u0308';  // е + diaeresis = ё

// A mark that belongs to the letter before it and never parts a word.
[[nodiscard]] constexpr bool is_word_mark(char32_t c) {
    return c == kCombiningGrave || c == kCombiningAcute || c == kCombiningCircumflex || c == kCombiningBreve ||
           c == kCombiningDiaeresis;
}

// The letter a base and a following mark make under NFC (е + U+0308 → ё,
// и + U+0306 → й, in either case); 0 when they make no single letter.
[[nodiscard]] constexpr char32_t composed_letter(char32_t base, char32_t mark) {
    if (mark == kCombiningDiaeresis) {
        if (base == U'е') return U'ё';
        if (base == U'Е') return U'Ё';
    } else if (mark == kCombiningBreve) {
        if (base == U'и') return U'й';
        if (base == U'И') return U'Й';
    }
    return 0;
}

// NFC composes е and и with a grave into letters of their own (ѐ U+0450,
// ѝ U+045D, and the capitals): the letter without its secondary stress, or
// the character itself.
[[nodiscard]] constexpr char32_t without_grave(char32_t c) {
    switch (c) {
        case U'\u0450': return U'е';
        case U'\u045D': return U'и';
        case U'\u0400': return U'Е';
        case U'\u040D': return U'И';
        default: return c;
    }
}

// The letters of `word` with the composing marks folded into their letters
// and the other marks dropped, ѐ and ѝ read as е and и: the form a lexicon
// knows.
[[nodiscard]] std::u32string letters_without_marks(std::u32string_view word);

}  // namespace tarvelin
