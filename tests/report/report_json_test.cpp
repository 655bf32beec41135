/*
 * Checks the JSON report built from an analysis result: its nine members in a fixed order, and the
 * text or rows each one carries. One test uses an empty result and one a two-line result with
 * three remarks. Expected rows are written as parsed JSON literals, and member order is checked
 * through member_names.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report/report_json.h"
#include "report_fixtures.h"

using namespace tarvelin;
using namespace tarvelin::test;
using nlohmann::ordered_json;

namespace {

// items() walks an ordered_json object in insertion order, so the names come back in the order the
// report added them.
std::vector<std::string> member_names(const ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& item : object.items()) names.push_back(item.key());
    return names;
}

const std::vector<std::string> REPORT_MEMBERS = {
    "summary_metrics", "summary_bars",   "category_rows", "top_line_rows", "rhythm_map",
    "style_map",       "technical_rows", "issue_details", "line_details",
};

}  // namespace

TEST(ReportJson, EmptyResult) {
    const ordered_json report = build_report_json(AnalysisResult{});
    EXPECT_EQ(member_names(report), REPORT_MEMBERS);
    // With no remarks the bars text is only its two headings, the category one holding the
    // no-remarks note.
    EXPECT_EQ(report["summary_bars"], "Категории\nЗамечаний нет.\n\nСила");
    EXPECT_EQ(report["rhythm_map"], "Нет строк.");
    EXPECT_TRUE(report["style_map"].get<std::string>().ends_with("\n\nНет строк."));
    for (const char* name : {"category_rows", "top_line_rows", "technical_rows", "issue_details"}) {
        EXPECT_TRUE(report[name].is_array() && report[name].empty()) << name;
    }
    EXPECT_TRUE(report["line_details"].is_object() && report["line_details"].empty());
}

TEST(ReportJson, RowsCarryNumbersAndLineDetailsAscendByLineNumber) {
    AnalysisResult result;
    result.lines = {line_record(2, 12, 4.5), line_record(10, 3, -4.5)};
    result.total_lines = 2;
    result.average_syllables = 7.5;
    Remark strong = remark(Category::rhythm, Severity::strong, 10, U"Сильное ритмическое отклонение", U"Слишком коротко.", U"Да");
    Remark spelling = remark(Category::spelling, Severity::medium, 2, U"Возможная орфографическая ошибка",
                                U"Опечатка. Варианты: ночь, ноч.", U"Ночъ");
    spelling.id = U"0011223344556677";
    spelling.suggestions = {U"ночь", U"ноч"};
    Remark doubled = remark(Category::repetition, Severity::medium, 10, U"Повтор подряд", U"Слово повторяется подряд.", U"да");
    result.remarks = {strong, doubled, spelling};

    const ordered_json report = build_report_json(result);
    EXPECT_EQ(member_names(report), REPORT_MEMBERS);

    // Each row is [name, total, strong, medium, weak, lines]. Only categories that have remarks
    // appear, in the order rhythm, spelling, repetition, not the order of result.remarks.
    EXPECT_EQ(report["category_rows"], ordered_json::parse(R"([["ритмика", 1, 1, 0, 0, "10"],
                                                                ["орфография", 1, 0, 1, 0, "2"],
                                                                ["повтор", 1, 0, 1, 0, "10"]])"));
    EXPECT_EQ(report["top_line_rows"], ordered_json::parse(R"([{"key": "line:10", "values": [10, 2, "ритм, повтор"]},
                                                               {"key": "line:2", "values": [2, 1, "орфография"]}])"));
    // The repetition remark precedes this one in result.remarks and takes index 0. The key is the
    // remark id, and the values are line, category, fragment, the suggestions joined by ", ", and
    // "не решено" for an unset decision.
    EXPECT_EQ(report["technical_rows"][1],
              ordered_json::parse(R"({"key": "0011223344556677",
                                      "values": [2, "орфография", "Ночъ", "ночь, ноч", "не решено"]})"));
    EXPECT_EQ(member_names(report["technical_rows"][0]), (std::vector<std::string>{"key", "values"}));

    ASSERT_EQ(report["issue_details"].size(), 3u);
    EXPECT_TRUE(report["issue_details"][2].get<std::string>().starts_with("Строка: 2\nТип: орфография\n"));

    // Numeric order, not the order of the keys as strings.
    EXPECT_EQ(member_names(report["line_details"]), (std::vector<std::string>{"2", "10"}));
    // Each remark on the line is numbered in remark order, giving its title then its message, with
    // an empty line between them.
    EXPECT_EQ(report["line_details"]["10"],
              "Строка 10\n\n1. Сильное ритмическое отклонение\nСлишком коротко.\n\n"
              "2. Повтор подряд\nСлово повторяется подряд.");

    const std::string map = report["rhythm_map"];
    EXPECT_TRUE(map.ends_with(to_utf8(U"\n10 " + blocks(3) + blanks(27) + U"     3  -4.5  ↓"))) << map;
    EXPECT_NE(report["summary_metrics"].get<std::string>().find("Средняя строка   7.5"), std::string::npos);
    EXPECT_NO_THROW((void)report.dump());
}
