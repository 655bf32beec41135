/*
 * Builds the Russian texts and table rows that explain remarks, with labels from the vocabulary
 * helpers and numbers through number_text. The two details texts are lists of lines joined with
 * newlines. The table functions map a remark to a row, and cells turns a row into its display
 * strings in column order, leaving out the key.
 */
#include "report/explanations.h"

#include <algorithm>

#include "analysis/remarks.h"
#include "report/vocabulary.h"
#include "text/lines.h"
#include "text/numbers.h"

namespace tarvelin {

namespace {

// Width passed to clip for a spelling remark's suggestions in the Варианты column.
constexpr int VARIANTS_WIDTH = 28;

}  // namespace

std::u32string line_details_text(std::optional<int> line_number, const std::vector<Remark>& remarks) {
    if (!line_number) return {};
    const std::u32string heading = U"Строка " + number_text(*line_number);
    if (remarks.empty()) return heading + U"\n\nДля этой строки нет активных замечаний.";
    std::vector<std::u32string> lines{heading, U""};
    for (std::size_t i = 0; i < remarks.size(); ++i) {
        // Remarks are numbered from 1 in the given order: the first becomes "1. " and its title,
        // with its message on the next line.
        lines.push_back(number_text(static_cast<long long>(i + 1)) + U". " + remarks[i].title);
        lines.push_back(remarks[i].message);
        lines.emplace_back();
    }
    // The empty entry after each remark separates the remarks; strip takes off what the last one
    // leaves at the end.
    return strip(join(lines, U"\n"));
}

std::u32string issue_details_text(const Remark& remark, const std::optional<std::u32string>& confirmation) {
    std::vector<std::u32string> lines{
        U"Строка: " + number_text(remark.line_number),
        U"Тип: " + category_label(remark.category),
        U"Сила: " + severity_label(remark.severity),
        U"Маркер: " + std::u32string(1, detail_marker(remark)),
        U"",
        U"Фрагмент:",
        remark.fragment.empty() ? std::u32string(NO_FRAGMENT_TEXT) : remark.fragment,
        U"",
        U"Факт:",
        remark.title,
        U"",
        U"Проверка:",
        check_action(remark),
        U"",
        U"Статус:",
        decision_status_label(remark.decision),
    };
    // An empty confirmation counts as none, so no trailing blank line is added.
    if (confirmation && !confirmation->empty()) {
        lines.emplace_back();
        lines.push_back(*confirmation);
    }
    return join(lines, U"\n");
}

std::u32string technical_extra(const Remark& remark) {
    if (remark.category == Category::spelling) return clip(suggestions_text(remark.suggestions), VARIANTS_WIDTH);
    return decision_status_label(remark.decision);
}

std::vector<TechnicalRow> technical_table_rows(const AnalysisResult& result) {
    std::vector<TechnicalRow> rows;
    for (const Remark& remark : result.remarks) {
        // Remarks outside TECHNICAL_CATEGORIES are skipped; the others keep the result's order.
        if (std::find(TECHNICAL_CATEGORIES.begin(), TECHNICAL_CATEGORIES.end(), remark.category) ==
            TECHNICAL_CATEGORIES.end())
            continue;
        rows.push_back({remark.id, remark.line_number, category_label(remark.category), remark.fragment,
                        technical_extra(remark), decision_status_label(remark.decision)});
    }
    return rows;
}

IssueRow issue_table_row(const Remark& remark) {
    return {remark.id,       remark.line_number,
            category_label(remark.category), severity_label(remark.severity),
            remark.title,    remark.fragment,
            decision_status_label(remark.decision)};
}

std::vector<std::u32string> cells(const TechnicalRow& row) {
    // The key is not a cell: the row id stays out of what the table shows.
    return {number_text(row.line), row.type, row.fragment, row.variants, row.status};
}

std::vector<std::u32string> cells(const IssueRow& row) {
    return {number_text(row.line), row.category, row.severity, row.title, row.fragment, row.status};
}

}  // namespace tarvelin
