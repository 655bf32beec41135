/*
 * Checks analyze_rhythm's per-line syllable counts, deviations from the average, comments, stanza
 * statistics and long and short line lists, and also tests the two comment functions directly.
 * line_of builds lines of one-vowel words, so the syllable count of each line is set exactly.
 */
#include <gtest/gtest.h>

#include "analysis/rhythm.h"

using namespace tarvelin;

namespace {
// Lines with the given numbers of vowels: "да" repeated gives 1 syllable per word.
std::u32string line_of(int syllables) {
    std::u32string s;
    // Words are joined by single spaces, so n words give n syllables.
    for (int i = 0; i < syllables; ++i) s += i ? U" ма" : U"ма";
    return s;
}
}  // namespace

TEST(Rhythm, FourLinesOfEightEightEightFourteen) {
    const std::u32string text = line_of(8) + U"\n" + line_of(8) + U"\n" + line_of(8) + U"\n" + line_of(14);
    const AnalysisResult r = analyze_rhythm(text);
    EXPECT_EQ(r.total_lines, 4);
    EXPECT_EQ(r.total_syllables, 38);
    EXPECT_DOUBLE_EQ(r.average_syllables, 9.5);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_DOUBLE_EQ(r.lines[0].deviation, -1.5);
    EXPECT_DOUBLE_EQ(r.lines[3].deviation, 4.5);
    EXPECT_EQ(r.lines[0].comment, U"примерно в общем ритме");
    EXPECT_EQ(r.lines[3].comment, U"строка длиннее общего рисунка; стоит проверить, нужен ли такой перегруз");
    ASSERT_EQ(r.long_lines.size(), 1u);
    EXPECT_EQ(r.long_lines[0], 4);
    EXPECT_TRUE(r.short_lines.empty());
    ASSERT_EQ(r.stanzas.size(), 1u);
    EXPECT_DOUBLE_EQ(r.stanzas[0].average_syllables, 9.5);
    EXPECT_EQ(r.stanzas[0].min_syllables, 8);
    EXPECT_EQ(r.stanzas[0].max_syllables, 14);
    EXPECT_EQ(r.stanzas[0].comment, U"строфа заметно неровная; возможно, это часть авторского рисунка");
}

TEST(Rhythm, CommentThresholds) {
    struct Case {
        int syllables;
        double average;
        std::u32string comment;
    };
    // Against an average of 10, +2 and -2 read as even, +5 as longer and +6 as sharply longer, -5
    // as shorter and -6 as sharply shorter. 7 against 9.5 (-2.5) is already shorter. A zero
    // average gives no data whatever the count.
    const Case cases[] = {
        {3, 0.0, U"нет данных"},
        {12, 10.0, U"примерно в общем ритме"},
        {8, 10.0, U"примерно в общем ритме"},
        {15, 10.0, U"строка длиннее общего рисунка; стоит проверить, нужен ли такой перегруз"},
        {16, 10.0, U"строка резко длиннее среднего; возможно, создаёт намеренную тяжесть"},
        {5, 10.0, U"строка короче общего рисунка; может быть намеренным обрывом"},
        {4, 10.0, U"строка резко короче среднего; может работать как обрыв или пауза"},
        {7, 9.5, U"строка короче общего рисунка; может быть намеренным обрывом"},
    };
    for (const Case& c : cases) EXPECT_EQ(rhythm_comment(c.syllables, c.average), c.comment) << c.syllables;

    // The first two arguments act as the least and greatest count. A spread of 2 reads as even, 5
    // as moderate and 6 as notable, and a zero average means not enough data.
    EXPECT_EQ(stanza_comment(1, 3, 0.0), U"данных пока недостаточно");
    EXPECT_EQ(stanza_comment(6, 8, 7.0), U"строфа ритмически довольно ровная");
    EXPECT_EQ(stanza_comment(6, 11, 8.0), U"строфа умеренно неровная");
    EXPECT_EQ(stanza_comment(6, 12, 8.0), U"строфа заметно неровная; возможно, это часть авторского рисунка");
}

TEST(Rhythm, BlankLinesKeepNumbersAndSplitStanzasButSeparatorsDoNot) {
    const AnalysisResult r = analyze_rhythm(U"\nмама\n \n  ***  \nпапа\n\u00A0\nдом\n");
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0].number, 2);
    EXPECT_EQ(r.lines[1].number, 4);
    EXPECT_EQ(r.lines[1].text, U"***");
    EXPECT_EQ(r.lines[1].syllables, 0);
    EXPECT_EQ(r.lines[1].words, 0);
    EXPECT_EQ(r.total_lines, 4);
    EXPECT_DOUBLE_EQ(r.average_syllables, 5.0 / 4.0);
    ASSERT_EQ(r.stanzas.size(), 3u);
    EXPECT_EQ(r.stanzas[1].line_numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(r.stanzas[2].line_numbers, (std::vector<int>{7}));
}

TEST(Rhythm, EmptyAndVowellessTexts) {
    // Empty or whitespace-only text yields no lines, no stanzas and a zero average. Text with
    // lines but no counted vowels keeps its lines, each with the no-data comment.
    for (const std::u32string text : {U"", U"\n \n\t"}) {
        const AnalysisResult r = analyze_rhythm(text);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_TRUE(r.stanzas.empty());
        EXPECT_EQ(r.average_syllables, 0.0);
        EXPECT_TRUE(r.repeated_words.empty());
    }
    const AnalysisResult r = analyze_rhythm(U"brr 123\nкрк");
    EXPECT_EQ(r.average_syllables, 0.0);
    for (const LineAnalysis& l : r.lines) EXPECT_EQ(l.comment, U"нет данных");
    EXPECT_EQ(r.stanzas.at(0).comment, U"данных пока недостаточно");
}

TEST(Rhythm, LongAndShortNeedMoreThanThree) {
    // Average 7: 10 is exactly 3 over (neither list), 11 is long, 3 is short.
    const AnalysisResult r = analyze_rhythm(line_of(10) + U"\n" + line_of(7) + U"\n" + line_of(4) + U"\n" +
                                            line_of(7) + U"\n" + line_of(7));
    EXPECT_TRUE(r.long_lines.empty());
    EXPECT_TRUE(r.short_lines.empty());
    const AnalysisResult r2 = analyze_rhythm(line_of(11) + U"\n" + line_of(7) + U"\n" + line_of(3) + U"\n" +
                                             line_of(7) + U"\n" + line_of(7));
    ASSERT_EQ(r2.long_lines.size(), 1u);
    ASSERT_EQ(r2.short_lines.size(), 1u);
    // short_lines holds line numbers: the 3-syllable line is the third.
    EXPECT_EQ(r2.short_lines[0], 3);
}
