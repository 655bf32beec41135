/*
 * Checks the two text maps drawn from an analysis result. The rhythm map has one row per line
 * record, holding a bar, a syllable count, a deviation and a marker. The style map has a counter
 * line, a heat legend and one row of heat and letters per line record. Rows come from hand-made
 * records built with the fixtures. The tests pin column widths, the rounding of deviations, which
 * marker wins, the strict thresholds for abrupt breaks, which remarks are counted or shown, and
 * the placeholder used when there are no lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "report/maps.h"
#include "report_fixtures.h"

using namespace tarvelin;
using namespace tarvelin::test;

namespace {

// Fills only lines and sets total_lines to the number of records; remarks and every other field
// keep their defaults, so each test adds remarks itself when it needs them.
AnalysisResult with_lines(std::vector<LineAnalysis> lines) {
    AnalysisResult result;
    result.lines = std::move(lines);
    result.total_lines = static_cast<int>(result.lines.size());
    return result;
}

// The rows of the rhythm map, after legend, empty line and header.
std::vector<std::u32string> rhythm_rows(const AnalysisResult& result) {
    auto lines = text_lines(build_clean_rhythm_map(result));
    // Every rhythm map opens with these three lines, even one built without records, so index 0 is
    // the first record's row and an empty result gives an empty vector.
    lines.erase(lines.begin(), lines.begin() + 3);
    return lines;
}

}  // namespace

TEST(Maps, LegendsAndHeaderHaveTheirWidthsInCharacters) {
    // Sizes count char32_t units, so each Cyrillic letter and each symbol such as №, Δ or a block
    // counts as one character, not as its UTF-8 bytes.
    EXPECT_EQ(RHYTHM_MAP_LEGEND.size(), 50u);
    EXPECT_EQ(RHYTHM_MAP_HEADER.size(), 49u);
    EXPECT_EQ(STYLE_MAP_LEGEND.size(), 73u);
    EXPECT_EQ(STYLE_MAP_HEAT_LEGEND.size(), 40u);
    EXPECT_EQ(RHYTHM_MAP_HEADER, U"№  Карта" + blanks(26) + U"Слоги   Δ     М");
}

TEST(Maps, RhythmMapRowsOfTheWorkedExample) {
    // Average 7.5; line 2 is empty.
    const AnalysisResult result = with_lines({
        line_record(1, 7, -0.5),
        line_record(3, 12, 4.5),
        line_record(4, 4, -3.5),
        line_record(5, 7, -0.5),
    });
    const std::u32string text = build_clean_rhythm_map(result);
    const auto lines = text_lines(text);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], U"! сильное   • среднее   ↓ обрыв   ↑ рост   · норма");
    EXPECT_EQ(lines[1], U"");
    EXPECT_EQ(lines[2], U"№  Карта                          Слоги   Δ     М");
    // A row is the two-digit number and a space, then a 30-column bar of one block per syllable,
    // then the count right-aligned in 6, then the signed deviation with one decimal right-aligned
    // in 6, then two spaces and the marker: 3 + 30 + 6 + 6 + 3 = 48.
    EXPECT_EQ(lines[3], U"01 " + blocks(7) + blanks(23) + U"     7  -0.5  ·");
    EXPECT_EQ(lines[4], U"03 " + blocks(12) + blanks(18) + U"    12  +4.5  !");
    EXPECT_EQ(lines[5], U"04 " + blocks(4) + blanks(26) + U"     4  -3.5  ↓");
    EXPECT_EQ(lines[6], U"05 " + blocks(7) + blanks(23) + U"     7  -0.5  ·");
    for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 48u) << i;
    EXPECT_EQ(text.back(), U'·') << "no line feed after the last row";
}

// The cases give this precedence: ↓ for a line in the abrupt set, then ! when |deviation| exceeds
// 4, then ↑ when syllables exceed the previous count by at least 5, then • when |deviation|
// exceeds 2, else ·.
TEST(Maps, RhythmMarkerPrecedence) {
    struct Case {
        const char* name;
        int syllables;
        double deviation;
        bool abrupt;
        std::optional<int> previous;
        char32_t marker;
    };
    const Case cases[] = {
        {"abrupt break beats a strong deviation", 2, -4.5, true, 11, U'↓'},
        {"strong deviation beats growth", 14, 4.5, false, 3, U'!'},
        {"strong negative deviation", 3, -4.5, false, std::nullopt, U'!'},
        {"exactly 4 is not strong", 12, 4.0, false, std::nullopt, U'•'},
        {"growth by 5 beats a medium deviation", 11, 3.0, false, 6, U'↑'},
        {"growth by 5 with no deviation", 8, 0.0, false, 3, U'↑'},
        {"growth by 4 is not growth", 8, 0.0, false, 4, U'·'},
        {"exactly 2 is normal", 10, 2.0, false, std::nullopt, U'·'},
        {"just above 2 is medium", 10, 2.01, false, std::nullopt, U'•'},
        {"first row never grows", 30, 1.0, false, std::nullopt, U'·'},
    };
    for (const Case& c : cases) {
        const LineAnalysis line = line_record(6, c.syllables, c.deviation);
        const std::set<int> abrupt = c.abrupt ? std::set<int>{6} : std::set<int>{2};
        EXPECT_EQ(rhythm_marker(line, abrupt, c.previous), c.marker) << c.name;
    }
}

TEST(Maps, NeighboursAreConsecutiveLineRecordsAcrossEmptyLines) {
    // Line 3 follows line 1 across an empty line: an abrupt break and growth are
    // both measured against line 1.
    const AnalysisResult result = with_lines({
        line_record(1, 14, 3.5),
        line_record(3, 3, -3.5),
        line_record(6, 9, 0.5),
        line_record(7, 8, -0.5),
    });
    EXPECT_EQ(abrupt_break_line_numbers(result), (std::set<int>{3}));
    const auto rows = rhythm_rows(result);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].back(), U'•');
    EXPECT_EQ(rows[1].back(), U'↓');
    EXPECT_EQ(rows[2].back(), U'↑') << "9 syllables after 3";
    EXPECT_EQ(rows[3].back(), U'·');
}

TEST(Maps, AbruptBreaksNeedStrictThresholds) {
    // Both deviations must pass 3 strictly: +3.0 before fails, -3.0 after fails, and ±3.01 passes,
    // with the same 9 and 2 syllables each time.
    EXPECT_TRUE(abrupt_break_line_numbers(with_lines({line_record(1, 9, 3.0), line_record(2, 2, -3.5)})).empty());
    EXPECT_TRUE(abrupt_break_line_numbers(with_lines({line_record(1, 9, 3.5), line_record(2, 2, -3.0)})).empty());
    EXPECT_EQ(abrupt_break_line_numbers(with_lines({line_record(1, 9, 3.01), line_record(2, 2, -3.01)})),
              (std::set<int>{2}));
    EXPECT_TRUE(abrupt_break_line_numbers(AnalysisResult{}).empty());
}

TEST(Maps, RhythmRowColumnsForLongLinesBigNumbersAndDeviations) {
    struct Case {
        const char* name;
        int number;
        int syllables;
        double deviation;
        std::u32string row;
    };
    // The bar holds min(syllables, 30) blocks. Deviations round from the exact double with ties to
    // even: -12.25 is an exact tie and gives -12.2, 0.75 gives 0.8, and 0.35, held slightly below
    // 0.35, gives 0.3.
    const Case cases[] = {
        {"35 syllables cap the bar at 30", 2, 35, 0.0, U"02 " + blocks(30) + U"    35  +0.0  ·"},
        {"line 104 is one character longer", 104, 1, 1.0, U"104 " + blocks(1) + blanks(29) + U"     1  +1.0  ·"},
        {"-0.04 keeps its sign", 9, 5, -0.04, U"09 " + blocks(5) + blanks(25) + U"     5  -0.0  ·"},
        {"27.0 fills the column", 10, 30, 27.0, U"10 " + blocks(30) + U"    30 +27.0  !"},
        {"ties go to even", 11, 0, -12.25, U"11 " + blanks(30) + U"     0 -12.2  !"},
        {"0.35 is stored below the tie", 12, 3, 0.35, U"12 " + blocks(3) + blanks(27) + U"     3  +0.3  ·"},
        {"0.75 rounds up to even", 13, 3, 0.75, U"13 " + blocks(3) + blanks(27) + U"     3  +0.8  ·"},
    };
    for (const Case& c : cases) {
        const auto rows = rhythm_rows(with_lines({line_record(c.number, c.syllables, c.deviation)}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.row) << c.name;
        EXPECT_EQ(rows[0].size(), c.number >= 100 ? 49u : 48u) << c.name;
    }
}

TEST(Maps, OnlyTheLegendCarriesAStrongMarkerInACalmPoem) {
    const AnalysisResult result = with_lines({line_record(1, 8, 0.0), line_record(2, 8, 0.0)});
    // Every deviation is 0 and the second line does not grow, so no row is marked !; the single !
    // is the legend's first character.
    const std::u32string text = build_clean_rhythm_map(result);
    EXPECT_EQ(std::count(text.begin(), text.end(), RHYTHM_STRONG_MARKER), 1);
    EXPECT_EQ(text.front(), RHYTHM_STRONG_MARKER);
}

TEST(Maps, RhythmMapTextWithoutLinesIsThePlaceholder) {
    EXPECT_EQ(rhythm_map_text(AnalysisResult{}), U"Нет строк.");
    const AnalysisResult result = with_lines({line_record(1, 8, 0.0)});
    EXPECT_EQ(rhythm_map_text(result), build_clean_rhythm_map(result));
    // The builder itself accepts a result without lines: legend, empty line, header.
    EXPECT_EQ(text_lines(build_clean_rhythm_map(AnalysisResult{})).size(), 3u);
}

TEST(Maps, StyleMapCountsMarkersAndDrawsOneRowPerLine) {
    AnalysisResult result = with_lines({
        line_record(3, 8, 0.0),
        line_record(5, 8, 0.0),
        line_record(7, 8, 0.0),
        line_record(8, 8, 0.0),
    });
    result.remarks = {
        remark(Category::rhythm, Severity::strong, 3, U"Сильное ритмическое отклонение"),
        remark(Category::style, Severity::medium, 3, U"Скопление длинных слов"),
        remark(Category::style, Severity::medium, 3, U"Тяжёлая абстрактная конструкция"),
        remark(Category::editorial, Severity::weak, 7, U"Повтор начального слова"),
        remark(Category::editorial, Severity::weak, 8, U"Повтор начального слова"),
        remark(Category::editorial, Severity::medium, 8, U"Резкий монтажный переход"),
        // Counted on the counter line, shown in no row.
        remark(Category::editorial, Severity::weak, 20, U"Повтор начального слова"),
    };
    // Only style and editorial remarks are kept, in their given order, so the rhythm remark drops
    // out and the long-words remark comes first.
    const std::vector<Remark> style = style_and_editorial_remarks(result);
    ASSERT_EQ(style.size(), 6u);
    EXPECT_EQ(style.front().title, U"Скопление длинных слов");
    const std::u32string expected =
        U"L длинные слова   A абстракция   B обрыв   R повтор начала   P пунктуация\n"
        U"L 1   A 1   B 1   R 3   P 0\n"
        U"· нет   ░ слабое   ▓ среднее   █ сильное\n"
        U"\n"
        U"03 ▓ L A\n"
        U"05 · \n"
        U"07 ░ R\n"
        U"08 ▓ R B";
    EXPECT_EQ(build_style_map(result, style), expected);
    EXPECT_EQ(style_map_text(result), expected);
}

TEST(Maps, StyleMapShowsBulletsAndStrongHeatButCountsOnlyLetters) {
    AnalysisResult result = with_lines({line_record(1, 8, 0.0), line_record(2, 8, 0.0)});
    // A title without a letter, like this unknown one, shows as • and is left out of the counters,
    // while its strong severity still gives █.
    const std::vector<Remark> given = {
        remark(Category::style, Severity::strong, 1, U"Неизвестный приём"),
        remark(Category::style, Severity::weak, 1, U"Плотная пунктуация"),
        remark(Category::style, Severity::weak, 2, U"Плотная пунктуация"),
    };
    EXPECT_EQ(build_style_map(result, given),
              U"L длинные слова   A абстракция   B обрыв   R повтор начала   P пунктуация\n"
              U"L 0   A 0   B 0   R 0   P 2\n"
              U"· нет   ░ слабое   ▓ среднее   █ сильное\n"
              U"\n"
              U"01 █ • P\n"
              U"02 ░ P");
}

TEST(Maps, StyleMapWithoutRemarksOrWithoutLines) {
    const AnalysisResult calm = with_lines({line_record(1, 8, 0.0), line_record(12, 8, 0.0)});
    const auto lines = text_lines(build_style_map(calm, {}));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], U"L 0   A 0   B 0   R 0   P 0");
    EXPECT_EQ(lines[4], U"01 · ");
    EXPECT_EQ(lines[5], U"12 · ");

    // The counter line still counts the remark, but with no line records the rows give way to the
    // placeholder.
    AnalysisResult empty;
    empty.remarks = {remark(Category::style, Severity::medium, 1, U"Скопление длинных слов")};
    EXPECT_EQ(style_map_text(empty),
              U"L длинные слова   A абстракция   B обрыв   R повтор начала   P пунктуация\n"
              U"L 1   A 0   B 0   R 0   P 0\n"
              U"· нет   ░ слабое   ▓ среднее   █ сильное\n"
              U"\n"
              U"Нет строк.");
}
