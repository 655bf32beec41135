/*
 * Measures the rhythm of a text. analyze_rhythm counts syllables and words on each non-blank line
 * and averages them over those lines. From that it fills one AnalysisResult with per-line
 * deviations and comments, long and short line numbers, per-stanza spreads and repeated words. The
 * string overload moves the text into the result before cutting it into lines, so the Poem's line
 * views point into a string the result owns. abrupt_cut_indexes only reads a finished result.
 */
#include "analysis/rhythm.h"

#include <algorithm>

#include "analysis/text_stats.h"
#include "text/lines.h"

namespace tarvelin {

// A short line counts as a cut only if the line before it deviates by more than +3 and it deviates
// by less than −3. The test is strict: with average 8, deviations +4 then −4 give a cut, but +3
// then −4 do not. The indexes point into result.lines, which skips blank lines, so they are not
// line numbers.
std::vector<std::size_t> abrupt_cut_indexes(const AnalysisResult& result) {
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < result.lines.size(); ++i)
        if (result.lines[i - 1].deviation > LONG_OR_SHORT_DEVIATION &&
            result.lines[i].deviation < -LONG_OR_SHORT_DEVIATION)
            out.push_back(i);
    return out;
}

std::u32string rhythm_comment(int syllables, double average) {
    if (average == 0.0) return U"нет данных";
    // The bands from here on: |d| ≤ 2 is in rhythm, d > 5 or d < −5 is sharp, anything else is
    // mild. For example, with average 8, 11 syllables gives d = 3 (longer) and 14 gives d = 6
    // (sharply longer).
    const double d = syllables - average;
    if (d >= -2 && d <= 2) return U"примерно в общем ритме";
    if (d > 5) return U"строка резко длиннее среднего; возможно, создаёт намеренную тяжесть";
    if (d > 2) return U"строка длиннее общего рисунка; стоит проверить, нужен ли такой перегруз";
    if (d < -5) return U"строка резко короче среднего; может работать как обрыв или пауза";
    return U"строка короче общего рисунка; может быть намеренным обрывом";
}

std::u32string stanza_comment(int min_syllables, int max_syllables, double average_syllables) {
    if (average_syllables == 0.0) return U"данных пока недостаточно";
    // Only the spread between the shortest and longest line decides. For example, min 7 and max 11
    // give a spread of 4, which is moderately uneven.
    const int spread = max_syllables - min_syllables;
    if (spread <= 2) return U"строфа ритмически довольно ровная";
    if (spread <= 5) return U"строфа умеренно неровная";
    return U"строфа заметно неровная; возможно, это часть авторского рисунка";
}

AnalysisResult analyze_rhythm(std::u32string owned_text) {
    AnalysisResult result;
    // The text is stored first and the Poem is cut from result.text, so the lines view the
    // result's own string, not the moved-from parameter.
    result.text = std::move(owned_text);
    analyze_rhythm(Poem(result.text), result);
    return result;
}

void analyze_rhythm(const Poem& poem, AnalysisResult& result) {
    struct Measured {
        int number;
        std::u32string stripped;
        int syllables;
        int words;
    };
    std::vector<Measured> measured;
    int number = 0;
    for (std::u32string_view line : poem.lines) {
        // The counter also advances on blank lines, so number stays the line's 1-based position in
        // the whole text.
        ++number;
        std::u32string_view stripped = strip_view(line);
        if (stripped.empty()) continue;
        measured.push_back({number, std::u32string(stripped), count_syllables(stripped), count_words(stripped)});
    }

    result.total_lines = static_cast<int>(measured.size());
    for (const Measured& m : measured) {
        result.total_words += m.words;
        result.total_syllables += m.syllables;
    }
    result.average_syllables =
        measured.empty() ? 0.0 : static_cast<double>(result.total_syllables) / result.total_lines;
    const double average = result.average_syllables;

    result.lines.reserve(measured.size());
    for (Measured& m : measured) {
        result.lines.push_back(LineAnalysis{m.number, std::move(m.stripped), m.words, m.syllables,
                                            m.syllables - average, rhythm_comment(m.syllables, average)});
    }
    for (const LineAnalysis& line : result.lines) {
        // Both tests are strict, so a line exactly 3 from the average is in neither list. These
        // lists hold line numbers, unlike abrupt_cut_indexes.
        if (line.syllables > average + LONG_OR_SHORT_DEVIATION) result.long_lines.push_back(line.number);
        if (line.syllables < average - LONG_OR_SHORT_DEVIATION) result.short_lines.push_back(line.number);
    }

    int stanza_number = 0;
    for (const auto& stanza : split_stanzas(poem.lines)) {
        StanzaAnalysis s;
        s.number = ++stanza_number;
        int sum = 0;
        // min and max start from the first line's count, so no sentinel value is needed. Syllables
        // are counted again here, not taken from measured.
        s.min_syllables = s.max_syllables = count_syllables(stanza.front().second);
        for (const auto& [line_number, stripped] : stanza) {
            const int syllables = count_syllables(stripped);
            sum += syllables;
            s.min_syllables = std::min(s.min_syllables, syllables);
            s.max_syllables = std::max(s.max_syllables, syllables);
            s.line_numbers.push_back(line_number);
        }
        s.average_syllables = static_cast<double>(sum) / static_cast<double>(stanza.size());
        s.comment = stanza_comment(s.min_syllables, s.max_syllables, s.average_syllables);
        result.stanzas.push_back(std::move(s));
    }

    // Repeats are searched in the whole text, blank lines included.
    result.repeated_words = find_repeated_words(poem.text);
}

}  // namespace tarvelin
