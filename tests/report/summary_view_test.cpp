/*
 * Checks the summary views of an analysis result. build_visual_summary tallies remarks by
 * category, severity and line. Formatting functions turn that tally into a metrics block,
 * distribution bars, a category table and a top-lines table. Most tests give a hand-made list of
 * remarks and compare exact text, which pins column widths, ordering and tie rules, and the
 * rounding of averages and bar lengths.
 */
#include <gtest/gtest.h>

#include "report/summary_view.h"
#include "report_fixtures.h"

using namespace tarvelin;
using namespace tarvelin::test;

TEST(SummaryView, VisualSummaryCountsEveryHighlightWhateverItsDecision) {
    AnalysisResult result;
    result.remarks = {
        remark(Category::rhythm, Severity::strong, 4),
        remark(Category::rhythm, Severity::medium, 2),
        remark(Category::spelling, Severity::medium, 4, U"", U"", U"", Decision::ignored),
        remark(Category::style, Severity::info, 9),
        remark(Category::rhythm, Severity::strong, 4),
        remark(Category::metre, Severity::weak, 2),
    };
    const VisualSummary summary = build_visual_summary(result);

    // The ignored spelling remark is counted like the rest: the decision does not filter the
    // tally.
    EXPECT_EQ(summary.category_counts,
              (std::map<Category, int>{
                  {Category::rhythm, 3}, {Category::spelling, 1}, {Category::style, 1}, {Category::metre, 1}}));
    EXPECT_EQ(summary.severity_counts, (std::map<Severity, int>{{Severity::strong, 2},
                                                                {Severity::medium, 2},
                                                                {Severity::info, 1},
                                                                {Severity::weak, 1}}));
    EXPECT_EQ(summary.line_issue_index, (std::map<int, int>{{2, 2}, {4, 3}, {9, 1}}));
    // Lines sorted by remark count, largest first.
    EXPECT_EQ(summary.top_lines, (std::vector<std::pair<int, int>>{{4, 3}, {2, 2}, {9, 1}}));

    std::vector<Category> keys;
    for (const auto& [category, row] : summary.category_rows) keys.push_back(category);
    // Always six rows in this fixed order, zero-count technical included; metre remarks are
    // tallied in category_counts but have no row.
    EXPECT_EQ(keys, (std::vector<Category>{Category::rhythm, Category::technical, Category::spelling,
                                           Category::repetition, Category::style, Category::editorial}))
        << "the metre's breaks have no row of the category table";
    const CategoryRow& rhythm = summary.category_rows[0].second;
    EXPECT_EQ(rhythm.total, 3);
    EXPECT_EQ(rhythm.strong, 2);
    EXPECT_EQ(rhythm.medium, 1);
    EXPECT_EQ(rhythm.weak, 0);
    EXPECT_EQ(rhythm.lines, (std::vector<int>{2, 4}));
    const CategoryRow& style = summary.category_rows[4].second;
    EXPECT_EQ(style.total, 1) << "info counts in the total only";
    EXPECT_EQ(style.strong + style.medium + style.weak, 0);
    EXPECT_EQ(summary.category_rows[1].second.total, 0);
    EXPECT_TRUE(summary.category_rows[1].second.lines.empty());
}

TEST(SummaryView, TopLinesSortByCountThenByLineNumber) {
    AnalysisResult result;
    for (int line : {7, 3, 7, 3, 7, 3, 1, 12}) result.remarks.push_back(remark(Category::rhythm, Severity::medium, line));
    // Ties on count are broken by ascending line number, numerically, so 3 precedes 7 and 1
    // precedes 12.
    EXPECT_EQ(build_visual_summary(result).top_lines,
              (std::vector<std::pair<int, int>>{{3, 3}, {7, 3}, {1, 1}, {12, 1}}));
}

TEST(SummaryView, MetricsBlockAlignsValuesInColumnEighteen) {
    AnalysisResult result;
    result.total_lines = 12;
    result.total_words = 40;
    result.total_syllables = 111;
    result.average_syllables = 111.0 / 12.0;  // exactly 9.25
    result.stanzas.resize(3);
    result.remarks = {
        remark(Category::rhythm, Severity::strong, 1), remark(Category::rhythm, Severity::medium, 2), remark(Category::spelling, Severity::medium, 2),
        remark(Category::style, Severity::medium, 3),  remark(Category::editorial, Severity::weak, 3), remark(Category::editorial, Severity::medium, 5),
        remark(Category::technical, Severity::strong, 6),
    };
    // Labels are padded to 17 characters, so values start in column 18. 111/12 is exactly 9.25 and
    // shows as 9.2. Сильных counts the two strong remarks, Строф the three stanzas, and Стиль sums
    // style and editorial, 1 + 2.
    const std::u32string expected =
        U"Строк            12\n"
        U"Строф            3\n"
        U"Слов             40\n"
        U"Слогов           111\n"
        U"Средняя строка   9.2\n"
        U"Замечаний        7\n"
        U"Сильных          2\n"
        U"Орфография       1\n"
        U"Ритмика          2\n"
        U"Стиль            3";
    EXPECT_EQ(format_metrics_block(result, build_visual_summary(result)), expected);
}

TEST(SummaryView, AverageHasOneDecimalRoundedFromTheExactDoubleTiesToEven) {
    struct Case {
        double average;
        std::u32string shown;
    };
    // 9.25 and 8.75 are exact ties and go to the even 9.2 and 8.8. 9.35 is held slightly below and
    // gives 9.3, and 10.05 slightly above and gives 10.1.
    const Case cases[] = {{9.25, U"9.2"}, {8.75, U"8.8"}, {9.35, U"9.3"}, {0.0, U"0.0"}, {10.05, U"10.1"}};
    for (const Case& c : cases) {
        AnalysisResult result;
        result.average_syllables = c.average;
        const auto lines = text_lines(format_metrics_block(result, build_visual_summary(result)));
        // The block always has ten lines, whatever the result holds.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[4], U"Средняя строка   " + c.shown) << c.average;
    }
}

TEST(SummaryView, ResultWithoutHighlightsOrLines) {
    const AnalysisResult result;
    const VisualSummary summary = build_visual_summary(result);
    const std::u32string expected_metrics =
        U"Строк            0\n"
        U"Строф            0\n"
        U"Слов             0\n"
        U"Слогов           0\n"
        U"Средняя строка   0.0\n"
        U"Замечаний        0\n"
        U"Сильных          0\n"
        U"Орфография       0\n"
        U"Ритмика          0\n"
        U"Стиль            0";
    EXPECT_EQ(format_metrics_block(result, summary), expected_metrics);
    // With no counts, each heading stands alone and the category heading carries the no-remarks
    // note.
    EXPECT_EQ(format_distribution_bars(summary), U"Категории\nЗамечаний нет.\n\nСила");
    EXPECT_TRUE(category_table_rows(summary).empty());
    EXPECT_TRUE(top_line_rows(result, summary).empty());
    EXPECT_TRUE(summary.top_lines.empty());
    // category_rows keeps its six fixed rows even when empty; only the category table drops them.
    EXPECT_EQ(summary.category_rows.size(), 6u);
}

TEST(SummaryView, BarLengthDividesFirstThenRoundsHalvesToEven) {
    struct Case {
        int n;
        int m;
        std::size_t length;
    };
    // The largest count gets 18 blocks, and others get 18·n/m with halves rounded to even. 1 of 4
    // is 4.5 and gives 4, 3 of 4 is 13.5 and gives 14, and 7 of 12 is 10.5 and gives 10. Yet 1 of
    // 36 (0.5) and 1 of 100 (0.18) both show one block.
    const Case cases[] = {
        {3, 3, 18}, {1, 3, 6}, {1, 4, 4}, {3, 4, 14}, {5, 12, 8}, {7, 12, 10}, {1, 7, 3}, {1, 36, 1}, {1, 100, 1},
    };
    for (const Case& c : cases) {
        VisualSummary summary;
        summary.category_counts = {{Category::rhythm, c.m}, {Category::spelling, c.n}};
        const auto lines = text_lines(format_distribution_bars(summary));
        ASSERT_GE(lines.size(), 3u);
        // Labels are padded to 13 characters and bars to 18, each followed by a space and the
        // count.
        EXPECT_EQ(lines[1], U"ритмика      " + blocks(18) + U" " + number_text(c.m));
        EXPECT_EQ(lines[2], U"орфография   " + blocks(c.length) + blanks(18 - c.length) + U" " + number_text(c.n))
            << c.n << " of " << c.m;
    }
}

TEST(SummaryView, DistributionBarsFollowTheirOwnOrders) {
    AnalysisResult result;
    result.remarks = {
        remark(Category::repetition, Severity::medium, 1), remark(Category::rhythm, Severity::strong, 1),  remark(Category::rhythm, Severity::strong, 2),
        remark(Category::rhythm, Severity::medium, 3),     remark(Category::editorial, Severity::weak, 4), remark(Category::technical, Severity::weak, 5),
        remark(Category::style, Severity::info, 6),
    };
    // Rhythm has 3 and gets 18 blocks, while the other categories have 1 each and get 6.
    // Severities run strong, medium, weak, info, and info's 1 of 2 gives 9 blocks.
    const std::u32string expected =
        U"Категории\n"
        U"ритмика      ██████████████████ 3\n"
        U"стиль        ██████             1\n"
        U"редактор     ██████             1\n"
        U"техника      ██████             1\n"
        U"повтор       ██████             1\n"
        U"\n"
        U"Сила\n"
        U"сильное      ██████████████████ 2\n"
        U"среднее      ██████████████████ 2\n"
        U"слабое       ██████████████████ 2\n"
        U"инфо         █████████          1";
    const std::u32string text = format_distribution_bars(build_visual_summary(result));
    EXPECT_EQ(text, expected);
    const auto lines = text_lines(text);
    // Every count begins in column 33.
    for (std::size_t i : {1u, 2u, 8u, 11u}) EXPECT_EQ(lines[i].find_last_of(U' '), 31u) << i;
}

TEST(SummaryView, LargestCountIncludesCategoriesWithoutABar) {
    VisualSummary summary;
    summary.category_counts = {{Category::metre, 4}, {Category::rhythm, 1}};
    summary.severity_counts = {{Severity::strong, 4}, {Severity::weak, 1}};
    // Metre has no bar but its 4 is the largest count, so rhythm's 1 gets 18/4 = 4.5, rounded to
    // 4.
    EXPECT_EQ(format_distribution_bars(summary),
              U"Категории\n"
              U"ритмика      ████               1\n"
              U"\n"
              U"Сила\n"
              U"сильное      ██████████████████ 4\n"
              U"слабое       ████               1");
}

TEST(SummaryView, LineReasonLabelsKeepFirstOccurrences) {
    AnalysisResult result;
    result.remarks = {
        remark(Category::rhythm, Severity::strong, 3, U"Сильное ритмическое отклонение"),
        remark(Category::repetition, Severity::medium, 3, U"Повтор подряд"),
        remark(Category::rhythm, Severity::strong, 3, U"Резкий обрыв после длинной строки"),
        remark(Category::spelling, Severity::medium, 3, U"Возможная орфографическая ошибка"),
        remark(Category::style, Severity::medium, 4, U"Скопление длинных слов"),
        remark(Category::editorial, Severity::weak, 3, U"Повтор начального слова"),
        remark(Category::editorial, Severity::medium, 3, U"Резкий монтажный переход"),
        remark(Category::repetition, Severity::medium, 3, U"Повтор подряд"),
    };
    EXPECT_EQ(line_reason_labels(result, 3),
              (std::vector<std::u32string>{U"ритм", U"повтор", U"орфография", U"R", U"B"}));

    AnalysisResult styled;
    styled.remarks = {
        remark(Category::metre, Severity::medium, 2, U"Скопление длинных слов"),
        remark(Category::style, Severity::medium, 2, U"Скопление длинных слов"),
        remark(Category::style, Severity::medium, 2, U"Тяжёлая абстрактная конструкция"),
        remark(Category::technical, Severity::weak, 2, U"Плотная пунктуация"),
        remark(Category::technical, Severity::medium, 2, U"Сильная пунктуационная экспрессия"),
        remark(Category::editorial, Severity::weak, 2, U"Что-то другое"),
    };
    // The label follows the title even for a metre remark, giving L. Both punctuation titles share
    // "пунктуация", and the unrecognised editorial title gives •.
    EXPECT_EQ(line_reason_labels(styled, 2), (std::vector<std::u32string>{U"L", U"A", U"пунктуация", U"•"}));
    EXPECT_TRUE(line_reason_labels(styled, 5).empty());
}

TEST(SummaryView, CategoryRowsSkipEmptyCategoriesAndListEightLines) {
    AnalysisResult result;
    for (int line = 10; line >= 1; --line) result.remarks.push_back(remark(Category::style, Severity::medium, line));
    result.remarks.push_back(remark(Category::style, Severity::strong, 2));
    result.remarks.push_back(remark(Category::rhythm, Severity::weak, 5, U"", U"", U"", Decision::ignored));
    result.remarks.push_back(remark(Category::metre, Severity::weak, 5));
    const auto rows = category_table_rows(build_visual_summary(result));
    ASSERT_EQ(rows.size(), 2u);
    // Only categories with remarks get a row, metre never; the ignored weak rhythm remark still
    // counts.
    EXPECT_EQ(cells(rows[0]), (std::vector<std::u32string>{U"ритмика", U"1", U"0", U"0", U"1", U"5"}));
    EXPECT_EQ(cells(rows[1]),
              (std::vector<std::u32string>{U"стиль", U"11", U"1", U"10", U"0", U"1, 2, 3, 4, 5, 6, 7, 8"}));
    EXPECT_EQ(rows[1].total, 11);
}

TEST(SummaryView, TopLineRowsAreKeyedByLineAndLimitedToEight) {
    AnalysisResult result;
    for (int line = 1; line <= 10; ++line) result.remarks.push_back(remark(Category::rhythm, Severity::medium, line));
    result.remarks.push_back(remark(Category::repetition, Severity::medium, 7, U"Повтор подряд"));
    result.remarks.push_back(remark(Category::style, Severity::medium, 7, U"Тяжёлая абстрактная конструкция"));
    result.remarks.push_back(remark(Category::spelling, Severity::medium, 9));
    const VisualSummary summary = build_visual_summary(result);
    const auto rows = top_line_rows(result, summary);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].key, U"line:7");
    EXPECT_EQ(cells(rows[0]), (std::vector<std::u32string>{U"7", U"3", U"ритм, повтор, A"}));
    EXPECT_EQ(rows[1].key, U"line:9");
    EXPECT_EQ(cells(rows[1]), (std::vector<std::u32string>{U"9", U"2", U"ритм, орфография"}));
    std::vector<int> lines;
    for (const TopLineRow& row : rows) lines.push_back(row.line);
    EXPECT_EQ(lines, (std::vector<int>{7, 9, 1, 2, 3, 4, 5, 6}));
}
