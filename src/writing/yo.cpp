#include "writing/yo.h"

#include <algorithm>
#include <map>

#include "text/combining.h"
#include "text/lines.h"
#include "verse/letters.h"
#include "verse/verse.h"

namespace tarvelin::writing {

using verse::is_cyrillic;
using verse::is_vowel_letter;
using verse::lower_cyrillic;

namespace {

struct Word {
    std::size_t begin = 0, end = 0;  // in the line
    bool marked = false;             // the author's accent or diaeresis: left as written
};

std::vector<Word> words_of(std::u32string_view line) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!is_cyrillic(line[i])) {
            ++i;
            continue;
        }
        Word w{i, i, false};
        while (w.end < line.size() && (is_cyrillic(line[w.end]) || line[w.end] == kCombiningAcute ||
                                       line[w.end] == U'\u0308')) {
            if (!is_cyrillic(line[w.end])) w.marked = true;
            ++w.end;
        }
        out.push_back(w);
        i = w.end;
    }
    return out;
}

// Words that stand both ways, stressed on the same vowel, each a word of
// its own (все / всё, не́бо / нёбо). Where the two spellings stress different
// vowels (узна́ем / узнаём, слёзы / слезы́) the lexicon tells them apart
// itself; a form the lexicon has with е and the same stress as its ё form is
// otherwise the ё form written plainly (the lexicon's source often writes
// е for ё: еще, елка) and is replaced.
constexpr std::u32string_view kBothWays[] = {
    U"все", U"небо", U"осел", U"берет", U"мел", U"смел", U"сел", U"падеж", U"черт", U"слез", U"нем",
    U"совершенный", U"совершенная", U"совершенное", U"совершенные", U"совершенного", U"совершенной",
    U"совершенном", U"совершенному", U"совершенным", U"совершенными", U"совершенных", U"совершенную",
    U"истекший", U"истекшая", U"истекшее", U"истекшие", U"истекшего", U"истекшей", U"истекшем", U"истекших",
};

bool both_ways(std::u32string_view lower) {
    for (std::u32string_view w : kBothWays)
        if (w == lower) return true;
    return false;
}

// The ё spellings the lexicon knows for a word written with е: one е made ё
// at a time (a Russian word has one ё), with the stressed vowel it carries.
struct YoForm {
    std::size_t at = 0;  // the letter made ё
    int vowel = 0;
};

std::vector<YoForm> yo_forms(const std::u32string& lower, const std::vector<std::size_t>& vowels,
                             const verse::StressLexicon& lexicon) {
    std::vector<YoForm> out;
    std::u32string variant = lower;
    for (std::size_t k = 0; k < vowels.size(); ++k) {
        const std::size_t at = vowels[k];
        if (lower[at] != U'е') continue;
        variant[at] = U'ё';
        if (lexicon.find_as_written(variant)) out.push_back({at, static_cast<int>(k)});
        variant[at] = U'е';
    }
    return out;
}

}  // namespace

YoResult place_yo(std::u32string_view text, const verse::StressLexicon& lexicon, const verse::LemmaSource* lemmas) {
    YoResult out;
    out.text.assign(text);
    const std::vector<std::u32string_view> lines = split_lines(text);
    // The metre is heard only when a choice needs it.
    std::optional<verse::VerseAnalysis> verse;
    std::map<int, const verse::VerseLine*> verse_lines;
    auto scan_of = [&](int line) -> const verse::LineScan* {
        if (!verse) {
            verse = verse::analyze_verse(text, lexicon, lemmas);
            for (const verse::VerseLine& l : verse->lines) verse_lines[l.number] = &l;
        }
        if (verse->metre == verse::Metre::none || verse->metre == verse::Metre::free) return nullptr;
        const auto it = verse_lines.find(line);
        return it == verse_lines.end() ? nullptr : &it->second->scan;
    };
    std::size_t line_start = 0;
    std::u32string lower;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::u32string_view line = lines[n];
        line_start = static_cast<std::size_t>(line.data() - text.data());
        for (const Word& w : words_of(line)) {
            if (w.marked) continue;
            const std::u32string_view written = line.substr(w.begin, w.end - w.begin);
            lower.clear();
            std::vector<std::size_t> vowels;
            for (char32_t c : written) {
                if (is_vowel_letter(c)) vowels.push_back(lower.size());
                lower.push_back(lower_cyrillic(c));
            }
            if (lower.find(U'ё') != std::u32string::npos || lower.find(U'е') == std::u32string::npos) continue;
            const std::vector<YoForm> yo = yo_forms(lower, vowels, lexicon);
            if (yo.empty()) continue;
            auto spelled = [&](std::size_t at) {
                std::u32string s(written);
                s[at] = s[at] == U'Е' ? U'Ё' : U'ё';
                return s;
            };
            std::optional<verse::StressCandidates> plain = lexicon.find_as_written(lower);
            if (plain && yo.size() == 1 && !both_ways(lower)) {
                bool elsewhere = false;
                for (int k = 0; k < plain->count; ++k) elsewhere = elsewhere || plain->vowel[static_cast<std::size_t>(k)] != yo[0].vowel;
                if (!elsewhere) plain.reset();
            }
            const int line_number = static_cast<int>(n) + 1;
            const int column = static_cast<int>(w.begin) + 1;
            if (!plain && yo.size() == 1) {
                const std::u32string to = spelled(yo[0].at);
                out.text[line_start + w.begin + yo[0].at] = to[yo[0].at];
                out.replaced.push_back({line_number, column, std::u32string(written), to});
                continue;
            }
            YoChoice choice;
            choice.line = line_number;
            choice.column = column;
            choice.word.assign(written);
            if (plain) choice.options.push_back(choice.word);
            for (const YoForm& f : yo) choice.options.push_back(spelled(f.at));
            // The metre decides only where the readings stress different
            // vowels (узна́ем / узнаём); все and всё sound alike to it.
            if (const verse::LineScan* scan = scan_of(line_number)) {
                std::optional<int> stressed;
                for (std::size_t k = 0; k < vowels.size(); ++k)
                    if (std::find(scan->stresses.begin(), scan->stresses.end(), w.begin + vowels[k]) !=
                        scan->stresses.end())
                        stressed = static_cast<int>(k);
                if (stressed) {
                    std::vector<std::u32string> wanted;
                    for (const YoForm& f : yo)
                        if (f.vowel == *stressed) wanted.push_back(spelled(f.at));
                    bool plain_fits = false;
                    if (plain)
                        for (int k = 0; k < plain->count; ++k)
                            plain_fits = plain_fits || plain->vowel[static_cast<std::size_t>(k)] == *stressed;
                    if (plain_fits && wanted.empty()) choice.metre_choice = choice.word;
                    else if (!plain_fits && wanted.size() == 1) choice.metre_choice = wanted[0];
                }
            }
            out.choices.push_back(std::move(choice));
        }
    }
    return out;
}

}  // namespace tarvelin::writing
