#include "verse/verse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <span>

#include "text/lines.h"
#include "verse/letters.h"
#include "verse/rhyme.h"
#include "verse/scan.h"
#include "verse/union_find.h"
#include "verse/words.h"

namespace tarvelin::verse {

namespace {

constexpr std::array<Metre, 5> kClassical = {Metre::iamb, Metre::trochee, Metre::dactyl, Metre::amphibrach,
                                             Metre::anapaest};
// One feet count names the poem when this share of its lines has it; past
// that the feet vary, and an iamb whose feet vary is вольный ямб even when
// most of its lines have six (a stray line is a scansion's doubt or a
// shortened close, more than one in five is the poet's choice).
constexpr double kFeetAgreement = 0.8;
// A pattern of feet (4/3) names the poem when this share of its lines
// follows it and the poem repeats it at least twice; a stanza's pattern is
// at most as long as the longest stanza a poem usually has, eight lines.
constexpr double kPatternAgreement = 0.8;
constexpr int kLongestPattern = 8;
// Accentual verse is chosen only when it explains this much more of the lines.
constexpr double kAccentualGain = 0.15;
constexpr double kClassicalGood = 0.75;
constexpr double kSomeMetre = 0.5;
constexpr int kRhymeReach = 4;  // lines apart, within a stanza
constexpr int kWindow = 4;      // lines per stanza in a text without blank lines
constexpr std::size_t kSampleLines = 400;

bool read_as_yo(const LineScan& scan, std::size_t column) {
    return std::find(scan.yo.begin(), scan.yo.end(), column) != scan.yo.end();
}

bool has_vowel(std::u32string_view line) {
    return std::any_of(line.begin(), line.end(), is_vowel_letter);
}

struct PoemLine {
    int number = 0;
    std::u32string text;
    int stanza = 0;
    int place = 0;  // index within the stanza
    LineWords words;  // read only for the lines of the sample
    bool read = false;
};

// A line's words: kept for the sample, read afresh into `scratch` otherwise,
// so that a long text never holds the words of all its lines at once.
const LineWords& words_of(const PoemLine& line, WordReader& reader, LineWords& scratch) {
    if (line.read) return line.words;
    reader.read(line.text, scratch);
    return scratch;
}

// The feet every line shares, or the pattern the lines of each stanza repeat.
// Counts of feet values, smallest value first: the most frequent value,
// the smallest of equals, as a sorted map would give it.
struct FeetCounts {
    std::vector<int> count;  // by feet value
    int total = 0;
    void add(int feet) {
        if (static_cast<std::size_t>(feet) >= count.size()) count.resize(static_cast<std::size_t>(feet) + 1, 0);
        ++count[static_cast<std::size_t>(feet)];
        ++total;
    }
    [[nodiscard]] int mode() const {
        return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    }
};

std::vector<int> feet_of(const std::vector<PoemLine>& lines, const std::vector<LineScan>& scans) {
    FeetCounts counts;
    for (const LineScan& s : scans)
        if (s.feet) counts.add(*s.feet);
    if (counts.total == 0) return {};
    const int mode = counts.mode();
    if (counts.count[static_cast<std::size_t>(mode)] >= kFeetAgreement * static_cast<double>(counts.total)) return {mode};
    for (int period = 2; period <= kLongestPattern; ++period) {
        // Seen once, a pattern is only the feet of those lines (4/4/3 in a quatrain).
        if (counts.total < 2 * period) break;
        std::vector<FeetCounts> by_place(static_cast<std::size_t>(period));
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (scans[i].feet) by_place[static_cast<std::size_t>(lines[i].place % period)].add(*scans[i].feet);
        std::vector<int> pattern;
        int agree = 0;
        for (const FeetCounts& place : by_place) {
            if (place.total == 0) break;
            const int best = place.mode();
            pattern.push_back(best);
            agree += place.count[static_cast<std::size_t>(best)];
        }
        if (static_cast<int>(pattern.size()) != period) continue;
        if (std::all_of(pattern.begin(), pattern.end(), [&](int f) { return f == pattern[0]; })) continue;
        if (agree >= kPatternAgreement * static_cast<double>(counts.total)) {
            // 4/3/4/3 is the pattern 4/3: the shortest period that repeats.
            for (int shorter = 1; shorter < period; ++shorter) {
                if (period % shorter != 0) continue;
                bool repeats = true;
                for (int k = shorter; k < period && repeats; ++k)
                    repeats = pattern[static_cast<std::size_t>(k)] == pattern[static_cast<std::size_t>(k - shorter)];
                if (repeats) {
                    pattern.resize(static_cast<std::size_t>(shorter));
                    break;
                }
            }
            return pattern;
        }
    }
    return {};
}

bool line_fits(const LineScan& scan, const std::vector<int>& feet, int place) {
    if (!scan.breaks.empty()) return false;
    if (feet.empty() || !scan.feet) return true;
    return *scan.feet == feet[static_cast<std::size_t>(place) % feet.size()];
}

struct Fit {
    std::vector<LineScan> scans;
    std::vector<int> feet;
    double share = 0.0;        // lines that fit, feet included
    double clean_share = 0.0;  // lines without breaks: what compares metres
    double cost = 0.0;
};

// How well a metre fits the lines at `sample` (all lines when empty).
Fit fit_metre(const std::vector<PoemLine>& lines, WordReader& reader, Metre metre,
              const std::vector<std::size_t>& sample = {}) {
    Fit fit;
    if (!sample.empty()) {
        int clean = 0;
        for (std::size_t i : sample) {
            const LineScan scan = scan_words(lines[i].words, metre);
            fit.cost += scan.cost;
            clean += scan.breaks.empty() ? 1 : 0;
        }
        fit.clean_share = static_cast<double>(clean) / static_cast<double>(sample.size());
        return fit;
    }
    fit.scans.reserve(lines.size());
    LineWords scratch;
    for (const PoemLine& line : lines) {
        fit.scans.push_back(scan_words(words_of(line, reader, scratch), metre));
        fit.cost += fit.scans.back().cost;
    }
    fit.feet = feet_of(lines, fit.scans);
    int fitting = 0;
    int clean = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        fitting += line_fits(fit.scans[i], fit.feet, lines[i].place) ? 1 : 0;
        clean += fit.scans[i].breaks.empty() ? 1 : 0;
    }
    const double n = std::max<double>(1.0, static_cast<double>(lines.size()));
    fit.share = static_cast<double>(fitting) / n;
    fit.clean_share = static_cast<double>(clean) / n;
    return fit;
}

std::u32string feet_text(const std::vector<int>& feet) {
    std::u32string out;
    for (std::size_t i = 0; i < feet.size(); ++i) {
        if (i > 0) out += U'/';
        for (char c : std::to_string(feet[i])) out += static_cast<char32_t>(c);
    }
    return out;
}

std::u32string metre_name(Metre metre, const std::vector<int>& feet) {
    switch (metre) {
        case Metre::none: return U"";
        case Metre::free: return U"Свободный стих";
        case Metre::dolnik: return feet.size() == 1 ? U"Дольник " + feet_text(feet) + U"-иктный" : U"Дольник";
        case Metre::taktovik: return feet.size() == 1 ? U"Тактовик " + feet_text(feet) + U"-иктный" : U"Тактовик";
        default: break;
    }
    const std::u32string base = metre == Metre::iamb ? U"ямб" : metre == Metre::trochee ? U"хорей"
                                : metre == Metre::dactyl ? U"дактиль" : metre == Metre::amphibrach ? U"амфибрахий"
                                                                                                  : U"анапест";
    std::u32string capital = base;
    capital[0] = capital[0] - 32;
    if (feet.empty()) return (metre == Metre::iamb ? U"Вольный " : U"Разностопный ") + base;
    return capital + U" " + feet_text(feet) + U"-стопный";
}

// At a line's end, where the metre leaves a word two readings (племена́ /
// пле́мена), the one that rhymes with a line near it wins: a line that
// rhymes with none of its neighbours is read again with each other reading
// of its last word, and keeps one that rhymes and costs the metre no more
// than a skipped stress or two.
constexpr double kRhymeSwitch = 0.35;

bool rhymes_near(const std::vector<PoemLine>& lines, const std::vector<LineScan>& scans, std::size_t j,
                 const LineScan& scan) {
    if (scan.stresses.empty()) return false;
    const RhymeSound sound = rhyme_sound(lines[j].text, scan.stresses.back(), read_as_yo(scan, scan.stresses.back()));
    const std::size_t from = j >= kRhymeReach ? j - kRhymeReach : 0;
    const std::size_t to = std::min(lines.size(), j + kRhymeReach + 1);
    for (std::size_t k = from; k < to; ++k) {
        if (k == j || lines[k].stanza != lines[j].stanza || scans[k].stresses.empty()) continue;
        const std::size_t at = scans[k].stresses.back();
        const std::optional<RhymeQuality> q =
            compare_rhyme(sound, rhyme_sound(lines[k].text, at, read_as_yo(scans[k], at)));
        if (q && *q != RhymeQuality::assonance) return true;
    }
    return false;
}

bool prefer_rhyming_readings(const std::vector<PoemLine>& lines, std::vector<LineScan>& scans, WordReader& reader,
                             Metre metre) {
    bool changed = false;
    LineWords scratch;
    LineWords forced;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (!reader.ends_in_homograph(lines[j].text) || rhymes_near(lines, scans, j, scans[j])) continue;
        const LineWords& lw = words_of(lines[j], reader, scratch);
        if (lw.words.empty() || scans[j].stresses.empty()) continue;
        const std::size_t last = lw.words.size() - 1;
        const LineWord& word = lw.words[last];
        if (word.fixed || word.kind != WordKind::poly) continue;
        const std::span<const Choice> options = lw.choices_of(last);
        int readings = 0;
        for (const Choice& c : options) readings += c.role == OptionRole::normal && !c.option.guessed ? 1 : 0;
        if (readings < 2) continue;
        for (const Choice& c : options) {
            if (c.role != OptionRole::normal || c.option.guessed || c.option.mask == 0) continue;
            const int k = std::countr_zero(c.option.mask);
            if (lw.column(word, k) == scans[j].stresses.back()) continue;
            forced = lw;
            forced.words[last].first_choice = static_cast<std::uint32_t>(forced.choices.size());
            forced.words[last].choice_count = 1;
            forced.choices.push_back(c);
            LineScan alternative = metre == Metre::free || metre == Metre::none ? plain_scan(forced) : scan_words(forced, metre);
            if (alternative.breaks.size() > scans[j].breaks.size() || alternative.cost > scans[j].cost + kRhymeSwitch)
                continue;
            if (!rhymes_near(lines, scans, j, alternative)) continue;
            scans[j] = std::move(alternative);
            changed = true;
            break;
        }
    }
    return changed;
}

void find_rhymes(VerseAnalysis& out, const std::vector<PoemLine>& lines) {
    const std::size_t n = lines.size();
    // Only the last kRhymeReach lines are compared with a line: their sounds
    // live in a ring whose storage serves the whole poem.
    std::array<RhymeSound, kRhymeReach + 1> ring;
    auto sound_of = [&ring](std::size_t i) -> RhymeSound& { return ring[i % ring.size()]; };
    UnionFind link(n);
    std::vector<bool> paired(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        const LineScan& s = out.lines[j].scan;
        if (s.stresses.empty())
            sound_of(j) = RhymeSound{};
        else
            rhyme_sound(out.lines[j].text, s.stresses.back(), sound_of(j), read_as_yo(s, s.stresses.back()));
        // The nearest earlier line with the best rhyme within the stanza.
        int best = -1;
        RhymeQuality best_quality = RhymeQuality::assonance;
        for (std::size_t back = 1; back <= kRhymeReach && back <= j; ++back) {
            const std::size_t i = j - back;
            const std::optional<RhymeQuality> q = compare_rhyme(sound_of(i), sound_of(j));
            if (!q || *q == RhymeQuality::assonance) continue;
            // Across a stanza's end only an exact rhyme carries on (AbAb CbCb).
            if (lines[i].stanza != lines[j].stanza && *q != RhymeQuality::exact) continue;
            if (best < 0 || static_cast<int>(*q) < static_cast<int>(best_quality)) {
                best = static_cast<int>(i);
                best_quality = *q;
            }
        }
        if (best < 0) continue;
        out.rhymes.push_back({lines[static_cast<std::size_t>(best)].number, lines[j].number, best_quality});
        paired[j] = paired[static_cast<std::size_t>(best)] = true;
        link.join(j, static_cast<std::size_t>(best));
    }
    // Letters run on through the poem (aBaB cDcD), as they are usually written.
    std::vector<char32_t> letter_of_group(n, 0);  // a group is named by one of its lines
    int next_letter = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!paired[i]) continue;
        char32_t& letter = letter_of_group[link.find(i)];
        if (letter == 0) {
            letter = static_cast<char32_t>(U'a' + next_letter);
            next_letter = (next_letter + 1) % 26;
        }
        const bool upper = out.lines[i].scan.ending != Ending::masculine;
        out.lines[i].rhyme = upper ? letter - 32 : letter;
    }
}

// The letters of a stanza's lines; `first` is the index of its first line.
std::u32string scheme_of(const std::vector<VerseLine>& lines, std::size_t first, std::size_t count) {
    std::u32string out;
    for (std::size_t i = first; i < first + count; ++i) out.push_back(lines[i].rhyme ? *lines[i].rhyme : U'-');
    return out;
}

}  // namespace

std::string_view metre_id(Metre metre) {
    switch (metre) {
        case Metre::iamb: return "iamb";
        case Metre::trochee: return "trochee";
        case Metre::dactyl: return "dactyl";
        case Metre::amphibrach: return "amphibrach";
        case Metre::anapaest: return "anapaest";
        case Metre::dolnik: return "dolnik";
        case Metre::taktovik: return "taktovik";
        case Metre::free: return "free";
        case Metre::none: break;
    }
    return "";
}

std::string_view ending_id(Ending ending) {
    switch (ending) {
        case Ending::masculine: return "masculine";
        case Ending::feminine: return "feminine";
        case Ending::dactylic: return "dactylic";
        case Ending::hyperdactylic: return "hyperdactylic";
    }
    return "";
}

std::string_view break_id(BreakKind kind) {
    return kind == BreakKind::stress_on_weak ? "stress_on_weak" : "missing_stress";
}

std::string_view quality_id(RhymeQuality quality) {
    switch (quality) {
        case RhymeQuality::exact: return "exact";
        case RhymeQuality::approximate: return "approximate";
        case RhymeQuality::assonance: return "assonance";
    }
    return "";
}

LineScan scan_line(std::u32string_view line, Metre metre, const StressLexicon& lexicon, const LemmaSource* lemmas) {
    return scan_words(read_line_words(line, lexicon, lemmas), metre);
}

std::optional<RhymeQuality> rhyme_between(std::u32string_view first, std::u32string_view second,
                                          const StressLexicon& lexicon, const LemmaSource* lemmas) {
    // Each line read in the metre it fits best, as a poem's lines are.
    auto best_scan = [&](std::u32string_view line) {
        const LineWords words = read_line_words(line, lexicon, lemmas);
        LineScan best = scan_words(words, kClassical[0]);
        for (Metre m : kClassical) {
            LineScan s = scan_words(words, m);
            if (s.cost < best.cost) best = std::move(s);
        }
        return best;
    };
    const LineScan a = best_scan(first);
    const LineScan b = best_scan(second);
    if (a.stresses.empty() || b.stresses.empty()) return std::nullopt;
    return compare_rhyme(rhyme_sound(first, a.stresses.back(), read_as_yo(a, a.stresses.back())),
                         rhyme_sound(second, b.stresses.back(), read_as_yo(b, b.stresses.back())));
}

namespace {

VerseAnalysis analyze_lines(const std::vector<std::u32string_view>& raw, const StressLexicon& lexicon,
                            const LemmaSource* lemmas) {
    VerseAnalysis out;
    std::vector<PoemLine> lines;
    bool any_blank = false;
    int stanza = 0;
    int place = 0;
    bool previous_blank = true;
    lines.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // The analysis's own blank line, so that its stanzas and these agree.
        if (is_blank(raw[i])) {
            if (!previous_blank) any_blank = true;
            previous_blank = true;
            continue;
        }
        if (previous_blank && !lines.empty()) {
            ++stanza;
            place = 0;
        }
        previous_blank = false;
        if (!has_vowel(raw[i])) continue;
        lines.push_back({static_cast<int>(i) + 1, std::u32string(raw[i]), stanza, place++, {}, false});
    }
    if (!any_blank) {
        // Without blank lines, windows of four lines stand for stanzas.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i].stanza = static_cast<int>(i) / kWindow;
            lines[i].place = static_cast<int>(i) % kWindow;
        }
    }
    // The metre is chosen on an even sample of a long text's lines; every
    // line is then read in that metre alone.
    WordReader reader(lexicon, lemmas);
    std::vector<std::size_t> sample;
    const std::size_t step = (lines.size() + kSampleLines - 1) / kSampleLines;
    for (std::size_t i = 0; i < lines.size(); i += std::max<std::size_t>(step, 1)) {
        sample.push_back(i);
        reader.read(lines[i].text, lines[i].words);
        lines[i].read = true;
    }
    Fit chosen;
    if (lines.size() >= 2) {
        out.metre = Metre::iamb;
        bool first = true;
        for (Metre m : kClassical) {
            Fit fit = fit_metre(lines, reader, m, sample);
            if (first || fit.cost < chosen.cost - 1e-9) {
                chosen = std::move(fit);
                out.metre = m;
                first = false;
            }
        }
        if (chosen.clean_share < kClassicalGood) {
            for (Metre m : {Metre::dolnik, Metre::taktovik}) {
                Fit fit = fit_metre(lines, reader, m, sample);
                const double gain = m == Metre::taktovik && out.metre == Metre::dolnik ? 2 * kAccentualGain : kAccentualGain;
                if (fit.clean_share >= chosen.clean_share + gain && fit.clean_share >= kSomeMetre) {
                    chosen = std::move(fit);
                    out.metre = m;
                }
            }
        }
        if (chosen.clean_share < kSomeMetre) out.metre = Metre::free;
    }
    if (out.metre != Metre::none && out.metre != Metre::free) chosen = fit_metre(lines, reader, out.metre);
    if (out.metre == Metre::none || out.metre == Metre::free) {
        chosen.scans.clear();
        LineWords scratch;
        for (const PoemLine& line : lines) chosen.scans.push_back(plain_scan(words_of(line, reader, scratch)));
        chosen.feet.clear();
    }
    if (out.metre != Metre::none && prefer_rhyming_readings(lines, chosen.scans, reader, out.metre) &&
        out.metre != Metre::free)
        chosen.feet = feet_of(lines, chosen.scans);
    out.feet = chosen.feet;
    out.name = metre_name(out.metre, out.feet);
    int fitting = 0;
    out.lines.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        VerseLine v;
        v.number = lines[i].number;
        v.text = std::move(lines[i].text);
        v.scan = std::move(chosen.scans[i]);
        if (out.metre == Metre::none || out.metre == Metre::free) v.scan.feet.reset();
        v.fits = line_fits(v.scan, out.feet, lines[i].place);
        fitting += v.fits ? 1 : 0;
        out.lines.push_back(std::move(v));
    }
    out.fit = lines.empty() ? 0.0 : static_cast<double>(fitting) / static_cast<double>(lines.size());
    find_rhymes(out, lines);
    for (const PoemLine& line : lines) {
        if (out.stanzas.empty() || out.stanzas.back().number != line.stanza + 1)
            out.stanzas.push_back({line.stanza + 1, {}, {}});
        out.stanzas.back().line_numbers.push_back(line.number);
    }
    std::size_t first = 0;
    for (VerseStanza& s : out.stanzas) {
        s.rhyme_scheme = scheme_of(out.lines, first, s.line_numbers.size());
        first += s.line_numbers.size();
    }
    return out;
}

}  // namespace

VerseAnalysis analyze_verse(std::u32string_view text, const StressLexicon& lexicon, const LemmaSource* lemmas) {
    return analyze_lines(split_lines(text), lexicon, lemmas);
}

VerseAnalysis analyze_verse(const Poem& poem, const StressLexicon& lexicon, const LemmaSource* lemmas) {
    return analyze_lines(poem.lines, lexicon, lemmas);
}

}  // namespace tarvelin::verse
