/*
 * Renders an analysis result as two monospaced charts with one row per line: the rhythm map
 * (syllable bar, count, signed deviation, marker) and the style map (a heat symbol and one marker
 * per style or editorial remark). Each chart comes from a row function that passes rows one at a
 * time to a MapRowSink. The text builders wrap a JoinedRows collector around those same row
 * functions, so the streamed form and the joined form stay identical. The public row functions
 * pick the remark set and the empty-result text, then delegate to the internal row writers.
 */
#include "report/maps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "analysis/rhythm.h"
#include "report/vocabulary.h"
#include "text/numbers.h"

namespace tarvelin {

namespace {

// Sets both the bar's maximum block count and the padded width of the bar column, so rows of any
// syllable count line up.
constexpr int RHYTHM_BAR_WIDTH = 30;
constexpr std::size_t COUNT_WIDTH = 5;

// Line numbers are zero-filled to at least two digits: "03", "104".
std::u32string row_number(int number) {
    std::u32string text = number_text(number);
    if (text.size() < 2) text.insert(text.begin(), 2 - text.size(), U'0');
    return text;
}

}  // namespace

std::set<int> abrupt_break_line_numbers(const AnalysisResult& result) {
    std::set<int> numbers;
    // abrupt_cut_indexes yields positions in result.lines, not line numbers. They are mapped to
    // numbers here because rhythm_marker looks lines up by number.
    for (const std::size_t i : abrupt_cut_indexes(result)) numbers.insert(result.lines[i].number);
    return numbers;
}

char32_t rhythm_marker(const LineAnalysis& line, const std::set<int>& abrupt_lines,
                        std::optional<int> previous_syllables) {
    // The checks run in priority order, so a line that is both abrupt and strongly deviant shows
    // ↓. With a previous line of 6 syllables and a current one of 11 (difference 5 > 4) and no
    // strong deviation, the result is ↑. A difference of exactly 4 falls through to the medium
    // test.
    if (abrupt_lines.contains(line.number)) return U'↓';
    if (std::fabs(line.deviation) > STRONG_DEVIATION) return RHYTHM_STRONG_MARKER;
    if (previous_syllables && line.syllables - *previous_syllables > 4) return U'↑';
    if (std::fabs(line.deviation) > MEDIUM_DEVIATION) return BULLET;
    return MIDDLE_DOT;
}

namespace {

// Joins rows with line breaks as they arrive.
class JoinedRows {
public:
    // A newline goes before every row except the first, so there is no trailing break and an empty
    // stream yields an empty string.
    void operator()(std::u32string_view row) {
        if (!first_) text_ += U'\n';
        first_ = false;
        text_ += row;
    }
    // Moves the text out, so it is meant to be called once, after the last row.
    [[nodiscard]] std::u32string take() { return std::move(text_); }

private:
    std::u32string text_;
    bool first_ = true;
};

void clean_rhythm_map_rows(const AnalysisResult& result, const MapRowSink& sink) {
    sink(RHYTHM_MAP_LEGEND);
    sink(U"");
    sink(RHYTHM_MAP_HEADER);
    const std::set<int> abrupt = abrupt_break_line_numbers(result);
    std::optional<int> previous_syllables;
    std::u32string row;
    for (const LineAnalysis& line : result.lines) {
        // Clamped so a 34-syllable line draws 30 blocks, while the count column still prints 34.
        const int blocks = std::clamp(line.syllables, 0, RHYTHM_BAR_WIDTH);
        row = row_number(line.number);
        row += U' ';
        row += pad_right(std::u32string(static_cast<std::size_t>(blocks), FULL_BLOCK), RHYTHM_BAR_WIDTH);
        row += U' ';
        row += pad_left(number_text(line.syllables), COUNT_WIDTH);
        row += U' ';
        row += pad_left(format_one_decimal(line.deviation, /*explicit_sign=*/true), COUNT_WIDTH);
        row += U"  ";
        row += rhythm_marker(line, abrupt, previous_syllables);
        sink(row);
        // Updated after the marker is chosen, so the first line has no predecessor and can never
        // show ↑.
        previous_syllables = line.syllables;
    }
}

// The remarks are taken by address: a long text has as many of them as lines,
// and copying them all would double what the report holds.
void style_map_rows(const AnalysisResult& result, const std::vector<const Remark*>& style_remarks,
                    const MapRowSink& sink) {
    std::map<char32_t, int> marker_counts;
    // Counts every marker that style_marker returns, but only the five letters below are printed.
    for (const Remark* remark : style_remarks) ++marker_counts[style_marker(*remark)];
    // Sorted by line, list order kept within a line, and looked up by range.
    std::vector<const Remark*> by_line = style_remarks;
    const auto line_less = [](const Remark* a, const Remark* b) { return a->line_number < b->line_number; };
    // equal_range below needs the vector sorted by this same comparator; stable_sort keeps list
    // order within a line.
    std::stable_sort(by_line.begin(), by_line.end(), line_less);

    std::u32string counters;
    // All five letters are always printed: operator[] inserts a zero for an absent marker, giving
    // for example "L 0".
    for (char32_t letter : {U'L', U'A', U'B', U'R', U'P'}) {
        if (!counters.empty()) counters += U"   ";
        counters += letter;
        counters += U' ';
        counters += number_text(marker_counts[letter]);
    }

    sink(STYLE_MAP_LEGEND);
    sink(counters);
    sink(STYLE_MAP_HEAT_LEGEND);
    sink(U"");
    if (result.lines.empty()) {
        sink(NO_LINES_TEXT);
        return;
    }
    std::vector<Remark> on_line;
    std::u32string row;
    // A probe Remark that carries only the line number, so equal_range can compare it with
    // line_less.
    Remark key;
    for (const LineAnalysis& line : result.lines) {
        on_line.clear();
        key.line_number = line.number;
        const auto [first, last] = std::equal_range(by_line.begin(), by_line.end(), &key, line_less);
        // Only the current line's remarks are copied into values for heat_symbol, so at most one
        // line's worth is held at a time.
        for (auto it = first; it != last; ++it) on_line.push_back(**it);
        row = row_number(line.number);
        row += U' ';
        row += heat_symbol(on_line);
        row += U' ';
        for (std::size_t i = 0; i < on_line.size(); ++i) {
            if (i != 0) row += U' ';
            row += style_marker(on_line[i]);
        }
        sink(row);
    }
}

std::vector<const Remark*> style_and_editorial_addresses(const AnalysisResult& result) {
    std::vector<const Remark*> selected;
    for (const Remark& remark : result.remarks)
        if (remark.category == Category::style || remark.category == Category::editorial) selected.push_back(&remark);
    return selected;
}

}  // namespace

std::u32string build_clean_rhythm_map(const AnalysisResult& result) {
    JoinedRows joined;
    // std::ref makes the sink call this JoinedRows object. Without it, std::function would store a
    // copy and take() would return an empty string.
    clean_rhythm_map_rows(result, std::ref(joined));
    return joined.take();
}

std::u32string build_style_map(const AnalysisResult& result, const std::vector<Remark>& style_remarks) {
    std::vector<const Remark*> addresses;
    // The addresses point into the caller's vector, which outlives this call.
    for (const Remark& remark : style_remarks) addresses.push_back(&remark);
    JoinedRows joined;
    style_map_rows(result, addresses, std::ref(joined));
    return joined.take();
}

void rhythm_map_rows(const AnalysisResult& result, const MapRowSink& sink) {
    // Unlike build_clean_rhythm_map, an empty result gives only NO_LINES_TEXT, with no legend or
    // header.
    if (result.lines.empty()) {
        sink(NO_LINES_TEXT);
        return;
    }
    clean_rhythm_map_rows(result, sink);
}

void style_map_rows(const AnalysisResult& result, const MapRowSink& sink) {
    style_map_rows(result, style_and_editorial_addresses(result), sink);
}

// Returns copies of the remarks, whereas the style map works from addresses internally.
std::vector<Remark> style_and_editorial_remarks(const AnalysisResult& result) {
    std::vector<Remark> selected;
    for (const Remark& remark : result.remarks) {
        if (remark.category == Category::style || remark.category == Category::editorial) selected.push_back(remark);
    }
    return selected;
}

std::u32string rhythm_map_text(const AnalysisResult& result) {
    JoinedRows joined;
    rhythm_map_rows(result, std::ref(joined));
    return joined.take();
}

std::u32string style_map_text(const AnalysisResult& result) {
    JoinedRows joined;
    style_map_rows(result, std::ref(joined));
    return joined.take();
}

}  // namespace tarvelin
