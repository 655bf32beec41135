/*
 * Drops the stress and other word marks from a word, turning е and и with a diaeresis or breve
 * into ё and й, and ѐ and ѝ into е and и.
 */
#include "text/combining.h"

namespace tarvelin {

std::u32string letters_without_marks(std::u32string_view word) {
    std::u32string out;
    out.reserve(word.size());
    for (char32_t c : word) {
        if (!is_word_mark(c)) {
            out.push_back(without_grave(c));
            continue;
        }
        if (!out.empty())
            if (const char32_t letter = composed_letter(out.back(), c)) out.back() = letter;
    }
    return out;
}

}  // namespace tarvelin
