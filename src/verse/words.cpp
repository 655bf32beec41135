#include "verse/words.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tarvelin::verse {

namespace {

constexpr char32_t kAcute = U'\u0301';

bool is_cyrillic(char32_t c) { return (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || c == U'ё' || c == U'Ё'; }
bool is_lower_cyrillic(char32_t c) { return (c >= U'а' && c <= U'я') || c == U'ё'; }
char32_t lower(char32_t c) {
    if (c >= U'А' && c <= U'Я') return c + 32;
    if (c == U'Ё') return U'ё';
    return c;
}
bool is_vowel_letter(char32_t c) {
    return std::u32string_view(U"аеёиоуыэюяАЕЁИОУЫЭЮЯ").find(c) != std::u32string_view::npos;
}

bool in_list(std::u32string_view word, std::initializer_list<std::u32string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Words that lean on their neighbours and carry a stress only when the
// metre wants it.
bool is_function_word(std::u32string_view w) {
    return in_list(w, {U"а", U"б", U"без", U"бы", U"в", U"ведь", U"во", U"вот", U"вы", U"вас", U"вам", U"где", U"да",
                       U"для", U"до", U"же", U"ж", U"за", U"и", U"иль", U"из", U"изо", U"им", U"их", U"к", U"ко",
                       U"как", U"кто", U"ли", U"лишь", U"ль", U"меж", U"мне", U"мной", U"мой", U"мы", U"на", U"над",
                       U"нам", U"нас", U"не", U"ней", U"нем", U"нём", U"ни", U"ним", U"но", U"о", U"об", U"он",
                       U"от", U"по", U"под", U"пред", U"при", U"про", U"пусть", U"с", U"сей", U"со", U"там",
                       U"твой", U"свой", U"тех", U"то", U"тот", U"ту", U"ты", U"у", U"уж", U"хоть", U"чем", U"что",
                       U"чтоб", U"я", U"ей", U"ей", U"всё", U"все", U"весь", U"вся", U"сквозь", U"чей", U"тем",
                       U"той", U"том", U"тут", U"раз", U"коль", U"де", U"ка", U"кой", U"сам", U"сих", U"тебе",
                       U"либо", U"нибудь", U"таки", U"кое"});
}

bool is_weak_polysyllable(std::u32string_view w) {
    return in_list(w, {U"через", U"между", U"перед", U"передо", U"около", U"возле", U"или", U"либо", U"чтобы",
                       U"если", U"будто", U"словно", U"даже", U"тоже", U"также", U"меня", U"тебя", U"себя", U"его",
                       U"её", U"ему", U"она", U"оно", U"они", U"моя", U"твоя", U"своя", U"мою", U"твою", U"свою",
                       U"моё", U"твоё", U"когда", U"пока", U"хотя", U"зато", U"обо", U"ото", U"подо", U"надо",
                       U"предо", U"нибудь", U"ещё", U"уже", U"опять", U"какой", U"который", U"этот", U"эта",
                       U"это", U"того", U"тому", U"чтоб", U"нибудь", U"под", U"над"});
}

// Prepositions that may take the stress of a short word after them (на́ гору).
bool can_take_stress(std::u32string_view w) {
    return in_list(w, {U"на", U"за", U"по", U"под", U"из", U"без", U"до", U"от"});
}

constexpr std::array<std::u32string_view, 22> kPrefixes = {
    U"пере", U"недо", U"раз", U"рас", U"без", U"бес", U"при", U"пре", U"про", U"под", U"над", U"не",
    U"за", U"по", U"на", U"от", U"об", U"из", U"ис", U"вы", U"до", U"у"};

int count_vowels(std::u32string_view w) {
    return static_cast<int>(std::count_if(w.begin(), w.end(), is_vowel_letter));
}

// Stress options of a polysyllable from the lexicon, a known stem after a
// prefix, or the suffix model.
void lexical_options(LineWord& word, const StressLexicon& lexicon) {
    const int vowels = static_cast<int>(word.vowel_columns.size());
    if (const std::optional<StressCandidates> c = lexicon.find(word.lower); c && c->count > 0) {
        for (int k = 0; k < c->count; ++k) {
            word.options.push_back({1u << c->vowel[k], 0.0F, false});
            if (c->yo_mask & (1u << k)) word.yo_mask |= static_cast<std::uint8_t>(1u << c->vowel[k]);
        }
        return;
    }
    int stress = -1;
    for (std::u32string_view prefix : kPrefixes) {
        if (word.lower.size() <= prefix.size() + 2 || word.lower.compare(0, prefix.size(), prefix) != 0) continue;
        const std::u32string_view rest = std::u32string_view(word.lower).substr(prefix.size());
        const std::optional<StressCandidates> c = lexicon.find(rest);
        if (!c || c->count != 1) continue;
        // вы- takes the stress of the perfective verbs it makes.
        stress = prefix == U"вы" ? 0 : count_vowels(prefix) + c->vowel[0];
        break;
    }
    if (stress < 0) stress = lexicon.guess(word.lower, vowels);
    for (int v = 0; v < vowels; ++v)
        word.options.push_back({1u << v, v == stress ? 0.0F : 0.8F, true});
}

void add_word(LineWords& out, LineWord word, bool author_marked, std::uint32_t marks, const StressLexicon& lexicon) {
    const int vowels = static_cast<int>(word.vowel_columns.size());
    if (vowels == 0) return;
    const std::size_t yo = word.lower.find(U'ё');
    if (author_marked) {
        word.fixed = true;
        word.kind = vowels == 1 ? WordKind::content_mono : WordKind::poly;
        word.options.push_back({marks, 0.0F, false});
    } else if (yo != std::u32string::npos) {
        word.fixed = true;
        word.kind = vowels == 1 ? (is_function_word(word.lower) ? WordKind::function_mono : WordKind::content_mono)
                                : WordKind::poly;
        const int v = count_vowels(std::u32string_view(word.lower).substr(0, yo));
        word.options.push_back({1u << v, 0.0F, false});
        if (word.kind == WordKind::function_mono) word.options.push_back({0, 0.0F, false});
    } else if (vowels == 1) {
        if (is_function_word(word.lower)) {
            word.kind = WordKind::function_mono;
            word.options.push_back({0, 0.0F, false});
            word.options.push_back({1, 0.05F, false});
        } else {
            word.kind = WordKind::content_mono;
            word.options.push_back({1, 0.0F, false});
        }
    } else {
        word.kind = is_weak_polysyllable(word.lower) ? WordKind::function_poly : WordKind::poly;
        lexical_options(word, lexicon);
        if (word.kind == WordKind::function_poly) word.options.push_back({0, 0.5F, false});
    }
    word.can_take = can_take_stress(word.lower);
    word.first_syllable = out.syllables;
    out.syllables += vowels;
    out.words.push_back(std::move(word));
}

constexpr float kTake = 0.3F;   // по́ морю
constexpr float kYield = 0.5F;

std::vector<std::vector<Choice>> choices_of(const LineWords& lw) {
    std::vector<std::vector<Choice>> out(lw.words.size());
    for (std::size_t w = 0; w < lw.words.size(); ++w) {
        const LineWord& word = lw.words[w];
        for (const StressOption& o : word.options) out[w].push_back({o, OptionRole::normal});
        const bool next_can_yield = w + 1 < lw.words.size() && !lw.words[w + 1].fixed &&
                                    lw.words[w + 1].kind != WordKind::function_mono &&
                                    lw.words[w + 1].vowel_columns.size() <= 2;
        if (word.can_take && word.vowel_columns.size() == 1 && next_can_yield)
            out[w].push_back({{1, kTake, false}, OptionRole::take});
        if (w > 0 && lw.words[w - 1].can_take && lw.words[w - 1].vowel_columns.size() == 1 && !word.fixed &&
            word.kind != WordKind::function_mono && word.vowel_columns.size() <= 2)
            out[w].push_back({{0, kYield, false}, OptionRole::yield});
    }
    return out;
}


}  // namespace

LineWords read_line_words(std::u32string_view line, const StressLexicon& lexicon) {
    LineWords out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!is_cyrillic(line[i])) {
            ++i;
            continue;
        }
        // A word: letters with the author's accents inside; a hyphen cuts it
        // into parts that are scanned as words of their own (кто-то, сине-зелёный).
        LineWord word;
        std::uint32_t marks = 0;
        bool any_lower = false;
        std::vector<std::size_t> upper_vowels;  // columns of capital vowels after the first letter
        std::size_t j = i;
        for (; j < line.size(); ++j) {
            const char32_t c = line[j];
            if (c == kAcute) {
                if (!word.vowel_columns.empty() && word.vowel_columns.back() + 1 == j)
                    marks |= 1u << (word.vowel_columns.size() - 1);
                continue;
            }
            if (!is_cyrillic(c)) break;
            any_lower = any_lower || is_lower_cyrillic(c);
            if (is_vowel_letter(c)) {
                if (c != lower(c) && j > i) upper_vowels.push_back(j);
                if (word.vowel_columns.size() < 31) word.vowel_columns.push_back(j);
            }
            word.lower.push_back(lower(c));
        }
        // A capital vowel inside a lower-case word is the author's stress (вьюгА).
        std::uint32_t capital_marks = 0;
        if (any_lower) {
            for (std::size_t column : upper_vowels) {
                const auto it = std::find(word.vowel_columns.begin(), word.vowel_columns.end(), column);
                if (it != word.vowel_columns.end()) capital_marks |= 1u << (it - word.vowel_columns.begin());
            }
        }
        marks |= capital_marks;
        const bool after_hyphen = i > 0 && line[i - 1] == U'-' && i > 1 && is_cyrillic(line[i - 2]);
        const std::size_t before = out.words.size();
        add_word(out, std::move(word), marks != 0, marks, lexicon);
        // The particles after a hyphen lean on their word (где-то, скажи-ка).
        if (after_hyphen && marks == 0 && out.words.size() > before &&
            in_list(out.words.back().lower, {U"то", U"ка", U"либо", U"нибудь", U"таки", U"де", U"с"})) {
            out.words.back().options.assign(1, StressOption{0, 0.0F, false});
            out.words.back().can_take = false;
        }
        i = j;
        if (i < line.size() && line[i] == U'-') ++i;
    }
    out.choices = choices_of(out);
    return out;
}

}  // namespace tarvelin::verse
