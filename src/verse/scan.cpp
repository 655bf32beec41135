#include "verse/scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace tarvelin::verse {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What a stress on a weak place, or a strong place without one, costs.
constexpr double kHeavyOnWeak = 2.0;     // a polysyllable's own stress
constexpr double kLightOnWeak = 0.3;     // a monosyllable: a spondee
constexpr double kFinalOnWeak = 3.0;     // the last stress of the line off the metre
constexpr double kPyrrhic = 0.15;        // a binary metre's skipped stress
constexpr double kTernarySkip = 0.7;     // a ternary metre's stress skipped inside a word
constexpr double kLightSkip = 0.2;       // a strong place on a function word
constexpr double kNoStress = 10.0;
constexpr double kOnAnacrusis = 0.5;  // Е́сли про́за…: a stress before the first strong place is heard as an upbeat
constexpr double kLongClausula = 1.0;  // for each unstressed syllable past the third at the end

int period_of(Metre m) { return m == Metre::iamb || m == Metre::trochee ? 2 : 3; }
int offset_of(Metre m) {
    switch (m) {
        case Metre::iamb: case Metre::amphibrach: return 1;
        case Metre::anapaest: return 2;
        default: return 0;
    }
}

double weak_cost(WordKind kind) {
    return kind == WordKind::poly || kind == WordKind::function_poly ? kHeavyOnWeak : kLightOnWeak;
}
bool weak_is_break(WordKind kind) { return kind == WordKind::poly || kind == WordKind::function_poly; }

struct Reading {
    std::vector<int> option;  // per word, index into its choices
    std::vector<bool> ictus;  // per syllable
};

struct AccentualBack {
    int state = -1;
    bool ictus = false;
};

// Buffers kept from line to line: a long text is scanned one line after
// another, and fresh vectors for every line cost more than the scan itself.
struct Buffers {
    Reading reading;
    std::vector<std::array<std::pair<int, int>, 4>> classical_back;
    std::vector<double> cost, next;
    std::vector<AccentualBack> accentual_back;
    std::vector<int> word_of, local;
};

Buffers& buffers() {
    thread_local Buffers b;
    return b;
}

LineScan describe(const LineWords& lw, const Reading& r, double cost, bool metrical, bool report_missing,
                  int anacrusis = 0) {
    LineScan scan;
    scan.cost = cost;
    scan.scheme.reserve(static_cast<std::size_t>(lw.syllables));
    // One allocation each: a vector grown a stress at a time costs more than the scan.
    std::size_t stressed = 0, guessed = 0;
    for (std::size_t w = 0; w < lw.words.size(); ++w) {
        const StressOption& o = lw.choices_of(w)[static_cast<std::size_t>(r.option[w])].option;
        const auto count = static_cast<std::size_t>(std::popcount(o.mask & ((1ull << lw.words[w].syllables) - 1)));
        stressed += count;
        if (o.guessed) guessed += count;
    }
    scan.stresses.reserve(stressed);
    if (guessed > 0) scan.guessed.reserve(guessed);
    int last = -1;
    for (std::size_t w = 0; w < lw.words.size(); ++w) {
        const LineWord& word = lw.words[w];
        const StressOption& o = lw.choices_of(w)[static_cast<std::size_t>(r.option[w])].option;
        for (int k = 0; k < word.syllables; ++k) {
            const bool stressed = (o.mask >> k) & 1u;
            scan.scheme.push_back(stressed ? U'/' : U'-');
            if (!stressed) continue;
            scan.stresses.push_back(lw.column(word, k));
            if (o.guessed) scan.guessed.push_back(lw.column(word, k));
            if (k < 8 && ((word.yo_mask >> k) & 1u)) scan.yo.push_back(lw.column(word, k));
            last = word.first_syllable + k;
        }
    }
    const int after = last < 0 ? 0 : lw.syllables - 1 - last;
    scan.ending = after == 0 ? Ending::masculine : after == 1 ? Ending::feminine : after == 2 ? Ending::dactylic
                                                                                             : Ending::hyperdactylic;
    if (!metrical) return scan;
    int ictuses = 0;
    for (std::size_t w = 0; w < lw.words.size(); ++w) {
        const LineWord& word = lw.words[w];
        const StressOption& o = lw.choices_of(w)[static_cast<std::size_t>(r.option[w])].option;
        for (int k = 0; k < word.syllables; ++k) {
            const int p = word.first_syllable + k;
            if (p > last) break;
            const bool stressed = (o.mask >> k) & 1u;
            const bool ictus = r.ictus[static_cast<std::size_t>(p)];
            if (ictus) ++ictuses;
            const bool upbeat = p < anacrusis && p != last;
            if (stressed && !ictus && !upbeat && (weak_is_break(word.kind) || p == last))
                scan.breaks.push_back({lw.column(word, k), BreakKind::stress_on_weak});
            if (!stressed && ictus && word.kind != WordKind::function_mono && report_missing)
                scan.breaks.push_back({lw.column(word, k), BreakKind::missing_stress});
        }
    }
    if (last >= 0) scan.feet = ictuses;
    return scan;
}

// Classical metres: the places are fixed by the template, so each word's
// choice depends only on whether a stress already stands to its right (the
// line's last stress must be strong, the syllables after it are free) and
// on the по́ морю coupling with its neighbour.
LineScan scan_classical(const LineWords& lw, Metre metre) {
    auto choices = [&lw](std::size_t w) { return lw.choices_of(w); };
    const int period = period_of(metre);
    const int offset = offset_of(metre);
    const bool ternary = period == 3;
    auto strong = [&](int p) { return p >= offset && (p - offset) % period == 0; };
    const std::size_t n = lw.words.size();
    // state: bit0 = a stress stands to the right, bit1 = the word to the right yielded
    std::array<double, 4> cost{0.0, kInfinity, kInfinity, kInfinity};
    auto& back = buffers().classical_back;  // per word, per state after it: (choice, state before)
    back.resize(n);
    for (std::size_t wi = n; wi-- > 0;) {
        const LineWord& word = lw.words[wi];
        std::array<double, 4> next{kInfinity, kInfinity, kInfinity, kInfinity};
        for (int s = 0; s < 4; ++s) {
            if (cost[s] == kInfinity) continue;
            const bool pending = s & 2;
            for (std::size_t ci = 0; ci < choices(wi).size(); ++ci) {
                const Choice& c = choices(wi)[ci];
                if (pending != (c.role == OptionRole::take)) continue;
                bool seen = s & 1;
                double add = c.option.cost;
                for (int k = word.syllables - 1; k >= 0; --k) {
                    const int p = word.first_syllable + k;
                    const bool stressed = (c.option.mask >> k) & 1u;
                    if (stressed) {
                        if (!seen) {
                            if (!strong(p)) add += kFinalOnWeak;
                            const int after = lw.syllables - 1 - p;
                            if (after > 3) add += kLongClausula * (after - 3);
                            seen = true;
                        } else if (!strong(p)) {
                            add += p < offset ? std::min(kOnAnacrusis, weak_cost(word.kind)) : weak_cost(word.kind);
                        }
                    } else if (seen && strong(p)) {
                        if (word.kind == WordKind::function_mono)
                            add += ternary ? kLightSkip : kPyrrhic / 3;
                        else
                            add += ternary ? kTernarySkip : kPyrrhic;
                    }
                }
                // A monosyllabic function word closing the line is heard stressed
                // (…явилась ты́) unless the metre needs otherwise.
                if (!(s & 1) && !seen && word.kind == WordKind::function_mono && wi + 1 == n) add += 0.1;
                const int after = (seen ? 1 : 0) | (c.role == OptionRole::yield ? 2 : 0);
                if (cost[s] + add < next[after]) {
                    next[after] = cost[s] + add;
                    back[wi][after] = {static_cast<int>(ci), s};
                }
            }
        }
        cost = next;
    }
    Reading& r = buffers().reading;
    r.option.assign(n, 0);
    double total = cost[1];
    int state = 1;
    if (cost[0] + kNoStress < total) {
        total = cost[0] + kNoStress;
        state = 0;
    }
    if (total == kInfinity) return plain_scan(lw);
    for (std::size_t wi = 0; wi < n; ++wi) {
        r.option[wi] = back[wi][state].first;
        state = back[wi][state].second;
    }
    r.ictus.resize(static_cast<std::size_t>(lw.syllables));
    for (int p = 0; p < lw.syllables; ++p) r.ictus[static_cast<std::size_t>(p)] = strong(p);
    LineScan scan = describe(lw, r, total, true, ternary, offset);
    // Feet: the strong places up to the last stress.
    if (!scan.stresses.empty()) {
        const int last = static_cast<int>(scan.scheme.rfind(U'/'));
        scan.feet = last < offset ? 0 : (last - offset) / period + 1;
    }
    return scan;
}

// Accentual verse: beats on stresses with 1..max_interval syllables between
// them; a beat on an unstressed syllable or a stress between beats is a break.
LineScan scan_accentual(const LineWords& lw, int max_interval) {
    auto choices = [&lw](std::size_t w) { return lw.choices_of(w); };
    const int max_anacrusis = max_interval;
    // state: distance code (0..3 anacrusis before the first beat, 4 + d after
    // one, d in 0..max_interval+1 where the last means "no more beats"),
    // choice index of the current word, and whether that choice is a take.
    const int distance_codes = 4 + max_interval + 2;
    std::size_t max_choices = 1;
    for (std::size_t w = 0; w < lw.words.size(); ++w) max_choices = std::max(max_choices, choices(w).size());
    const std::size_t states = static_cast<std::size_t>(distance_codes) * max_choices;
    const std::size_t S = static_cast<std::size_t>(lw.syllables);
    if (S == 0) return plain_scan(lw);
    Buffers& buf = buffers();
    std::vector<double>& cost = buf.cost;
    std::vector<double>& next = buf.next;
    cost.assign(states, kInfinity);
    next.resize(states);
    // One block: syllable p, state s at p * states + s. Only the states a
    // syllable reaches are written, and only those are read back.
    std::vector<AccentualBack>& back = buf.accentual_back;
    if (back.size() < S * states) back.resize(S * states);
    std::vector<int>& word_of = buf.word_of;
    std::vector<int>& local = buf.local;
    word_of.resize(S);
    local.resize(S);
    for (std::size_t w = 0; w < lw.words.size(); ++w)
        for (std::size_t k = 0; k < static_cast<std::size_t>(lw.words[w].syllables); ++k) {
            word_of[static_cast<std::size_t>(lw.words[w].first_syllable) + k] = static_cast<int>(w);
            local[static_cast<std::size_t>(lw.words[w].first_syllable) + k] = static_cast<int>(k);
        }
    auto index = [&](int code, int choice) { return static_cast<std::size_t>(choice) * distance_codes + code; };
    // Per distance code: whether a beat may fall here, and the code after a
    // syllable without one (-1: none, the upbeat is too long).
    std::array<bool, 16> beat_ok{};
    std::array<int, 16> no_beat_to{};
    for (int code = 0; code < distance_codes; ++code) {
        const bool started = code >= 4;
        const int d = code - 4;
        beat_ok[static_cast<std::size_t>(code)] = (!started && code <= max_anacrusis) || (started && d >= 1 && d <= max_interval);
        int to_code = -1;
        if (!started && code + 1 <= max_anacrusis) to_code = code + 1;
        if (started) to_code = 4 + std::min(d + 1, max_interval + 1);
        no_beat_to[static_cast<std::size_t>(code)] = to_code;
    }
    for (std::size_t p = 0; p < S; ++p) {
        // The next syllable reads only the states of this word's choices.
        std::fill(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(choices(static_cast<std::size_t>(word_of[p])).size() * distance_codes), kInfinity);
        const int w = word_of[p];
        const int k = local[p];
        const LineWord& word = lw.words[static_cast<std::size_t>(w)];
        const std::span<const Choice> here = choices(static_cast<std::size_t>(w));
        const double unstressed_beat = word.kind == WordKind::function_mono ? 0.3 : 1.0;
        const double stress_off_beat = weak_cost(word.kind);
        // Inlined by hand: it runs for every state of every syllable of the text.
        AccentualBack* const back_row = back.data() + p * states;
        auto relax = [&](std::size_t from, double base, int code, int choice) __attribute__((always_inline)) {
            const bool stressed = (here[static_cast<std::size_t>(choice)].option.mask >> k) & 1u;
            // a beat here
            if (beat_ok[static_cast<std::size_t>(code)]) {
                const double total = base + (stressed ? 0.0 : unstressed_beat);
                const std::size_t to = index(4, choice);
                if (total < next[to]) {
                    next[to] = total;
                    back_row[to] = {static_cast<int>(from), true};
                }
            }
            // no beat here
            const int to_code = no_beat_to[static_cast<std::size_t>(code)];
            if (to_code >= 0) {
                const double total = base + (stressed ? stress_off_beat : 0.0);
                const std::size_t to = index(to_code, choice);
                if (total < next[to]) {
                    next[to] = total;
                    back_row[to] = {static_cast<int>(from), false};
                }
            }
        };
        if (p == 0) {
            for (std::size_t ci = 0; ci < here.size(); ++ci)
                if (here[ci].role != OptionRole::yield) relax(states, here[ci].option.cost, 0, static_cast<int>(ci));
        } else {
            const std::span<const Choice> before = choices(static_cast<std::size_t>(k > 0 ? w : w - 1));
            std::size_t from = 0;
            // States past the previous word's own choices were never reached.
            for (int choice = 0; choice < static_cast<int>(before.size()); ++choice) {
                for (int code = 0; code < distance_codes; ++code, ++from) {
                    if (cost[from] == kInfinity) continue;
                    if (k > 0) {
                        relax(from, cost[from], code, choice);
                        continue;
                    }
                    const bool took = before[static_cast<std::size_t>(choice)].role == OptionRole::take;
                    for (std::size_t ci = 0; ci < here.size(); ++ci) {
                        if (took != (here[ci].role == OptionRole::yield)) continue;
                        relax(from, cost[from] + here[ci].option.cost, code, static_cast<int>(ci));
                    }
                }
            }
        }
        cost.swap(next);
    }
    double best = kInfinity;
    std::size_t at = 0;
    // The last word may have fewer choices than the widest word: the states
    // past them were never reached.
    const std::span<const Choice> last_choices = choices(lw.words.size() - 1);
    for (std::size_t s = 0; s < states; ++s) {
        if (static_cast<int>(s % distance_codes) < 4) continue;
        const std::size_t choice = s / distance_codes;
        if (choice >= last_choices.size() || last_choices[choice].role == OptionRole::take) continue;
        if (cost[s] < best) {
            best = cost[s];
            at = s;
        }
    }
    if (best == kInfinity || S == 0) return plain_scan(lw);
    Reading& r = buf.reading;
    r.option.assign(lw.words.size(), 0);
    r.ictus.assign(S, false);
    for (std::size_t p = S; p-- > 0;) {
        r.option[static_cast<std::size_t>(word_of[p])] = static_cast<int>(at / distance_codes);
        r.ictus[p] = back[p * states + at].ictus;
        at = static_cast<std::size_t>(back[p * states + at].state);
    }
    return describe(lw, r, best, true, true);
}

}  // namespace

LineScan plain_scan(const LineWords& lw) {
    auto choices = [&lw](std::size_t w) { return lw.choices_of(w); };
    Reading& r = buffers().reading;
    r.option.clear();
    r.ictus.clear();
    for (std::size_t w = 0; w < lw.words.size(); ++w) {
        int best = 0;
        for (std::size_t ci = 0; ci < choices(w).size(); ++ci) {
            if (choices(w)[ci].role != OptionRole::normal) continue;
            if (choices(w)[ci].option.cost < choices(w)[static_cast<std::size_t>(best)].option.cost) best = static_cast<int>(ci);
        }
        // The last monosyllable of a line is heard stressed (…явилась ты́).
        if (w + 1 == lw.words.size() && lw.words[w].kind == WordKind::function_mono)
            for (std::size_t ci = 0; ci < choices(w).size(); ++ci)
                if (choices(w)[ci].option.mask == 1) best = static_cast<int>(ci);
        r.option.push_back(best);
    }
    return describe(lw, r, 0.0, false, false);
}

LineScan scan_words(const LineWords& lw, Metre metre) {
    switch (metre) {
        case Metre::iamb: case Metre::trochee: case Metre::dactyl: case Metre::amphibrach: case Metre::anapaest:
            return scan_classical(lw, metre);
        case Metre::dolnik: return scan_accentual(lw, 2);
        case Metre::taktovik: return scan_accentual(lw, 3);
        default: return plain_scan(lw);
    }
}

}  // namespace tarvelin::verse
