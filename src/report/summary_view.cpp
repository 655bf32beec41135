/*
 * Derives the summary views of an analysis. build_visual_summary counts remarks by category,
 * severity and line, and builds the per-category rows, in one summary. The formatters turn that
 * VisualSummary into the metrics block, the category and severity bar charts, and the rows of the
 * category and top-line tables. The table functions read the summary instead of recounting;
 * line_reason_labels is the exception, rescanning the remarks for one line. cells turns a table
 * row into its column strings.
 */
#include "report/summary_view.h"

#include <algorithm>

#include "report/vocabulary.h"
#include "text/numbers.h"

namespace tarvelin {

namespace {

constexpr std::size_t METRIC_LABEL_WIDTH = 16;
constexpr std::size_t BAR_LABEL_WIDTH = 12;
constexpr std::size_t BAR_WIDTH = 18;
// Caps both the line list of a category row and the number of top-line rows at eight.
constexpr std::size_t TABLE_ROW_LIMIT = 8;

// Bars: a different category order from the category table's.
constexpr Category BAR_CATEGORY_ORDER[] = {
    Category::rhythm, Category::style, Category::editorial, Category::technical, Category::spelling, Category::repetition,
};
constexpr Severity BAR_SEVERITY_ORDER[] = {Severity::strong, Severity::medium, Severity::weak, Severity::info};

template <typename Key>
int count_of(const std::map<Key, int>& counts, Key key) {
    const auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

template <typename Key>
int largest(const std::map<Key, int>& counts, int when_empty) {
    // An empty map returns when_empty; otherwise the result is the largest count, which is never
    // below any count in the map.
    if (counts.empty()) return when_empty;
    int m = counts.begin()->second;
    for (const auto& [key, n] : counts) m = std::max(m, n);
    return m;
}

std::u32string metric_line(std::u32string_view label, std::u32string_view value) {
    return pad_right(label, METRIC_LABEL_WIDTH) + U" " + std::u32string(value);
}

std::u32string bar_line(std::u32string_view label, int n, int m) {
    // n / m first, then * 18: the order decides the ties (1 of 36 gives 0.5).
    const double share = static_cast<double>(n) / static_cast<double>(m);
    // Every present count gets at least one block. Example: n = 3, m = 12 gives 0.25 * 18 = 4.5,
    // which rounds to the even 4; n = m fills all 18 blocks.
    const long long length = std::max<long long>(1, round_half_even(share * 18.0));
    const std::u32string bar(static_cast<std::size_t>(length), FULL_BLOCK);
    return pad_right(label, BAR_LABEL_WIDTH) + U" " + pad_right(bar, BAR_WIDTH) + U" " + number_text(n);
}

std::u32string join_lines(const std::vector<std::u32string>& lines) { return join(lines, U"\n"); }

}  // namespace

VisualSummary build_visual_summary(const AnalysisResult& result) {
    VisualSummary summary;
    // Counted by line number in a flat table and handed to the maps in key
    // order: inserting remark by remark into a tree cost a search each.
    int last_line = 0;
    for (const Remark& remark : result.remarks) last_line = std::max(last_line, remark.line_number);
    std::vector<int> per_line;
    int first_line = 0;
    for (const Remark& remark : result.remarks) first_line = std::min(first_line, remark.line_number);
    // The +1 keeps at least one slot even when there are no remarks.
    per_line.assign(static_cast<std::size_t>(last_line - first_line) + 1, 0);
    for (const Remark& remark : result.remarks) {
        ++summary.category_counts[remark.category];
        ++summary.severity_counts[remark.severity];
        ++per_line[static_cast<std::size_t>(remark.line_number - first_line)];
    }
    for (std::size_t i = 0; i < per_line.size(); ++i)
        if (per_line[i] > 0)
            summary.line_issue_index.emplace_hint(summary.line_issue_index.end(), static_cast<int>(i) + first_line,
                                                  per_line[i]);
    summary.top_lines.assign(summary.line_issue_index.begin(), summary.line_issue_index.end());
    // stable_sort keeps the ascending line order among equal counts: {2:1, 5:2, 7:2} becomes
    // (5,2), (7,2), (2,1).
    std::stable_sort(summary.top_lines.begin(), summary.top_lines.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });

    // One flag per table slot, cleared for each category. Reading the slots in order makes
    // row.lines distinct and ascending.
    std::vector<char> on_line(per_line.size());
    for (const Category category : TEXT_CATEGORIES) {
        CategoryRow row;
        std::fill(on_line.begin(), on_line.end(), 0);
        // All remarks are scanned once for each category in TEXT_CATEGORIES.
        for (const Remark& remark : result.remarks) {
            if (remark.category != category) continue;
            ++row.total;
            switch (remark.severity) {
            case Severity::strong: ++row.strong; break;
            case Severity::medium: ++row.medium; break;
            case Severity::weak: ++row.weak; break;
            // Info remarks count toward the total but toward none of the three severity columns.
            case Severity::info: break;
            }
            on_line[static_cast<std::size_t>(remark.line_number - first_line)] = 1;
        }
        for (std::size_t i = 0; i < on_line.size(); ++i)
            if (on_line[i]) row.lines.push_back(static_cast<int>(i) + first_line);
        // A row is added even for a category with no remarks; category_table_rows drops those
        // rows.
        summary.category_rows.emplace_back(category, std::move(row));
    }
    return summary;
}

std::u32string format_metrics_block(const AnalysisResult& result, const VisualSummary& summary) {
    const auto& counts = summary.category_counts;
    // The style metric adds the style and editorial counts together; every count reads 0 when
    // absent.
    return join_lines({
        metric_line(U"Строк", number_text(result.total_lines)),
        metric_line(U"Строф", number_text(static_cast<long long>(result.stanzas.size()))),
        metric_line(U"Слов", number_text(result.total_words)),
        metric_line(U"Слогов", number_text(result.total_syllables)),
        metric_line(U"Средняя строка", format_one_decimal(result.average_syllables)),
        metric_line(U"Замечаний", number_text(static_cast<long long>(result.remarks.size()))),
        metric_line(U"Сильных", number_text(count_of(summary.severity_counts, Severity::strong))),
        metric_line(U"Орфография", number_text(count_of(counts, Category::spelling))),
        metric_line(U"Ритмика", number_text(count_of(counts, Category::rhythm))),
        metric_line(U"Стиль", number_text(count_of(counts, Category::style) + count_of(counts, Category::editorial))),
    });
}

std::u32string format_distribution_bars(const VisualSummary& summary) {
    std::vector<std::u32string> lines{U"Категории"};
    // With no remarks at all, a single text line replaces the category bars. The severity section
    // still follows with its heading.
    if (summary.category_counts.empty()) {
        lines.emplace_back(U"Замечаний нет.");
    } else {
        // The largest count also covers categories that have no bar of their own.
        const int m = largest(summary.category_counts, 0);
        for (const Category category : BAR_CATEGORY_ORDER) {
            const int n = count_of(summary.category_counts, category);
            if (n != 0) lines.push_back(bar_line(category_label(category), n, m));
        }
    }
    lines.emplace_back();
    lines.emplace_back(U"Сила");
    // The 1 only applies to an empty map, and an empty map draws no bar, so it only guards the
    // divisor.
    const int m = largest(summary.severity_counts, 1);
    for (const Severity severity : BAR_SEVERITY_ORDER) {
        const int n = count_of(summary.severity_counts, severity);
        // Zero counts draw no bar, so only the severities that occur appear.
        if (n != 0) lines.push_back(bar_line(severity_label(severity), n, m));
    }
    return join_lines(lines);
}

std::vector<std::u32string> line_reason_labels(const AnalysisResult& result, int line_number) {
    std::vector<std::u32string> labels;
    // Rescans all remarks for one line. Labels keep first-seen order, and each label appears once.
    for (const Remark& remark : result.remarks) {
        if (remark.line_number != line_number) continue;
        std::u32string label;
        switch (remark.category) {
        case Category::rhythm: label = U"ритм"; break;
        case Category::style:
        // Style and editorial share one branch: the label is the same marker character that the
        // style map counts.
        case Category::editorial: label = std::u32string(1, style_marker(remark)); break;
        case Category::spelling: label = U"орфография"; break;
        case Category::repetition: label = U"повтор"; break;
        case Category::technical: label = U"пунктуация"; break;
        // This continue resumes the remark loop, so metre remarks add no label.
        case Category::metre: continue;
        }
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(std::move(label));
    }
    return labels;
}

std::vector<CategoryTableRow> category_table_rows(const VisualSummary& summary) {
    std::vector<CategoryTableRow> rows;
    for (const auto& [category, row] : summary.category_rows) {
        // Categories without remarks get no table row.
        if (row.total == 0) continue;
        std::vector<std::u32string> lines;
        // Takes only the first eight line numbers, which build_visual_summary already left
        // ascending.
        for (std::size_t i = 0; i < row.lines.size() && i < TABLE_ROW_LIMIT; ++i) {
            lines.push_back(number_text(row.lines[i]));
        }
        rows.push_back({category_label(category), row.total, row.strong, row.medium, row.weak, join(lines, U", ")});
    }
    return rows;
}

std::vector<TopLineRow> top_line_rows(const AnalysisResult& result, const VisualSummary& summary) {
    std::vector<TopLineRow> rows;
    for (std::size_t i = 0; i < summary.top_lines.size() && i < TABLE_ROW_LIMIT; ++i) {
        // top_lines is already ordered by count, so these rows are the lines with the most
        // remarks.
        const auto [line, count] = summary.top_lines[i];
        rows.push_back({U"line:" + number_text(line), line, count, join(line_reason_labels(result, line), U", ")});
    }
    return rows;
}

std::vector<std::u32string> cells(const CategoryTableRow& row) {
    return {row.label,
            number_text(row.total),
            number_text(row.strong),
            number_text(row.medium),
            number_text(row.weak),
            row.lines};
}

std::vector<std::u32string> cells(const TopLineRow& row) {
    return {number_text(row.line), number_text(row.count), row.reasons};
}

}  // namespace tarvelin
