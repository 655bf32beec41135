/*
 * GoogleTest checks of the report text builders: the details shown for a line, the sixteen-line
 * details of one issue with an optional confirmation, the technical extra column, and the rows of
 * the technical and issue tables. Remarks come from the fixture helper remark, called with
 * category, severity, line, title, message, fragment and decision, the later arguments optional.
 * Most tests walk a table of named cases, so a failure prints the case name. One test runs the
 * real rhythm analysis and remark builder first, so it covers the path from a spelling issue to
 * the text shown.
 */
#include <gtest/gtest.h>

#include "analysis/remarks.h"
#include "analysis/rhythm.h"
#include "report/explanations.h"
#include "report_fixtures.h"

using namespace tarvelin;
using namespace tarvelin::test;

// Without a line the text is empty whatever remarks are given; with a line, remarks are numbered
// from 1, each as title then message, with a blank line between blocks. The second message ends in
// a space, newline and space, which must not reach the text.
TEST(Explanations, LineDetailsShapes) {
    const Remark first = remark(Category::rhythm, Severity::strong, 3, U"Сильное ритмическое отклонение",
                                   U"Строка отличается от средней длины на +4.5 слога.");
    const Remark second = remark(Category::editorial, Severity::medium, 3, U"Резкий монтажный переход",
                                    U"Короткая строка после длинной создаёт обрыв. \n ");
    struct Case {
        const char* name;
        std::optional<int> line;
        std::vector<Remark> remarks;
        std::u32string text;
    };
    const Case cases[] = {
        {"absent line, empty list", std::nullopt, {}, U""},
        {"absent line, remarks given", std::nullopt, {first}, U""},
        {"line without remarks", 7, {}, U"Строка 7\n\nДля этой строки нет активных замечаний."},
        {"one remark",
         3,
         {first},
         U"Строка 3\n\n1. Сильное ритмическое отклонение\nСтрока отличается от средней длины на +4.5 слога."},
        {"two remarks, trailing whitespace of the last message stripped",
         3,
         {first, second},
         U"Строка 3\n\n1. Сильное ритмическое отклонение\nСтрока отличается от средней длины на +4.5 слога.\n\n"
         U"2. Резкий монтажный переход\nКороткая строка после длинной создаёт обрыв."},
    };
    for (const Case& c : cases) EXPECT_EQ(line_details_text(c.line, c.remarks), c.text) << c.name;
}

// Sixteen lines: line, type, severity and marker, then fragment, fact, check and status, with
// blank lines between the groups. The message is not among them. An empty confirmation gives the
// same text as none, and a non-empty one follows the status after a blank line.
TEST(Explanations, IssueDetailsHasSixteenLinesAndAnOptionalConfirmation) {
    const Remark h = remark(Category::spelling, Severity::medium, 4, U"Возможная орфографическая ошибка",
                               U"Ошибка. Варианты: кот.", U"кт", Decision::added_to_dictionary);
    const std::u32string base =
        U"Строка: 4\n"
        U"Тип: орфография\n"
        U"Сила: среднее\n"
        U"Маркер: S\n"
        U"\n"
        U"Фрагмент:\n"
        U"кт\n"
        U"\n"
        U"Факт:\n"
        U"Возможная орфографическая ошибка\n"
        U"\n"
        U"Проверка:\n"
        U"сверить слово или добавить в словарь.\n"
        U"\n"
        U"Статус:\n"
        U"добавлено в словарь";
    EXPECT_EQ(issue_details_text(h), base);
    EXPECT_EQ(issue_details_text(h, U""), base);
    EXPECT_EQ(issue_details_text(h, U"Добавлено в словарь: кт."), base + U"\n\nДобавлено в словарь: кт.");
}

TEST(Explanations, IssueDetailsOfABreakOfTheMetreAndAnEmptyFragment) {
    // An info metre remark gets marker i and the metre's check advice, and its empty fragment is
    // replaced by a placeholder line.
    const Remark h = remark(Category::metre, Severity::info, 12, U"Сильное ритмическое отклонение", U"не показывается");
    EXPECT_EQ(issue_details_text(h),
              U"Строка: 12\n"
              U"Тип: метр\n"
              U"Сила: инфо\n"
              U"Маркер: i\n"
              U"\n"
              U"Фрагмент:\n"
              U"не удалось определить\n"
              U"\n"
              U"Факт:\n"
              U"Сильное ритмическое отклонение\n"
              U"\n"
              U"Проверка:\n"
              U"проверить звучание вслух.\n"
              U"\n"
              U"Статус:\n"
              U"не решено");

    // A strong remark gets marker !, its fragment keeps its surrounding spaces, and the
    // confirmation is appended even though the status is undecided.
    const Remark strong = remark(Category::rhythm, Severity::strong, 1, U"Сильное ритмическое отклонение", U"", U" Ночь ");
    const std::u32string text = issue_details_text(strong, U"Решение сохранено: игнорируется.");
    EXPECT_NE(text.find(U"Маркер: !\n"), std::u32string::npos);
    EXPECT_NE(text.find(U"\nФрагмент:\n Ночь \n"), std::u32string::npos) << "the text is not stripped";
    EXPECT_TRUE(text.ends_with(U"Статус:\nне решено\n\nРешение сохранено: игнорируется."));
}

TEST(Explanations, TechnicalExtraShowsSuggestionsOfSpellingRemarksElseTheStatus) {
    using Words = std::vector<std::u32string>;
    struct Case {
        const char* name;
        Category category;
        Words suggestions;
        std::u32string message;
        std::optional<Decision> decision;
        std::u32string extra;
    };
    // Spelling remarks show their suggestions joined by a comma and space, at most five; the
    // clipped case expects 15 + 2 + 10 = 27 characters of names plus the ellipsis, 28 in all. With
    // no suggestions a spelling remark says there are none, whatever its decision; other
    // categories show their decision's label or the undecided label, and the message text is never
    // read.
    const Case cases[] = {
        {"suggestions", Category::spelling, {U"кот", U"кит"}, U"", std::nullopt, U"кот, кит"},
        {"no suggestions", Category::spelling, {}, U"", Decision::check_later, U"вариантов нет"},
        {"the first five", Category::spelling, {U"а", U"б", U"в", U"г", U"д", U"е"}, U"", std::nullopt,
         U"а, б, в, г, д"},
        {"long suggestions are clipped to 28", Category::spelling,
         {U"превосходнейший", U"величайший", U"замечательнейший"}, U"", std::nullopt, U"превосходнейший, величайший…"},
        {"a suggestion's own full stop stays", Category::spelling, {U"т. е."}, U"", std::nullopt, U"т. е."},
        // The message is wording only: its "Варианты:" is never read back.
        {"the message is not parsed", Category::spelling, {U"два"}, U"См. Варианты: раз. Варианты: два.",
         std::nullopt, U"два"},
        {"the decision does not matter for suggestions", Category::spelling, {U"кот"}, U"", Decision::ignored, U"кот"},
        {"punctuation remark", Category::technical, {}, U"Варианты: кот.", Decision::ignored, U"игнорируется"},
        {"repetition with a decision", Category::repetition, {}, U"", Decision::authorial_device, U"авторский приём"},
        {"repetition undecided", Category::repetition, {}, U"", std::nullopt, U"не решено"},
    };
    for (const Case& c : cases) {
        Remark h = remark(c.category, Severity::medium, 1, U"", c.message, U"", c.decision);
        h.suggestions = c.suggestions;
        EXPECT_EQ(technical_extra(h), c.extra) << c.name;
    }
}

TEST(Explanations, SuggestionsAfterAMessageWithItsOwnFullStopAreFound) {
    // A LanguageTool message that ends its sentence, through the real remark
    // builder to the suggestions column and the line's explanation.
    AnalysisResult result = analyze_rhythm(U"Вторая ошибко строка");
    result.spelling_issues = {{U"ошибко", U"Возможная ошибка в слове.", {U"ошибка", U"ошибки"}, U"LanguageTool", 1,
                               TextPosition::at(1, 7), TextPosition::at(1, 13)}};
    result.remarks = build_remarks(result);
    const auto rows = technical_table_rows(result);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].variants, U"ошибка, ошибки");
    const std::u32string details = line_details_text(1, result.remarks);
    // The line details add the suggestions after the message's own full stop, with no doubled full
    // stop anywhere.
    EXPECT_TRUE(details.ends_with(U"\nВозможная ошибка в слове. Варианты: ошибка, ошибки.")) << show(details);
    EXPECT_EQ(details.find(U".."), std::u32string::npos) << show(details);
}

// Only repetition, spelling and technical remarks become rows, in the order of result.remarks and
// keyed by their id; the rhythm, style and editorial remarks are skipped.
TEST(Explanations, TechnicalRowsListSpellingPunctuationAndRepetitionInResultOrder) {
    AnalysisResult result;
    Remark repetition = remark(Category::repetition, Severity::medium, 1, U"Повтор подряд", U"", U"да");
    repetition.id = U"aaaaaaaaaaaaaaaa";
    Remark spelling = remark(Category::spelling, Severity::medium, 2, U"Возможная орфографическая ошибка",
                             U"Ошибка. Варианты: вариантов нет.", U"", Decision::added_to_dictionary);
    spelling.id = U"bbbbbbbbbbbbbbbb";
    Remark punctuation = remark(Category::technical, Severity::medium, 3, U"Сильная пунктуационная экспрессия", U"", U"?!?");
    punctuation.id = U"cccccccccccccccc";
    result.remarks = {
        remark(Category::rhythm, Severity::strong, 1), repetition, spelling, remark(Category::style, Severity::medium, 2), punctuation,
        remark(Category::editorial, Severity::weak, 3),
    };
    const auto rows = technical_table_rows(result);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, U"aaaaaaaaaaaaaaaa");
    // Cells are line, category label, fragment, the technical extra and the decision status; the
    // spelling row says there are no variants because it has no suggestions, though its message
    // names some.
    EXPECT_EQ(cells(rows[0]), (std::vector<std::u32string>{U"1", U"повтор", U"да", U"не решено", U"не решено"}));
    EXPECT_EQ(rows[1].key, U"bbbbbbbbbbbbbbbb");
    EXPECT_EQ(cells(rows[1]), (std::vector<std::u32string>{U"2", U"орфография", U"", U"вариантов нет",
                                                           U"добавлено в словарь"}));
    EXPECT_EQ(rows[2].key, U"cccccccccccccccc");
    EXPECT_EQ(cells(rows[2]), (std::vector<std::u32string>{U"3", U"техника", U"?!?", U"не решено", U"не решено"}));
    // An empty result gives no rows.
    EXPECT_TRUE(technical_table_rows(AnalysisResult{}).empty());
}

TEST(Explanations, IssueRowUsesTheLabels) {
    Remark h = remark(Category::style, Severity::medium, 5, U"Скопление длинных слов", U"", U"превосходнейшие", Decision::ignored);
    h.id = U"0123456789abcdef";
    // An issue row is keyed by the remark id, with cells for line, category, severity, title,
    // fragment and decision label; without a decision the last cell is the undecided label.
    const IssueRow row = issue_table_row(h);
    EXPECT_EQ(row.key, U"0123456789abcdef");
    EXPECT_EQ(cells(row), (std::vector<std::u32string>{U"5", U"стиль", U"среднее", U"Скопление длинных слов",
                                                       U"превосходнейшие", U"игнорируется"}));
    EXPECT_EQ(cells(issue_table_row(remark(Category::metre, Severity::info, 2, U"T", U"", U"f"))),
              (std::vector<std::u32string>{U"2", U"метр", U"инфо", U"T", U"f", U"не решено"}));
}
