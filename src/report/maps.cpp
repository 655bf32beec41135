#include "report/maps.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/rhythm.h"
#include "report/vocabulary.h"

namespace tarvelin {

namespace {

constexpr int RHYTHM_BAR_WIDTH = 30;
constexpr std::size_t COUNT_WIDTH = 5;

// Line numbers are zero-filled to at least two digits: "03", "104".
std::u32string row_number(int number) {
    std::u32string text = number_text(number);
    if (text.size() < 2) text.insert(text.begin(), 2 - text.size(), U'0');
    return text;
}

std::u32string join_lines(const std::vector<std::u32string>& lines) { return join(lines, U"\n"); }

}  // namespace

std::set<int> abrupt_break_line_numbers(const AnalysisResult& result) {
    std::set<int> numbers;
    for (const std::size_t i : abrupt_cut_indexes(result)) numbers.insert(result.lines[i].number);
    return numbers;
}

char32_t rhythm_marker(const LineAnalysis& line, const std::set<int>& abrupt_lines,
                        std::optional<int> previous_syllables) {
    if (abrupt_lines.contains(line.number)) return U'↓';
    if (std::fabs(line.deviation) > STRONG_DEVIATION) return RHYTHM_STRONG_MARKER;
    if (previous_syllables && line.syllables - *previous_syllables > 4) return U'↑';
    if (std::fabs(line.deviation) > MEDIUM_DEVIATION) return BULLET;
    return MIDDLE_DOT;
}

std::u32string build_clean_rhythm_map(const AnalysisResult& result) {
    std::vector<std::u32string> rows{std::u32string(RHYTHM_MAP_LEGEND), U"", std::u32string(RHYTHM_MAP_HEADER)};
    const std::set<int> abrupt = abrupt_break_line_numbers(result);
    std::optional<int> previous_syllables;
    for (const LineAnalysis& line : result.lines) {
        const int blocks = std::clamp(line.syllables, 0, RHYTHM_BAR_WIDTH);
        std::u32string row = row_number(line.number);
        row += U' ';
        row += pad_right(std::u32string(static_cast<std::size_t>(blocks), FULL_BLOCK), RHYTHM_BAR_WIDTH);
        row += U' ';
        row += pad_left(number_text(line.syllables), COUNT_WIDTH);
        row += U' ';
        row += pad_left(format_one_decimal(line.deviation, /*explicit_sign=*/true), COUNT_WIDTH);
        row += U"  ";
        row += rhythm_marker(line, abrupt, previous_syllables);
        rows.push_back(std::move(row));
        previous_syllables = line.syllables;
    }
    return join_lines(rows);
}

std::u32string build_style_map(const AnalysisResult& result, const std::vector<Remark>& style_highlights) {
    std::map<int, std::vector<Remark>> by_line;
    std::map<char32_t, int> marker_counts;
    for (const Remark& h : style_highlights) {
        by_line[h.line_number].push_back(h);
        ++marker_counts[style_marker(h)];
    }

    std::u32string counters;
    for (char32_t letter : {U'L', U'A', U'B', U'R', U'P'}) {
        if (!counters.empty()) counters += U"   ";
        counters += letter;
        counters += U' ';
        counters += number_text(marker_counts[letter]);
    }

    std::vector<std::u32string> rows{std::u32string(STYLE_MAP_LEGEND), counters,
                                     std::u32string(STYLE_MAP_HEAT_LEGEND), U""};
    if (result.lines.empty()) {
        rows.emplace_back(NO_LINES_TEXT);
        return join_lines(rows);
    }
    const std::vector<Remark> none;
    for (const LineAnalysis& line : result.lines) {
        const auto found = by_line.find(line.number);
        const std::vector<Remark>& on_line = found == by_line.end() ? none : found->second;
        std::u32string row = row_number(line.number);
        row += U' ';
        row += heat_symbol(on_line);
        row += U' ';
        std::vector<std::u32string> markers;
        for (const Remark& h : on_line) markers.emplace_back(1, style_marker(h));
        row += join(markers, U" ");
        rows.push_back(std::move(row));
    }
    return join_lines(rows);
}

std::vector<Remark> style_and_editorial_remarks(const AnalysisResult& result) {
    std::vector<Remark> selected;
    for (const Remark& h : result.remarks) {
        if (h.category == U"style" || h.category == U"editorial") selected.push_back(h);
    }
    return selected;
}

std::u32string rhythm_map_text(const AnalysisResult& result) {
    if (result.lines.empty()) return std::u32string(NO_LINES_TEXT);
    return build_clean_rhythm_map(result);
}

std::u32string style_map_text(const AnalysisResult& result) {
    return build_style_map(result, style_and_editorial_remarks(result));
}

}  // namespace tarvelin
