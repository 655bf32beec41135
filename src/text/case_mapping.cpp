/*
 * Case mapping for comparing words. to_lower maps ASCII and the basic Cyrillic letters itself and
 * hands any other text to ICU's root-locale full lower-case mapping. fold_case folds one code
 * point at a time, so find_case_insensitive can fold both strings, search them and return an index
 * that is also valid in the original haystack.
 */
#include "text/case_mapping.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tarvelin {

std::u32string to_lower(std::u32string_view text) {
    // Fast path for the letters the word classes accept: one to one.
    bool simple = true;
    // Lowers a copy in place; А–Я (U+0410–U+042F) move up by 0x20 to а–я, and Ё maps to ё.
    std::u32string out(text);
    for (char32_t& c : out) {
        if (c < 0x80) {
            if (c >= U'A' && c <= U'Z') c += 0x20;
        } else if (c >= 0x0410 && c <= 0x042F) {
            c += 0x20;
        } else if (c == 0x0401) {
            c = 0x0451;
        } else if (!(c >= 0x0430 && c <= 0x044F) && c != 0x0451) {
            simple = false;
            // Any other character abandons the partly lowered copy, and ICU lowers the whole
            // original text instead.
            break;
        }
    }
    if (simple) return out;

    icu::UnicodeString u = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                         static_cast<int32_t>(text.size()));
    // The root locale applies no language-specific rules, such as the Turkish dotted i.
    u.toLower(icu::Locale::getRoot());
    // The buffer is sized after the mapping, since a full mapping can change how many code points
    // there are.
    std::u32string lowered(static_cast<std::size_t>(u.countChar32()), U'\0');
    UErrorCode status = U_ZERO_ERROR;
    u.toUTF32(reinterpret_cast<UChar32*>(lowered.data()), static_cast<int32_t>(lowered.size()), status);
    return lowered;
}

char32_t fold_case(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::size_t find_case_insensitive(std::u32string_view haystack, std::u32string_view needle,
                                  std::size_t from) {
    if (needle.empty() || needle.size() > haystack.size()) return std::u32string_view::npos;
    std::u32string folded_needle(needle);
    for (char32_t& c : folded_needle) c = fold_case(c);
    std::u32string folded(haystack);
    for (char32_t& c : folded) c = fold_case(c);
    // Folding one code point at a time keeps the lengths, so an index into folded is the same
    // index into haystack.
    return folded.find(folded_needle, from);
}

}  // namespace tarvelin
