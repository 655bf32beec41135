// The report views over real analyses of the test poems: the maps and tables
// must agree with the remarks the analysis raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "analysis/pipeline.h"
#include "report/explanations.h"
#include "report/maps.h"
#include "report/report_json.h"
#include "report/summary_view.h"
#include "report_fixtures.h"
#include "text/lines.h"

using namespace tarvelin;
using namespace tarvelin::test;

namespace {

AnalysisResult analyze_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u32string text = from_utf8(bytes);
    while (!text.empty() && is_strip_space(text.back())) text.pop_back();
    SpellingAnalyzer no_checkers;
    return analyze_poem(text, no_checkers, WordSet{});
}

}  // namespace

TEST(PipelineViews, MapsAndTablesAgreeWithTheRemarksOfEveryTestPoem) {
    int poems = 0;
    for (int n = 201; n <= 240; ++n) {
        const auto path = std::filesystem::path(TARVELIN_POEMS_DIR) / (std::to_string(n) + ".txt");
        if (!std::filesystem::exists(path)) continue;
        ++poems;
        const AnalysisResult result = analyze_file(path);
        SCOPED_TRACE(path.filename().string());

        // Rhythm map: one 48-character row per line; "↓" exactly on the lines
        // the analysis marked as an abrupt break.
        const auto rows = text_lines(rhythm_map_text(result));
        ASSERT_EQ(rows.size(), result.lines.size() + 3);
        std::set<int> arrows;
        for (std::size_t i = 0; i < result.lines.size(); ++i) {
            const std::u32string& row = rows[i + 3];
            EXPECT_EQ(row.size(), result.lines[i].number < 100 ? 48u : 49u);
            if (row.back() == U'↓') arrows.insert(result.lines[i].number);
        }
        std::set<int> breaks;
        for (const Remark& remark : result.remarks) {
            if (remark.title == U"Резкий обрыв после длинной строки") breaks.insert(remark.line_number);
        }
        EXPECT_EQ(arrows, breaks);

        // Style map: every style and editorial remark has a letter, none is
        // about punctuation and none is strong.
        const std::vector<Remark> style = style_and_editorial_remarks(result);
        const std::u32string map = style_map_text(result);
        const auto map_lines = text_lines(map);
        // The counter line "L n   A n   B n   R n   P n": every second word is a count.
        std::istringstream counters(to_utf8(map_lines[1]));
        std::string letter;
        int count = 0;
        int counted = 0;
        while (counters >> letter >> count) counted += count;
        EXPECT_EQ(counted, static_cast<int>(style.size()));
        EXPECT_TRUE(map_lines[1].ends_with(U"P 0"));
        EXPECT_EQ(std::count(map.begin(), map.end(), U'█'), 1) << "only the heat legend's";

        // Tables.
        const VisualSummary summary = build_visual_summary(result);
        int total = 0;
        for (const CategoryTableRow& row : category_table_rows(summary)) total += row.total;
        EXPECT_EQ(total, static_cast<int>(result.remarks.size()));
        const auto technical = technical_table_rows(result);
        EXPECT_EQ(technical.size(), static_cast<std::size_t>(std::count_if(
                                        result.remarks.begin(), result.remarks.end(), [](const Remark& remark) {
                                            return remark.category == Category::spelling || remark.category == Category::technical ||
                                                   remark.category == Category::repetition;
                                        })));
        EXPECT_NO_THROW((void)build_report_json(result).dump());
    }
    EXPECT_GE(poems, 30);
}
