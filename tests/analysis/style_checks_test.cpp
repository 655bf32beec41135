/*
 * Checks analyze_style's warnings on analyze_rhythm results, and the text that
 * build_editorial_commentary produces from a result and its warnings. Warnings cover punctuation
 * runs, long and abstract words, repeated openings within a stanza, and abrupt cuts after long
 * lines; they come grouped by check rather than in line order. The commentary tests either run the
 * real analysis or build an AnalysisResult by hand to reach particular sections, then check lines
 * by index, so any change to the section layout moves every expected index.
 */
#include <gtest/gtest.h>

#include "analysis/rhythm.h"
#include "analysis/style_checks.h"
#include "text/numbers.h"
#include "text/utf8.h"

using namespace tarvelin;

namespace {

std::vector<StyleWarning> style_of(const std::u32string& text) { return analyze_style(analyze_rhythm(text)); }

// Splits on \n only and keeps empty pieces, including the one after a trailing break, so indices
// match the commentary's layout line for line.
std::vector<std::u32string> split(const std::u32string& text) {
    std::vector<std::u32string> out;
    std::size_t b = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == U'\n') {
            out.push_back(text.substr(b, i - b));
            b = i + 1;
        }
    return out;
}

const std::u32string kOpening = U"Повтор начального слова. Может работать как анафора, но стоит проверить намеренность.";
const std::u32string kPunct = U"Сильная пунктуационная экспрессия. Проверьте, не заменяет ли знак саму интонацию.";

}  // namespace

TEST(StyleChecks, PunctuationWarningNeedsTwoHitsOrALongOne) {
    struct Case {
        std::u32string line;
        bool warned;
    };
    const Case cases[] = {
        {U"Ну!!", false},  {U"Ну??", false},      {U"Ну!! Да??", true}, {U"Ну...", true},
        {U"Ну?! Да..", false}, {U"Ну!!!", true}, {U"Ну.. ..", false},
    };
    for (const Case& c : cases) {
        const auto w = style_of(c.line);
        EXPECT_EQ(w.size(), c.warned ? 1u : 0u) << to_utf8(c.line);
        if (c.warned) {
            EXPECT_EQ(w[0].message, kPunct);
            EXPECT_EQ(w[0].severity, Severity::weak);
            EXPECT_EQ(w[0].fragment, c.line);
        }
    }
}

TEST(StyleChecks, LongAndAbstractWordsCountRepeatsAndKeepTheFirstThree) {
    // 12 letters (not long), then four 13-letter words.
    const auto w = style_of(U"Абвгдежзийкл Абвгдежзийклм бвгдежзийклмн вгдежзийклмно гдежзийклмноп");
    // The four 13-letter words give one medium warning that lists the first three in lower case.
    // The 12-letter word is under the length. An abstract word counts each time it occurs, so its
    // repeat is listed twice.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].fragment, U"абвгдежзийклм, бвгдежзийклмн, вгдежзийклмно");
    EXPECT_EQ(w[0].severity, Severity::medium);
    const auto a = style_of(U"радость и радость");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].fragment, U"радость, радость");
    EXPECT_EQ(a[0].message, U"Возможна тяжёлая абстрактная конструкция. Проверьте, не теряется ли телесность образа.");
    EXPECT_TRUE(is_abstract_word(U"изм"));
    EXPECT_FALSE(is_abstract_word(U"дом"));
}

TEST(StyleChecks, RepeatedOpeningCountsFirstTokensButMatchesFirstWords) {
    auto w = style_of(U"— Ночь придёт\nНочь уйдёт\nНочь молчит");
    ASSERT_EQ(w.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w[i].line_number, i + 1);
        EXPECT_EQ(w[i].fragment, U"ночь");
        EXPECT_EQ(w[i].message, kOpening);
    }
    EXPECT_TRUE(style_of(U"— Ночь придёт\n— Ночь уйдёт\nНочь молчит").empty());
    // A tab does not end the first token, so the word after it still counts.
    EXPECT_EQ(style_of(U"—\tНочь придёт\nНочь уйдёт").size(), 2u);
    EXPECT_TRUE(style_of(U"— Ночь придёт\nНочь уйдёт").empty());
    // A repeat across stanzas does not count.
    EXPECT_TRUE(style_of(U"Ночь придёт\n\nНочь уйдёт").empty());
}

TEST(StyleChecks, AbruptCutAcrossStanzasAndWarningOrder) {
    // Average of 14, 2, 2, 2 is 5: 14 > 8 and the next line 2 < 2.
    const std::u32string text =
        U"ма ма ма ма ма ма ма ма ма ма ма ма ма ма\n\nда да\nна но!! ну??\nне ни";
    const auto w = style_of(text);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].message, kPunct);  // step 1 before step 2
    EXPECT_EQ(w[0].line_number, 4);
    EXPECT_EQ(w[1].line_number, 3);
    EXPECT_EQ(w[1].severity, Severity::strong);
    EXPECT_EQ(w[1].fragment, U"да да");
    EXPECT_TRUE(analyze_style(analyze_rhythm(U"")).empty());
}

TEST(StyleChecks, CommentaryOfEmptyAndVowellessTextsHasFiveLines) {
    const std::u32string expected =
        U"=== РЕДАКТОРСКИЙ КОММЕНТАРИЙ ===\n\nОБЩАЯ КАРТИНА\n\nТекст пока пуст или не содержит строк для наблюдения.";
    // With no counted syllables, empty text and vowelless text alike get the heading and one
    // general paragraph saying there is nothing to observe.
    for (const std::u32string text : {U"", U"brr\n123"}) {
        AnalysisResult r = analyze_rhythm(text);
        r.style_warnings = analyze_style(r);
        EXPECT_EQ(build_editorial_commentary(r), expected);
    }
}

TEST(StyleChecks, CommentaryOfAnEvenTextHasTwentyFiveLines) {
    // Two even lines fill every section with its calm default; the paragraphs are checked at every
    // fourth index, from 4 to 24.
    AnalysisResult r = analyze_rhythm(U"мама мыла\nраму рано");
    r.style_warnings = analyze_style(r);
    const auto lines = split(build_editorial_commentary(r));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[4], U"По длине строк текст держится довольно ровно. Даже при локальных отклонениях общий рисунок не распадается.");
    EXPECT_EQ(lines[8], U"Сильных ритмических выбросов не видно; строка держится устойчиво.");
    EXPECT_EQ(lines[12], U"Явных мест, которые настойчиво выбиваются, сейчас немного.");
    EXPECT_EQ(lines[16], U"Резко перегруженных строк не видно.");
    EXPECT_EQ(lines[20], U"Сильных обрывов после длинных строк почти нет.");
    EXPECT_EQ(lines[24], U"Пока текст скорее держится на общей интонации, чем на одном явном приёме.");
}

TEST(StyleChecks, CommentaryHeaviestLinesAndAttentionItems) {
    AnalysisResult r;
    r.average_syllables = 8;
    auto line = [](int n, int s) { return LineAnalysis{n, U"строка " + number_text(n), 2, s, s - 8.0, U""}; };
    // Line numbers skip 4, 6 and 8, so the commentary must quote LineAnalysis numbers rather than
    // positions in the vector. Each deviation is s - 8, against the average set above.
    r.lines = {line(1, 8), line(2, 15), line(3, 8), line(5, 17), line(7, 15), line(9, 17)};
    r.long_lines = {2, 5, 7, 9};
    r.style_warnings = {
        {1, U"x", U"первое", Severity::medium}, {3, U"x", U"второе", Severity::strong}, {4, U"x", U"третье", Severity::weak},
        {6, U"x", U"четвёртое", Severity::medium}};
    const auto lines = split(build_editorial_commentary(r));
    const auto at = [&](const std::u32string& heading) {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), heading) - lines.begin());
    };
    const std::size_t attention = at(U"ЧТО ТРЕБУЕТ ВНИМАНИЯ") + 2;
    EXPECT_TRUE(lines[attention].starts_with(U"2. Строка сильно длиннее среднего."));
    EXPECT_TRUE(lines[attention + 1].starts_with(U"5. "));
    EXPECT_TRUE(lines[attention + 2].starts_with(U"7. "));
    EXPECT_EQ(lines[attention + 3], U"1. первое");
    EXPECT_EQ(lines[attention + 4], U"3. второе");
    EXPECT_EQ(lines[attention + 5], U"");
    const std::size_t heavy = at(U"САМЫЕ ТЯЖЁЛЫЕ СТРОКИ") + 2;
    EXPECT_EQ(lines[heavy], U"5. строка 5");
    EXPECT_EQ(lines[heavy + 1], U"9. строка 9");
    EXPECT_EQ(lines[heavy + 2], U"2. строка 2");
}

TEST(StyleChecks, CommentaryDevicesAndShortLines) {
    AnalysisResult r;
    r.average_syllables = 8;
    r.lines = {LineAnalysis{3, U"да", 1, 1, -7.0, U""}};
    r.short_lines = {3};
    // The warnings are tagged with RemarkKind. Together with one short line, these kinds switch on
    // the uneven-line opening, the accent and anaphora sentences and the closing notes on devices.
    r.style_warnings = {{2, U"ночь", kOpening, Severity::weak, RemarkKind::repeated_opening},
                        {4, U"!!!", kPunct, Severity::weak, RemarkKind::expressive_punctuation}};
    const auto lines = split(build_editorial_commentary(r));
    EXPECT_EQ(lines[4], U"Текст построен на неровной строке. Это не обязательно ошибка: такая организация может давать "
                        U"ощущение внутреннего сбоя, давления или нервного разговора.");
    EXPECT_EQ(lines[8], U"Несколько строк заметно выделяются, и это может помогать расставлять акценты.");
    EXPECT_EQ(lines[9], U"Есть повтор начального слова в строфе; это может поддерживать интонационный нажим.");
    EXPECT_EQ(lines[13], U"Явных мест, которые настойчиво выбиваются, сейчас немного.");
    EXPECT_EQ(lines[lines.size() - 2], U"Повтор начального слова может работать как анафора.");
    EXPECT_EQ(lines.back(), U"Короткие строки могут работать как паузы или резкие отсечки.");
    // The commentary follows the warnings' kinds, not their wording.
    r.style_warnings[0].message = U"Иначе сказано.";
    EXPECT_EQ(split(build_editorial_commentary(r)), lines);
}
