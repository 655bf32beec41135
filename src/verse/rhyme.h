// The sound of a line's ending, from its last stressed vowel, and how two
// endings rhyme.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "verse/verse.h"

namespace tarvelin::verse {

struct RhymeSound {
    std::u32string support;  // the consonant before the stressed vowel ("й" for я, ю, е, ё after a vowel)
    char32_t vowel = 0;      // the stressed vowel's class: а о у э и (ы heard as и)
    std::u32string tail;     // what follows: consonants (with ' when soft) and reduced vowels
    int syllables_after = 0;
};

// `yo`: the stressed vowel is written е and read ё (черный: чёрный).
[[nodiscard]] RhymeSound rhyme_sound(std::u32string_view line, std::size_t stressed_column, bool yo = false);
// The same into `sound`, reusing its storage.
void rhyme_sound(std::u32string_view line, std::size_t stressed_column, RhymeSound& sound, bool yo = false);
[[nodiscard]] std::optional<RhymeQuality> compare_rhyme(const RhymeSound& a, const RhymeSound& b);
// An exact rhyme whose supporting consonant agrees too (сто́л / пришёл is
// exact, сто́л / престо́л rich): what a rhyme dictionary ranks first. The
// verse analysis does not tell the two apart.
[[nodiscard]] bool rich_rhyme(const RhymeSound& a, const RhymeSound& b);

}  // namespace tarvelin::verse
