// The summary of one analysis: a metrics block, text bars of the remarks by
// category and severity, and the rows of the category and top-line tables.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/records.h"

namespace tarvelin {

struct CategoryRow {
    int total = 0;
    int strong = 0;
    int medium = 0;
    int weak = 0;
    std::vector<int> lines;  // distinct, ascending
};

struct VisualSummary {
    // Only the categories and severities that occur.
    std::map<Category, int> category_counts;
    std::map<Severity, int> severity_counts;
    std::map<int, int> line_issue_index;
    // (line number, count): count descending, then line ascending.
    std::vector<std::pair<int, int>> top_lines;
    // Always the six categories, in the order of the category table.
    std::vector<std::pair<Category, CategoryRow>> category_rows;
};

// One row of the category table (no key): label, four counts, lines.
struct CategoryTableRow {
    std::u32string label;
    int total = 0;
    int strong = 0;
    int medium = 0;
    int weak = 0;
    std::u32string lines;  // the first eight line numbers joined by ", "
};

// One row of the top-line table, keyed "line:{line}".
struct TopLineRow {
    std::u32string key;
    int line = 0;
    int count = 0;
    std::u32string reasons;
};

[[nodiscard]] VisualSummary build_visual_summary(const AnalysisResult& result);
[[nodiscard]] std::u32string format_metrics_block(const AnalysisResult& result, const VisualSummary& summary);
[[nodiscard]] std::u32string format_distribution_bars(const VisualSummary& summary);
[[nodiscard]] std::vector<std::u32string> line_reason_labels(const AnalysisResult& result, int line_number);
[[nodiscard]] std::vector<CategoryTableRow> category_table_rows(const VisualSummary& summary);
[[nodiscard]] std::vector<TopLineRow> top_line_rows(const AnalysisResult& result, const VisualSummary& summary);

// The rows' values as the table cells show them, in column order.
[[nodiscard]] std::vector<std::u32string> cells(const CategoryTableRow& row);
[[nodiscard]] std::vector<std::u32string> cells(const TopLineRow& row);

}  // namespace tarvelin
