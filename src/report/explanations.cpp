#include "report/explanations.h"

#include <algorithm>

#include "analysis/highlights.h"
#include "report/vocabulary.h"

namespace tarvelin {

namespace {

constexpr int VARIANTS_WIDTH = 28;

}  // namespace

std::u32string line_details_text(std::optional<int> line_number, const std::vector<Remark>& highlights) {
    if (!line_number) return {};
    const std::u32string heading = U"Строка " + number_text(*line_number);
    if (highlights.empty()) return heading + U"\n\nДля этой строки нет активных замечаний.";
    std::vector<std::u32string> lines{heading, U""};
    for (std::size_t i = 0; i < highlights.size(); ++i) {
        lines.push_back(number_text(static_cast<long long>(i + 1)) + U". " + highlights[i].title);
        lines.push_back(highlights[i].message);
        lines.emplace_back();
    }
    return strip(join(lines, U"\n"));
}

std::u32string issue_details_text(const Remark& highlight, const std::optional<std::u32string>& confirmation) {
    std::vector<std::u32string> lines{
        U"Строка: " + number_text(highlight.line_number),
        U"Тип: " + category_label(highlight.category),
        U"Сила: " + severity_label(highlight.severity),
        U"Маркер: " + std::u32string(1, detail_marker(highlight)),
        U"",
        U"Фрагмент:",
        highlight.fragment.empty() ? std::u32string(NO_FRAGMENT_TEXT) : highlight.fragment,
        U"",
        U"Факт:",
        highlight.title,
        U"",
        U"Проверка:",
        check_action(highlight),
        U"",
        U"Статус:",
        decision_status_label(highlight.decision),
    };
    if (confirmation && !confirmation->empty()) {
        lines.emplace_back();
        lines.push_back(*confirmation);
    }
    return join(lines, U"\n");
}

std::u32string technical_extra(const Remark& highlight) {
    if (highlight.category == Category::spelling) return clip(suggestions_text(highlight.suggestions), VARIANTS_WIDTH);
    return decision_status_label(highlight.decision);
}

std::vector<TechnicalRow> technical_table_rows(const AnalysisResult& result) {
    std::vector<TechnicalRow> rows;
    for (const Remark& h : result.remarks) {
        if (std::find(TECHNICAL_CATEGORIES.begin(), TECHNICAL_CATEGORIES.end(), h.category) == TECHNICAL_CATEGORIES.end())
            continue;
        rows.push_back({h.id, h.line_number, category_label(h.category), h.fragment, technical_extra(h),
                        decision_status_label(h.decision)});
    }
    return rows;
}

IssueRow issue_table_row(const Remark& highlight) {
    return {highlight.id,       highlight.line_number,
            category_label(highlight.category), severity_label(highlight.severity),
            highlight.title,    highlight.fragment,
            decision_status_label(highlight.decision)};
}

std::vector<std::u32string> cells(const TechnicalRow& row) {
    return {number_text(row.line), row.type, row.fragment, row.variants, row.status};
}

std::vector<std::u32string> cells(const IssueRow& row) {
    return {number_text(row.line), row.category, row.severity, row.title, row.fragment, row.status};
}

}  // namespace tarvelin
