/*
 * Turns a verse analysis into the texts and marks of the verse views: the one-line summary, the
 * per-line table, the detailed line explanation, each metre break's description and remark, editor
 * marks (stresses, breaks, rhyme groups, endings), and a copy of the text with stress accents.
 * break_place widens a break column to its word and syllable, and every text about a break is
 * built from it. BreakDecisions stores decisions keyed by break place and by an id hashed from the
 * line's text, so a decision only applies while the line is unchanged. Line lookups assume a.lines
 * ascends by line number.
 */
#include "report/verse_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/remarks.h"
#include "analysis/text_stats.h"
#include "report/vocabulary.h"
#include "text/case_mapping.h"
#include "text/combining.h"
#include "text/lines.h"
#include "text/numbers.h"
#include "text/utf8.h"
#include "verse/union_find.h"

namespace tarvelin {

using verse::BreakKind;
using verse::Ending;
using verse::Metre;
using verse::MetreBreak;
using verse::RhymeQuality;
using verse::VerseAnalysis;
using verse::VerseLine;

namespace {

// Shown wherever a value is absent: no metre, no foot count or no rhyme letter.
constexpr std::u32string_view NONE_MARK = U"–";
// The summary shows the schemes of this many stanzas; a long text's line
// would otherwise run on for thousands of stanzas.
constexpr std::size_t SUMMARY_STANZAS = 12;

bool is_yo(char32_t c) { return c == U'ё' || c == U'Ё'; }

bool is_sonorant(char32_t c) {
    // The character is case folded first, so upper- and lowercase sonorants both match.
    const char32_t low = fold_case(c);
    return low == U'й' || low == U'л' || low == U'м' || low == U'н' || low == U'р';
}

// Hyphen and combining acute are counted as word characters, so hyphenated and accented words stay
// one span for break_place.
bool in_word(char32_t c) { return is_russian_letter(c) || c == kCombiningAcute || c == U'-'; }

std::u32string capitalised(std::u32string text) {
    // а..я and А..Я lie 0x20 apart in Unicode. ё and any other character are returned unchanged.
    if (!text.empty() && text[0] >= U'а' && text[0] <= U'я') text[0] -= 0x20;
    return text;
}

std::u32string ending_text(Ending ending) {
    switch (ending) {
        case Ending::masculine: return U"мужское";
        case Ending::feminine: return U"женское";
        case Ending::dactylic: return U"дактилическое";
        case Ending::hyperdactylic: return U"гипердактилическое";
    }
    // Reached only for a value outside the listed enumerators, and then yields an empty label.
    return {};
}

std::u32string quality_text(RhymeQuality quality) {
    switch (quality) {
        case RhymeQuality::exact: return U"рифма точная";
        case RhymeQuality::approximate: return U"рифма приблизительная";
        case RhymeQuality::assonance: return U"ассонанс";
    }
    return {};
}

std::u32string break_meaning(BreakKind kind) {
    return kind == BreakKind::stress_on_weak
               ? U"Метр ждёт здесь безударный слог, а слово несёт на нём ударение: ритм спотыкается."
               : U"Метр ждёт здесь ударение, а слог безударный: ритм провисает.";
}

// Both none and free count as no metre, so the metre name, feet and fit are left out or shown as
// dashes.
bool has_metre(const VerseAnalysis& a) { return a.metre != Metre::none && a.metre != Metre::free; }

// Where the syllable after a vowel begins, given the consonants [from, to)
// before the next vowel: a sonorant before another consonant (пол-но, кар-та,
// вой-на) closes the syllable before it; every other cluster opens the next
// one (де-вуш-ка).
std::size_t syllable_cut(std::u32string_view line, std::size_t from, std::size_t to) {
    while (from < to && (line[from] == kCombiningAcute || line[from] == U'-')) ++from;
    // The cut moves only when a sonorant is followed by at least one more consonant. In карта, р
    // and т follow а, so the cut falls after р (кар-та). In пальто, the ь after л stays with it
    // (паль-то). A lone consonant, as in мама, returns from and opens the next syllable (ма-ма).
    if (from + 1 < to && is_sonorant(line[from])) {
        std::size_t cut = from + 1;
        if (cut + 1 < to && (line[cut] == U'ь' || line[cut] == U'Ь')) ++cut;
        return cut;
    }
    return from;
}

// Rounds to the nearest whole percent: 0.875 gives 88.
std::u32string percent(double share) { return number_text(std::llround(share * 100.0)); }

// The place of each line in its stanza: the metre's foot pattern repeats
// over it.
std::vector<int> places_in_stanzas(const VerseAnalysis& a) {
    // Assumes the lines come in stanza order. Lines beyond the stanzas' total keep place 0.
    std::vector<int> places(a.lines.size(), 0);
    std::size_t i = 0;
    for (const verse::VerseStanza& s : a.stanzas)
        for (std::size_t k = 0; k < s.line_numbers.size() && i < places.size(); ++k, ++i)
            places[i] = static_cast<int>(k);
    return places;
}


std::u32string in_metre_text(const VerseAnalysis& a, const VerseLine& line, int place,
                             const BreakDecisions& decisions) {
    if (!has_metre(a)) return std::u32string(NONE_MARK);
    if (line.scan.breaks.empty()) {
        if (line.fits) return U"да";
        if (!a.feet.empty() && line.scan.feet) {
            // The expected count cycles through the metre's feet by place: feet {4, 3} with place
            // 2 give index 0, so 4.
            const int expected = a.feet[static_cast<std::size_t>(place) % a.feet.size()];
            return U"стоп " + number_text(*line.scan.feet) + U" вместо " + number_text(expected);
        }
        return U"нет";
    }
    std::vector<std::u32string> parts;
    for (const MetreBreak& b : line.scan.breaks) {
        std::u32string part = break_kind_text(b.kind) + U" «" + break_place(line.text, b.column).syllable + U"»";
        // The decision label is appended only when a decision is stored for this exact break.
        if (const auto decision = decisions.find(line, b)) part += U" — " + decision_status_label(decision);
        parts.push_back(std::move(part));
    }
    return join(parts, U"; ");
}

// A stressed е the analysis reads as ё is written ё: the letter carries its
// stress, and a reader sees what was heard (черный: чёрный).
std::u32string stressed_line(std::u32string_view line, const std::vector<std::size_t>& stresses,
                             const std::vector<std::size_t>& yo = {}) {
    // Stress columns beyond the line are ignored.
    std::vector<bool> stressed(line.size(), false);
    for (std::size_t c : stresses)
        if (c < line.size()) stressed[c] = true;
    std::u32string out;
    out.reserve(line.size() + stresses.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A stressed е listed in yo becomes ё and gets no accent, because ё already marks the
        // stress.
        const bool read_yo = stressed[i] && (line[i] == U'е' || line[i] == U'Е') &&
                             std::find(yo.begin(), yo.end(), i) != yo.end();
        if (read_yo) {
            out.push_back(line[i] == U'е' ? U'ё' : U'Ё');
            continue;
        }
        out.push_back(line[i]);
        // Skips adding an accent when the text already has one after this vowel.
        const bool already = i + 1 < line.size() && line[i + 1] == kCombiningAcute;
        if (stressed[i] && is_vowel(line[i]) && !is_yo(line[i]) && !already) out.push_back(kCombiningAcute);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- tab texts

std::u32string verse_tab_summary(const VerseAnalysis& a) {
    // An empty analysis and a one-line analysis (Metre::none) each get their own sentence instead
    // of a metre name.
    if (a.lines.empty()) return U"В тексте нет строк стиха, поэтому метр и рифмы не определены.";
    if (a.metre == Metre::none)
        return U"В тексте одна строка стиха: метр и рифмы определяются по двум строкам и больше.";
    std::u32string out = a.name;
    if (has_metre(a)) out += U" · в метре " + percent(a.fit) + U" % строк";
    // Whether the rhyme part is shown depends on any line carrying a rhyme letter, not on
    // a.rhymes.
    const bool any_rhyme = std::any_of(a.lines.begin(), a.lines.end(), [](const VerseLine& l) { return l.rhyme; });
    if (!any_rhyme) return out + U" · без рифмы";
    out += U" · рифмовка";
    // Shows at most SUMMARY_STANZAS schemes, followed by an ellipsis when there are more.
    for (std::size_t i = 0; i < a.stanzas.size() && i < SUMMARY_STANZAS; ++i) out += U" " + a.stanzas[i].rhyme_scheme;
    if (a.stanzas.size() > SUMMARY_STANZAS) out += U" …";
    return out;
}

std::vector<int> verse_line_places(const VerseAnalysis& a) { return places_in_stanzas(a); }

// place must be the line's index within its stanza, as verse_line_places returns, for the
// foot-mismatch text to be right.
VerseRow verse_table_row(const VerseAnalysis& a, std::size_t index, int place, const BreakDecisions& decisions) {
    const VerseLine& l = a.lines[index];
    return {l.number, l.scan.scheme, l.scan.feet ? number_text(*l.scan.feet) : std::u32string(NONE_MARK),
            ending_text(l.scan.ending), l.rhyme ? std::u32string(1, *l.rhyme) : std::u32string(NONE_MARK),
            in_metre_text(a, l, place, decisions)};
}

std::vector<VerseRow> verse_table_rows(const VerseAnalysis& a, const BreakDecisions& decisions) {
    const std::vector<int> places = places_in_stanzas(a);
    std::vector<VerseRow> rows;
    rows.reserve(a.lines.size());
    // places is computed once for all rows instead of once per line.
    for (std::size_t i = 0; i < a.lines.size(); ++i) rows.push_back(verse_table_row(a, i, places[i], decisions));
    return rows;
}

std::vector<std::u32string> cells(const VerseRow& row) {
    return {number_text(row.line), row.scheme, row.feet, row.ending, row.rhyme, row.in_metre};
}

std::optional<std::size_t> verse_line_index(const VerseAnalysis& a, int line_number) {
    // Binary search over a.lines, which must be sorted by number; a number that is absent gives
    // nullopt.
    const auto it = std::lower_bound(a.lines.begin(), a.lines.end(), line_number,
                                     [](const VerseLine& l, int n) { return l.number < n; });
    if (it == a.lines.end() || it->number != line_number) return std::nullopt;
    return static_cast<std::size_t>(it - a.lines.begin());
}

std::u32string verse_line_explanation(const VerseAnalysis& a, std::size_t index, const BreakDecisions& decisions,
                                      const std::optional<std::u32string>& confirmation) {
    // An index out of range yields an empty text.
    if (index >= a.lines.size()) return {};
    const VerseLine& l = a.lines[index];
    std::vector<std::u32string> out{U"Строка " + number_text(l.number), strip(stressed_line(l.text, l.scan.stresses, l.scan.yo)),
                                    U""};
    out.push_back(U"Схема: " + l.scan.scheme);
    if (has_metre(a)) {
        out.push_back(U"Метр: " + a.name);
        out.push_back(U"Стопы: " + (l.scan.feet ? number_text(*l.scan.feet) : std::u32string(NONE_MARK)));
    }
    out.push_back(U"Окончание: " + ending_text(l.scan.ending));
    if (has_metre(a)) {
        // The whole places vector is built just to read this one index.
        const int place = places_in_stanzas(a)[index];
        std::u32string fits = l.fits ? U"да" : U"нет";
        // The foot mismatch is spelled out only when there are no breaks to explain why the line
        // does not fit.
        if (!l.fits && l.scan.breaks.empty() && !a.feet.empty() && l.scan.feet)
            fits += U": стоп " + number_text(*l.scan.feet) + U", а метр ждёт " +
                    number_text(a.feet[static_cast<std::size_t>(place) % a.feet.size()]);
        out.push_back(U"В метре: " + fits);
    }
    if (!l.scan.guessed.empty()) {
        std::vector<std::u32string> words;
        for (std::size_t c : l.scan.guessed) words.push_back(U"«" + break_place(l.text, c).word + U"»");
        out.push_back(U"Ударение угадано, слова нет в словаре: " + join(words, U", ") + U".");
    }
    if (!l.scan.breaks.empty()) {
        out.emplace_back();
        out.push_back(U"Сбои метра:");
        for (std::size_t i = 0; i < l.scan.breaks.size(); ++i) {
            const MetreBreak& b = l.scan.breaks[i];
            // Breaks are numbered from 1 and columns are shown 1-based, so column 0 prints as
            // Столбец 1.
            out.push_back(number_text(static_cast<long long>(i + 1)) + U". Столбец " +
                          number_text(static_cast<long long>(b.column) + 1) + U": " + break_text(l.text, b) + U".");
            out.push_back(break_meaning(b.kind));
            out.push_back(U"Решение: " + decision_status_label(decisions.find(l, b)));
        }
    }
    out.emplace_back();
    std::vector<std::u32string> rhymes;
    for (const verse::RhymePair& r : a.rhymes) {
        // Every rhyme pair that touches this line is listed; an empty list prints Рифмы нет.
        if (r.first != l.number && r.second != l.number) continue;
        const int other = r.first == l.number ? r.second : r.first;
        const auto at = verse_line_index(a, other);
        // The partner's text is left empty when its number has no verse line.
        const std::u32string other_text = at ? strip(a.lines[*at].text) : std::u32string();
        rhymes.push_back((l.rhyme ? U"Рифма " + std::u32string(1, *l.rhyme) : std::u32string(U"Рифма")) +
                         U" — со строкой " + number_text(other) + U" «" + other_text + U"»: " + quality_text(r.quality) +
                         U".");
    }
    if (rhymes.empty()) rhymes.emplace_back(U"Рифмы нет.");
    out.insert(out.end(), rhymes.begin(), rhymes.end());
    // The confirmation is appended after a blank line, and only when it is present and not empty.
    if (confirmation && !confirmation->empty()) {
        out.emplace_back();
        out.push_back(*confirmation);
    }
    return join(out, U"\n");
}

// ---------------------------------------------------------------- breaks

BreakPlace break_place(std::u32string_view line, std::size_t column) {
    BreakPlace place;
    // A column past the end of the line gives an empty place with default spans.
    if (column >= line.size()) return place;
    std::size_t ws = column;
    std::size_t we = column;
    while (ws > 0 && in_word(line[ws - 1])) --ws;
    while (we < line.size() && in_word(line[we])) ++we;
    while (ws < column && line[ws] == U'-') ++ws;
    while (we > column + 1 && line[we - 1] == U'-') --we;
    // The word spans the in_word characters around the column, then edge hyphens are trimmed, but
    // never past the column, so ws <= column < we.
    place.word_start = ws;
    place.word_end = we;
    place.word = std::u32string(line.substr(ws, we - ws));

    std::size_t start = ws;
    // Trace for карта with the break at column 4 (the final а): the vowel at 1 is found, and
    // syllable_cut over р, т gives start 3. No vowel follows, so end is the word end 5 and the
    // syllable is та. At column 1 there is no earlier vowel, so start is the word start, and the
    // cut over р, т ends the syllable at 3: кар.
    for (std::size_t p = column; p > ws; --p)
        if (is_vowel(line[p - 1])) {
            start = syllable_cut(line, p, column);
            break;
        }
    std::size_t end = we;
    for (std::size_t n = column + 1; n < we; ++n)
        if (is_vowel(line[n])) {
            end = syllable_cut(line, column + 1, n);
            break;
        }
    std::u32string syllable(line.substr(start, end - start));
    // Accents and hyphens are removed from the syllable shown, but kept in the word.
    std::erase_if(syllable, [](char32_t c) { return c == kCombiningAcute || c == U'-'; });
    place.syllable = std::move(syllable);
    return place;
}

std::u32string break_kind_text(BreakKind kind) {
    return kind == BreakKind::stress_on_weak ? U"ударение на слабом месте" : U"нет ударения на сильном месте";
}

std::u32string break_text(std::u32string_view line, const MetreBreak& b) {
    const BreakPlace place = break_place(line, b.column);
    std::u32string out = break_kind_text(b.kind) + U": слог «" + place.syllable + U"»";
    std::u32string bare_word = place.word;
    std::erase(bare_word, kCombiningAcute);
    // The word is named only when it differs from the syllable, so a one-syllable word is not
    // repeated.
    if (bare_word != place.syllable) out += U" в слове «" + place.word + U"»";
    return out;
}

std::u32string verse_break_id(const VerseLine& line, const MetreBreak& b) {
    // The line text is part of the hashed key, so editing the line changes the id and any stored
    // decision stops matching.
    return sha1_prefix16(std::u32string(key(Category::metre)) + U"|" + number_text(line.number) + U"|" +
                         number_text(static_cast<long long>(b.column)) + U"|" + to_u32(verse::break_id(b.kind)) +
                         U"|" + line.text);
}

void BreakDecisions::set(const VerseLine& line, const MetreBreak& b, Decision decision) {
    // A second decision for the same place and id replaces the first; decisions with different ids
    // at one place coexist.
    by_place_[{line.number, b.column, b.kind}].insert_or_assign(verse_break_id(line, b), decision);
}

std::optional<Decision> BreakDecisions::find(const VerseLine& line, const MetreBreak& b, std::u32string* id) const {
    const auto place = by_place_.find({line.number, b.column, b.kind});
    // Looks up the place first, then the id. The id is written to the out parameter only on a
    // match.
    if (place == by_place_.end()) return std::nullopt;
    std::u32string hashed = verse_break_id(line, b);
    const auto it = place->second.find(hashed);
    if (it == place->second.end()) return std::nullopt;
    if (id) *id = std::move(hashed);
    return it->second;
}

std::size_t BreakDecisions::size() const {
    std::size_t n = 0;
    // Counts ids, not places, because one place can hold decisions for several line texts.
    for (const auto& [place, ids] : by_place_) n += ids.size();
    return n;
}

Remark verse_break_remark(const VerseLine& line, const MetreBreak& b, const BreakDecisions& decisions) {
    const BreakPlace place = break_place(line.text, b.column);
    Remark remark;
    remark.id = verse_break_id(line, b);
    remark.category = Category::metre;
    // A stress against the metre is heard at once; a missing one, less.
    remark.severity = b.kind == BreakKind::stress_on_weak ? Severity::medium : Severity::weak;
    remark.kind = b.kind == BreakKind::stress_on_weak ? RemarkKind::stress_on_weak : RemarkKind::missing_stress;
    remark.line_number = line.number;
    // The remark spans the whole word that contains the break.
    remark.start = TextPosition::at(line.number, place.word_start);
    remark.end = TextPosition::at(line.number, place.word_end);
    remark.title = capitalised(break_kind_text(b.kind));
    remark.message = capitalised(break_text(line.text, b)) + U", столбец " +
                number_text(static_cast<long long>(b.column) + 1) + U". " + break_meaning(b.kind);
    remark.fragment = place.word;
    // Carries the stored decision, if any, so the remark reflects it.
    remark.decision = decisions.find(line, b);
    return remark;
}

// ---------------------------------------------------------- editor marks

std::vector<VerseLineMarks> verse_marks(const VerseAnalysis& a, const BreakDecisions& decisions) {
    const std::size_t n = a.lines.size();
    verse::UnionFind groups(n);
    std::vector<bool> rhymed(n, false);
    for (const verse::RhymePair& r : a.rhymes) {
        const auto i = verse_line_index(a, r.first);
        const auto j = verse_line_index(a, r.second);
        // A pair that names a line missing from a.lines is skipped.
        if (!i || !j) continue;
        rhymed[*i] = rhymed[*j] = true;
        groups.join(*j, *i);
    }
    std::vector<int> group_number(n, -1);
    int next_group = 0;

    std::vector<VerseLineMarks> marks;
    marks.reserve(n);
    // These buffers are reused across lines to avoid reallocating them.
    std::vector<std::size_t> guessed;
    std::vector<std::size_t> yo;
    for (std::size_t i = 0; i < n; ++i) {
        const VerseLine& l = a.lines[i];
        VerseLineMarks m;
        m.line_number = l.number;
        // The guesses looked up in a sorted copy: a search of the list per
        // stress was quadratic on a long line.
        guessed.assign(l.scan.guessed.begin(), l.scan.guessed.end());
        std::sort(guessed.begin(), guessed.end());
        yo.assign(l.scan.yo.begin(), l.scan.yo.end());
        std::sort(yo.begin(), yo.end());
        m.stresses.reserve(l.scan.stresses.size());
        for (std::size_t c : l.scan.stresses)
            m.stresses.push_back({c, std::binary_search(guessed.begin(), guessed.end(), c),
                                  std::binary_search(yo.begin(), yo.end(), c)});
        for (const MetreBreak& b : l.scan.breaks) {
            std::u32string id;
            const std::optional<Decision> decision = decisions.find(l, b, &id);
            // Breaks whose decision hides_mark accepts get no editor mark.
            if (hides_mark(decision)) continue;
            m.breaks.push_back({b.column, b.kind, std::move(id), decision});
        }
        m.rhyme = l.rhyme;
        // Lines without a rhyme partner get no rhyme_group.
        if (rhymed[i]) {
            int& g = group_number[groups.find(i)];
            if (g < 0) g = next_group++;
            m.rhyme_group = g;
        }
        if (!l.scan.stresses.empty()) {
            const std::size_t last = *std::max_element(l.scan.stresses.begin(), l.scan.stresses.end());
            // The ending runs from the last stress to the last letter or accent, dropping trailing
            // punctuation. For небо, stressed at column 1, it is [1, 4). It always covers at least
            // the stressed character.
            std::size_t end = l.text.size();
            while (end > last + 1 && !is_russian_letter(l.text[end - 1]) && l.text[end - 1] != kCombiningAcute) --end;
            m.ending_start = last;
            m.ending_end = std::max(end, last + 1);
        }
        marks.push_back(std::move(m));
    }
    return marks;
}

// ------------------------------------------------------------------ copy

std::u32string text_with_stresses(std::u32string_view text, const VerseAnalysis& a) {
    std::u32string out;
    // Leaves room for about one accent per four characters.
    out.reserve(text.size() + text.size() / 4);
    const std::vector<std::u32string_view> lines = split_lines(text);
    std::size_t next_verse = 0;
    std::size_t copied = 0;  // text[0, copied) is already in out
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t start = static_cast<std::size_t>(lines[i].data() - text.data());
        out.append(text.substr(copied, start - copied));  // the line break before this line
        const int number = static_cast<int>(i) + 1;
        while (next_verse < a.lines.size() && a.lines[next_verse].number < number) ++next_verse;
        // A line is accented only when a verse line has its number and the same text; any other
        // line is copied unchanged.
        const bool verse = next_verse < a.lines.size() && a.lines[next_verse].number == number &&
                           a.lines[next_verse].text == lines[i];
        if (verse)
            out += stressed_line(lines[i], a.lines[next_verse].scan.stresses, a.lines[next_verse].scan.yo);
        else
            out.append(lines[i]);
        copied = start + lines[i].size();
    }
    // Copies whatever follows the last line, such as a final line break.
    out.append(text.substr(copied));
    return out;
}

}  // namespace tarvelin
