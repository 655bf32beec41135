/*
 * Writes every report view of one analysis as a single JSON object through a JsonStreamWriter,
 * member by member: the summary texts, the category and top-line tables, the two maps, the
 * technical rows, per-remark details and per-line details. Each map is streamed as one string
 * built from UTF-8 pieces, and the per-line section is grouped from a sorted index vector, so
 * neither a whole map nor a copy of all remarks is built. build_report_json runs the same writer
 * into a string buffer and parses the text back into an ordered_json, which keeps the member
 * order.
 */
#include "report/report_json.h"

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "report/explanations.h"
#include "report/maps.h"
#include "report/summary_view.h"
#include "text/utf8.h"

namespace tarvelin {

using nlohmann::ordered_json;

namespace {

// A map as one string member, row by row: a long text's map is never held whole.
void write_map(JsonStreamWriter& out, const AnalysisResult& result,
               void (*rows)(const AnalysisResult&, const MapRowSink&)) {
    out.begin_string();
    bool first = true;
    rows(result, [&](std::u32string_view row) {
        // The separator goes before every row except the first, so the string value has no
        // trailing break, matching the joined map text.
        if (!first) out.string_piece("\n");
        first = false;
        out.string_piece(to_utf8(row));
    });
    out.end_string();
}

}  // namespace

void write_report_json(JsonStreamWriter& out, const AnalysisResult& result) {
    const VisualSummary summary = build_visual_summary(result);
    out.begin_object();
    out.member("summary_metrics", to_utf8(format_metrics_block(result, summary)));
    out.member("summary_bars", to_utf8(format_distribution_bars(summary)));

    out.key("category_rows");
    out.begin_array();
    for (const CategoryTableRow& row : category_table_rows(summary)) {
        // Each category row is a positional array: label, total, strong, medium, weak, lines.
        out.value(
            ordered_json::array({to_utf8(row.label), row.total, row.strong, row.medium, row.weak, to_utf8(row.lines)}));
    }
    out.end_array();

    out.key("top_line_rows");
    out.begin_array();
    for (const TopLineRow& row : top_line_rows(result, summary)) {
        // Each top-line entry keeps its "line:N" key beside the positional values line, count,
        // reasons.
        out.value({{"key", to_utf8(row.key)}, {"values", ordered_json::array({row.line, row.count, to_utf8(row.reasons)})}});
    }
    out.end_array();

    out.key("rhythm_map");
    write_map(out, result, rhythm_map_rows);
    out.key("style_map");
    write_map(out, result, style_map_rows);

    out.key("technical_rows");
    out.begin_array();
    for (const TechnicalRow& row : technical_table_rows(result)) {
        out.value({{"key", to_utf8(row.key)},
                   {"values", ordered_json::array({row.line, to_utf8(row.type), to_utf8(row.fragment),
                                                   to_utf8(row.variants), to_utf8(row.status)})}});
    }
    out.end_array();

    out.key("issue_details");
    out.begin_array();
    for (const Remark& remark : result.remarks) out.value(to_utf8(issue_details_text(remark)));
    out.end_array();

    // Remarks by line as indexes sorted by line number, list order kept within
    // a line: copying every remark into a map would double the memory of a
    // long text's report. Each key is written once, so nothing searches the
    // keys already written.
    std::vector<std::size_t> by_line(result.remarks.size());
    for (std::size_t i = 0; i < by_line.size(); ++i) by_line[i] = i;
    std::stable_sort(by_line.begin(), by_line.end(), [&](std::size_t a, std::size_t b) {
        return result.remarks[a].line_number < result.remarks[b].line_number;
    });
    out.key("line_details");
    out.begin_object();
    std::vector<Remark> on_line;
    // Each pass consumes one run of equal line numbers, so from only moves forward and only lines
    // that have remarks get a key.
    for (std::size_t from = 0; from < by_line.size();) {
        const int line = result.remarks[by_line[from]].line_number;
        on_line.clear();
        for (; from < by_line.size() && result.remarks[by_line[from]].line_number == line; ++from)
            on_line.push_back(result.remarks[by_line[from]]);
        // Keys are decimal line numbers in ascending numeric order, since they come from the
        // sorted runs.
        out.member(std::to_string(line), to_utf8(line_details_text(line, on_line)));
    }
    out.end_object();
    out.end_object();
}

ordered_json build_report_json(const AnalysisResult& result) {
    std::ostringstream text;
    JsonStreamWriter out(text);
    write_report_json(out, result);
    // The parsed object is held whole, unlike output written straight through write_report_json.
    return ordered_json::parse(text.str());
}

}  // namespace tarvelin
