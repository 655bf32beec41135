// The report views of one analysis as one JSON object, for the command line.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "analysis/records.h"
#include "report/json_stream.h"

namespace tarvelin {

// Members in this order: "summary_metrics", "summary_bars", "category_rows",
// "top_line_rows", "rhythm_map", "style_map", "technical_rows",
// "issue_details", "line_details". Strings are UTF-8.
[[nodiscard]] nlohmann::ordered_json build_report_json(const AnalysisResult& result);
// The same object written member by member (and row by row) as it is built.
void write_report_json(JsonStreamWriter& out, const AnalysisResult& result);

}  // namespace tarvelin
