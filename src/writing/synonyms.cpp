#include "writing/synonyms.h"

#include <algorithm>

#include "text/combining.h"
#include "text/lines.h"
#include "text/utf8.h"
#include "verse/letters.h"
#include "writing/word_stress.h"

namespace tarvelin::writing {

namespace {

bool classical_or_accentual(verse::Metre metre) { return metre != verse::Metre::none && metre != verse::Metre::free; }

// The stress of each word of a synonym (a few are phrases: брать внаймы).
void describe(Synonym& s, const verse::StressLexicon& lexicon) {
    std::size_t start = 0;
    while (start <= s.word.size()) {
        std::size_t space = s.word.find(U' ', start);
        if (space == std::u32string::npos) space = s.word.size();
        const std::u32string_view part = std::u32string_view(s.word).substr(start, space - start);
        if (!s.stressed.empty()) s.stressed.push_back(U' ');
        std::optional<WordStress> w = read_word_stress(part, lexicon);
        // A form the lexicon lacks takes the stress of its dictionary form
        // when the stress falls on the letters they share (тоскли́вый: тоскли́вые).
        if (w && !w->readings.empty() && w->readings.front().guessed && s.lemma.find(U' ') == std::u32string::npos) {
            const std::optional<WordStress> lemma = read_word_stress(s.lemma, lexicon);
            if (lemma && !lemma->readings.empty() && !lemma->readings.front().guessed) {
                std::size_t shared = 0;
                while (shared < w->lower.size() && shared < lemma->lower.size() && w->lower[shared] == lemma->lower[shared])
                    ++shared;
                const int v = lemma->readings.front().vowel;
                if (lemma->vowels[static_cast<std::size_t>(v)] < shared && v < static_cast<int>(w->vowels.size()))
                    w->readings.front() = {v, false, false};
            }
        }
        if (w && !w->readings.empty()) {
            // A monosyllabic word of a phrase (в, на) is stressed as the metre
            // wants; it counts here as the lexicon gives it.
            s.stressed += stressed_text(*w, w->readings.front());
            s.scheme += scheme_of(*w, w->readings.front());
            s.syllables += static_cast<int>(w->vowels.size());
            s.guessed = s.guessed || w->readings.front().guessed;
        } else {
            s.stressed += part;
            if (w) s.scheme += std::u32string(w->vowels.size(), U'-');
        }
        start = space + 1;
    }
}

// The line keeps its metre: no more breaks, the same feet and the same
// ending (a feminine line end stays feminine, for its rhyme).
// The synonym written as the word it replaces: a capital stays a capital.
std::u32string as_written(std::u32string_view original, const std::u32string& synonym) {
    std::u32string out = synonym;
    if (!original.empty() && !out.empty() && verse::lower_cyrillic(original[0]) != original[0] &&
        out[0] >= U'а' && out[0] <= U'я')
        out[0] -= 32;
    else if (!original.empty() && !out.empty() && original[0] == U'Ё' && out[0] == U'ё')
        out[0] = U'Ё';
    return out;
}

}  // namespace

std::optional<FitLine> prepare_fit_line(std::u32string_view text, int line_number, std::u32string_view word,
                                        const verse::StressLexicon& lexicon, std::string& error,
                                        const verse::LemmaSource* lemmas) {
    const std::vector<std::u32string_view> lines = split_lines(text);
    if (line_number < 1 || line_number > static_cast<int>(lines.size())) {
        error = "в тексте нет строки " + std::to_string(line_number) + " (строк в нём " + std::to_string(lines.size()) + ")";
        return std::nullopt;
    }
    FitLine fit;
    fit.line.assign(lines[static_cast<std::size_t>(line_number - 1)]);
    // The word as a whole word, whatever its case and marks.
    const std::u32string wanted = lower_letters(word);
    bool found = false;
    for (std::size_t i = 0; i < fit.line.size() && !found;) {
        if (!verse::is_cyrillic(fit.line[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < fit.line.size() && (verse::is_cyrillic(fit.line[j]) || fit.line[j] == kCombiningAcute ||
                                       fit.line[j] == U'\u0308' || (fit.line[j] == U'-' && j + 1 < fit.line.size() &&
                                                                    verse::is_cyrillic(fit.line[j + 1]))))
            ++j;
        if (lower_letters(std::u32string_view(fit.line).substr(i, j - i)) == wanted) {
            fit.begin = i;
            fit.end = j;
            found = true;
        }
        i = j;
    }
    if (!found) {
        error = "в строке " + std::to_string(line_number) + " нет слова «" + to_utf8(word) + "»";
        return std::nullopt;
    }
    fit.metre = verse::analyze_verse(text, lexicon, lemmas).metre;
    if (classical_or_accentual(fit.metre)) fit.original = verse::scan_line(fit.line, fit.metre, lexicon, lemmas);
    return fit;
}

SynonymResult find_synonyms(std::u32string_view word, const Thesaurus& thesaurus, WordForms* forms,
                            const verse::StressLexicon& lexicon, const FitLine* line, const verse::LemmaSource* lemmas) {
    SynonymResult out;
    out.word.assign(word);
    const std::u32string lower = lower_letters(word);
    // The word itself when the thesaurus has it, else its first dictionary
    // form that the thesaurus has.
    std::vector<std::u32string> candidates{lower};
    // Verse keeps the older -ье of a noun (мгновенье); the thesaurus has -ие.
    if (lower.ends_with(U"ье")) candidates.push_back(lower.substr(0, lower.size() - 2) + U"ие");
    if (forms != nullptr)
        for (std::u32string& stem : forms->stems(lower)) candidates.push_back(std::move(stem));
    for (const std::u32string& c : candidates) {
        if (thesaurus.knows(c)) {
            out.lemma = c;
            break;
        }
    }
    if (out.lemma.empty()) return out;
    for (const std::u32string& lemma : thesaurus.synonyms(out.lemma)) {
        Synonym s;
        s.lemma = lemma;
        if (out.lemma == lower) {
            s.word = lemma;
            s.inflected = true;
        } else if (forms != nullptr && lemma.find(U' ') == std::u32string::npos) {
            const std::vector<std::u32string> made = forms->generate(lemma, lower, out.lemma);
            s.inflected = !made.empty();
            s.word = made.empty() ? lemma : made.front();
        } else {
            s.word = lemma;
        }
        describe(s, lexicon);
        if (line != nullptr && classical_or_accentual(line->metre)) {
            const std::u32string_view original = std::u32string_view(line->line).substr(line->begin, line->end - line->begin);
            const std::u32string changed =
                line->line.substr(0, line->begin) + as_written(original, s.word) + line->line.substr(line->end);
            const verse::LineScan scan = verse::scan_line(changed, line->metre, lexicon, lemmas);
            s.fits = scan.breaks.size() <= line->original.breaks.size() && scan.feet == line->original.feet &&
                     scan.ending == line->original.ending;
        }
        out.synonyms.push_back(std::move(s));
    }
    std::stable_sort(out.synonyms.begin(), out.synonyms.end(),
                     [](const Synonym& a, const Synonym& b) { return a.fits.value_or(false) > b.fits.value_or(false); });
    return out;
}

}  // namespace tarvelin::writing
