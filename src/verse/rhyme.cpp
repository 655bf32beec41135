#include "verse/rhyme.h"

#include <algorithm>
#include <vector>

#include "text/combining.h"
#include "verse/letters.h"

namespace tarvelin::verse {

namespace {

bool is_iotated(char32_t c) { return c == U'я' || c == U'ю' || c == U'е' || c == U'ё'; }
bool softens(char32_t c) { return c == U'ь' || c == U'е' || c == U'ё' || c == U'и' || c == U'ю' || c == U'я'; }
bool always_soft(char32_t c) { return c == U'ч' || c == U'щ' || c == U'й'; }
bool always_hard(char32_t c) { return c == U'ж' || c == U'ш' || c == U'ц'; }
bool is_voiceless(char32_t c) {
    return std::u32string_view(U"пфктшсхцчщ").find(c) != std::u32string_view::npos;
}
char32_t devoiced(char32_t c) {
    switch (c) {
        case U'б': return U'п';
        case U'в': return U'ф';
        case U'г': return U'к';
        case U'д': return U'т';
        case U'ж': return U'ш';
        case U'з': return U'с';
        default: return c;
    }
}

char32_t stressed_class(char32_t v) {
    switch (v) {
        case U'а': case U'я': return U'а';
        case U'о': case U'ё': return U'о';
        case U'у': case U'ю': return U'у';
        case U'е': case U'э': return U'э';
        default: return U'и';  // и, ы
    }
}
// After the stress vowels fade to these three: -ной and -ный, -ом and -ам sound alike.
bool is_reduced_vowel(char32_t c) { return c == U'а' || c == U'у' || c == U'и'; }
char32_t reduced(char32_t v) {
    switch (v) {
        case U'а': case U'о': case U'ы': case U'э': return U'а';
        case U'у': case U'ю': return U'у';
        default: return U'и';  // е, и, я
    }
}

// A consonant's sound: devoiced at a word's end or before a voiceless one,
// soft before a softening letter.
void append_consonant(std::u32string& out, const std::u32string& letters, std::size_t i) {
    const char32_t c = letters[i];
    std::size_t j = i + 1;
    const char32_t next = j < letters.size() ? letters[j] : U' ';
    char32_t after_sign = next;
    if (next == U'ь' || next == U'ъ') after_sign = j + 1 < letters.size() ? letters[j + 1] : U' ';
    char32_t sound = c;
    if (after_sign == U' ' || is_voiceless(after_sign)) sound = devoiced(c);
    const bool soft = !always_hard(c) && (always_soft(c) || softens(next));
    out.push_back(sound);
    if (soft && c != U'й') out.push_back(U'\'');
}

}  // namespace

RhymeSound rhyme_sound(std::u32string_view line, std::size_t stressed_column, bool yo) {
    RhymeSound sound;
    rhyme_sound(line, stressed_column, sound, yo);
    return sound;
}

void rhyme_sound(std::u32string_view line, std::size_t stressed_column, RhymeSound& sound, bool yo) {
    sound.support.clear();
    sound.vowel = 0;
    sound.tail.clear();
    sound.syllables_after = 0;
    // The letters from the stressed vowel to the end, words parted by one space
    // (kept between calls: every verse line asks this once).
    thread_local std::u32string letters;
    letters.clear();
    for (std::size_t i = stressed_column; i < line.size(); ++i) {
        const char32_t c = lower_cyrillic(line[i]);
        if (is_lower_cyrillic(c)) {
            letters.push_back(c);
        } else if (is_word_mark(c)) {
            // е + U+0308 is ё; other marks are no sound of their own.
            if (!letters.empty())
                if (const char32_t letter = composed_letter(letters.back(), c)) letters.back() = letter;
        } else if (!letters.empty() && letters.back() != U' ') {
            letters.push_back(U' ');
        }
    }
    if (letters.empty()) return;
    if (yo && letters[0] == U'е') letters[0] = U'ё';
    sound.tail.reserve(2 * letters.size());
    const char32_t v = letters[0];
    sound.vowel = stressed_class(v);
    // The supporting consonant: the letter before the vowel in its word.
    const char32_t before = stressed_column > 0 ? lower_cyrillic(line[stressed_column - 1]) : U' ';
    if (is_iotated(v) && (!is_lower_cyrillic(before) || is_vowel_letter(before) || before == U'ь' || before == U'ъ')) {
        sound.support.assign(1, U'й');
    } else if (is_lower_cyrillic(before) && !is_vowel_letter(before) && before != U'ь' && before != U'ъ') {
        sound.support.push_back(before);
        if (!always_hard(before) && (always_soft(before) || softens(v))) sound.support.push_back(U'\'');
    }
    for (std::size_t i = 1; i < letters.size(); ++i) {
        const char32_t c = letters[i];
        if (c == U' ' || c == U'ь' || c == U'ъ') continue;
        if (is_vowel_letter(c)) {
            const char32_t prev = letters[i - 1];
            if (is_iotated(c) && (prev == U' ' || is_vowel_letter(prev) || prev == U'ь' || prev == U'ъ'))
                sound.tail.push_back(U'й');
            sound.tail.push_back(reduced(c));
            ++sound.syllables_after;
        } else {
            append_consonant(sound.tail, letters, i);
        }
    }
}

namespace {

struct Unit {
    char32_t base = 0;
    bool soft = false;
    bool vowel = false;
};

void read_units(const std::u32string& s, std::vector<Unit>& out) {
    out.clear();
    for (char32_t c : s) {
        if (c == U'\'') {
            if (!out.empty()) out.back().soft = true;
            continue;
        }
        out.push_back({c, false, is_reduced_vowel(c)});
    }
}

// Distance between two tails: consonants differing in softness or voicing
// count half, other changes one; vowels must agree.
double tail_distance(const std::u32string& a, const std::u32string& b) {
    // Kept between calls: every line is compared with the four before it.
    thread_local std::vector<Unit> x, y;
    thread_local std::vector<double> previous, current;
    read_units(a, x);
    read_units(b, y);
    const std::size_t n = x.size(), m = y.size();
    // Two rows suffice; tails are short.
    previous.assign(m + 1, 0.0);
    current.assign(m + 1, 0.0);
    auto gap = [](const Unit& u) { return u.vowel ? 10.0 : (u.base == U'й' ? 0.5 : 1.0); };
    previous[0] = 0.0;
    for (std::size_t j = 1; j <= m; ++j) previous[j] = previous[j - 1] + gap(y[j - 1]);
    for (std::size_t i = 1; i <= n; ++i) {
        const Unit& u = x[i - 1];
        current[0] = previous[0] + gap(u);
        for (std::size_t j = 1; j <= m; ++j) {
            const Unit& v = y[j - 1];
            double sub;
            if (u.vowel && v.vowel)
                sub = u.base == v.base ? 0.0 : 1.0;
            else if (u.vowel || v.vowel)
                sub = 10.0;
            else if (u.base == v.base)
                sub = u.soft == v.soft ? 0.0 : 0.5;
            else if (devoiced(u.base) == devoiced(v.base))
                sub = 0.5;
            else
                sub = 1.0;
            current[j] = std::min({previous[j - 1] + sub, previous[j] + gap(u), current[j - 1] + gap(v)});
        }
        previous.swap(current);
    }
    return previous[m];
}

bool same_vowels(const std::u32string& a, const std::u32string& b) {
    auto next_vowel = [](const std::u32string& s, std::size_t& i) {
        while (i < s.size() && !is_reduced_vowel(s[i])) ++i;
        return i < s.size() ? s[i++] : U'\0';
    };
    std::size_t i = 0, j = 0;
    for (;;) {
        const char32_t x = next_vowel(a, i), y = next_vowel(b, j);
        if (x != y) return false;
        if (x == U'\0') return true;
    }
}

}  // namespace

// The rules follow the usual account of Russian rhyme in verse studies
// (Жирмунский, «Рифма, её история и теория»; Гаспаров, «Очерк истории
// русского стиха»): a rhyme is the sameness of the stressed vowel and all
// that follows it; an open stressed ending (роса́, мечты́) has nothing after
// the vowel, so the consonant before it must agree as well (роса́ / коса́,
// not роса́ / зима́). Approximate rhymes keep the vowel and most of the
// sounds: a softer or voiced twin, one changed consonant (ве́тер / ве́чер),
// a truncated one whose masculine ending drops a final consonant (скрести́л
// / скрести́), an inexact one whose unstressed vowels and one consonant
// differ after the same consonant (шалфе́ем / успе́ю). The glide й before
// the vowel counts as a weak support the poets of the nineteenth century
// rhymed with any consonant (мои́ / любви́, моя́ / тебя́).
namespace {

bool twin_supports(const std::u32string& a, const std::u32string& b) {
    if (a.empty() || b.empty()) return false;
    return devoiced(a[0]) == devoiced(b[0]);
}

bool weak_support(const std::u32string& s) { return s.empty() || s == U"й"; }

// The consonants right after the stressed vowel, up to the next vowel.
std::u32string_view first_consonants(const std::u32string& tail) {
    std::size_t i = 0;
    while (i < tail.size() && !is_reduced_vowel(tail[i])) ++i;
    return std::u32string_view(tail).substr(0, i);
}

}  // namespace

std::optional<RhymeQuality> compare_rhyme(const RhymeSound& a, const RhymeSound& b) {
    if (a.vowel == 0 || b.vowel == 0 || a.vowel != b.vowel || a.syllables_after != b.syllables_after)
        return std::nullopt;
    const bool supports_agree = a.support == b.support;
    const bool supports_near = supports_agree || twin_supports(a.support, b.support) || weak_support(a.support) ||
                               weak_support(b.support);
    if (a.tail.empty() && b.tail.empty()) {
        if (supports_agree) return RhymeQuality::exact;
        return supports_near ? std::optional(RhymeQuality::approximate) : std::nullopt;
    }
    if (a.tail == b.tail) return RhymeQuality::exact;
    if (a.syllables_after == 0 && (a.tail.empty() || b.tail.empty())) {
        // скрести́л / скрести́: one closing consonant dropped, the support kept.
        const std::u32string& closed = a.tail.empty() ? b.tail : a.tail;
        const bool one_consonant = closed.size() == 1 || (closed.size() == 2 && closed[1] == U'\'');
        return one_consonant && supports_agree ? std::optional(RhymeQuality::approximate) : std::nullopt;
    }
    const double distance = tail_distance(a.tail, b.tail);
    // One changed consonant is still heard as a rhyme in a longer ending;
    // in a masculine one only a softer or voiced twin is.
    if (distance <= (a.syllables_after > 0 ? 1.0 : 0.5))
        return RhymeQuality::approximate;
    if (a.syllables_after > 0 && distance <= 2.0 && first_consonants(a.tail) == first_consonants(b.tail) &&
        !first_consonants(a.tail).empty())
        return RhymeQuality::approximate;
    if (same_vowels(a.tail, b.tail)) return RhymeQuality::assonance;
    return std::nullopt;
}

bool rich_rhyme(const RhymeSound& a, const RhymeSound& b) {
    return !weak_support(a.support) && a.support == b.support && compare_rhyme(a, b) == RhymeQuality::exact;
}

}  // namespace tarvelin::verse
