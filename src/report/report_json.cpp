#include "report/report_json.h"

#include <map>

#include "report/explanations.h"
#include "report/maps.h"
#include "report/summary_view.h"

namespace tarvelin {

using nlohmann::ordered_json;

ordered_json build_report_json(const AnalysisResult& result) {
    const VisualSummary summary = build_visual_summary(result);

    ordered_json category_rows = ordered_json::array();
    for (const CategoryTableRow& row : category_table_rows(summary)) {
        category_rows.push_back(
            ordered_json::array({to_utf8(row.label), row.total, row.strong, row.medium, row.weak, to_utf8(row.lines)}));
    }

    ordered_json top_rows = ordered_json::array();
    for (const TopLineRow& row : top_line_rows(result, summary)) {
        top_rows.push_back({{"key", to_utf8(row.key)},
                            {"values", ordered_json::array({row.line, row.count, to_utf8(row.reasons)})}});
    }

    ordered_json technical_rows = ordered_json::array();
    for (const TechnicalRow& row : technical_table_rows(result)) {
        technical_rows.push_back(
            {{"key", to_utf8(row.key)},
             {"values", ordered_json::array({row.line, to_utf8(row.type), to_utf8(row.fragment),
                                             to_utf8(row.variants), to_utf8(row.status)})}});
    }

    ordered_json issue_details = ordered_json::array();
    std::map<int, std::vector<Remark>> by_line;
    for (const Remark& h : result.remarks) {
        issue_details.push_back(to_utf8(issue_details_text(h)));
        by_line[h.line_number].push_back(h);
    }
    ordered_json line_details = ordered_json::object();
    for (const auto& [line, highlights] : by_line) {
        line_details[std::to_string(line)] = to_utf8(line_details_text(line, highlights));
    }

    ordered_json report = ordered_json::object();
    report["summary_metrics"] = to_utf8(format_metrics_block(result, summary));
    report["summary_bars"] = to_utf8(format_distribution_bars(summary));
    report["category_rows"] = std::move(category_rows);
    report["top_line_rows"] = std::move(top_rows);
    report["rhythm_map"] = to_utf8(rhythm_map_text(result));
    report["style_map"] = to_utf8(style_map_text(result));
    report["technical_rows"] = std::move(technical_rows);
    report["issue_details"] = std::move(issue_details);
    report["line_details"] = std::move(line_details);
    return report;
}

}  // namespace tarvelin
