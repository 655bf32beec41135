// Texts that explain remarks to the author (the remarks of one line; one
// selected remark) and the rows of the technical and issues tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/records.h"

namespace tarvelin {

inline constexpr std::u32string_view NO_FRAGMENT_TEXT = U"не удалось определить";

// One row of the technical table, keyed by the remark id.
struct TechnicalRow {
    std::u32string key;
    int line = 0;
    std::u32string type;
    std::u32string fragment;
    std::u32string variants;
    std::u32string status;
};

// One row of the issues table, keyed by the remark id.
struct IssueRow {
    std::u32string key;
    int line = 0;
    std::u32string category;
    std::u32string severity;
    std::u32string title;
    std::u32string fragment;
    std::u32string status;
};

// Empty without a line number; a fixed three-line text for a line without remarks.
[[nodiscard]] std::u32string line_details_text(std::optional<int> line_number,
                                               const std::vector<Remark>& remarks);
// Sixteen lines; a non-empty confirmation adds an empty line and itself.
[[nodiscard]] std::u32string issue_details_text(const Remark& remark,
                                                const std::optional<std::u32string>& confirmation = std::nullopt);
// The "Варианты" column: a spelling remark's suggestions, else the decision label.
[[nodiscard]] std::u32string technical_extra(const Remark& remark);
// One row per spelling, technical or repetition remark, in the result's order.
[[nodiscard]] std::vector<TechnicalRow> technical_table_rows(const AnalysisResult& result);
[[nodiscard]] IssueRow issue_table_row(const Remark& remark);

// The rows' values as the table cells show them, in column order.
[[nodiscard]] std::vector<std::u32string> cells(const TechnicalRow& row);
[[nodiscard]] std::vector<std::u32string> cells(const IssueRow& row);

}  // namespace tarvelin
