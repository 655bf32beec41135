#include <gtest/gtest.h>

#include "report/vocabulary.h"
#include "report_fixtures.h"

using namespace tarvelin;
using tarvelin::test::remark;
using tarvelin::test::show;

TEST(Vocabulary, CategoryAndSeverityLabelsFallBackToTheBareKey) {
    struct Case {
        std::u32string key;
        std::u32string label;
    };
    const Case categories[] = {
        {U"rhythm", U"ритмика"},  {U"technical", U"техника"}, {U"spelling", U"орфография"},
        {U"repetition", U"повтор"}, {U"style", U"стиль"},     {U"editorial", U"редактор"},
        {U"mystery", U"mystery"}, {U"Rhythm", U"Rhythm"},     {U"", U""},
    };
    for (const Case& c : categories) EXPECT_EQ(category_label(c.key), c.label) << show(c.key);

    const Case severities[] = {
        {U"info", U"инфо"},         {U"weak", U"слабое"},   {U"medium", U"среднее"},
        {U"strong", U"сильное"},    {U"high", U"high"},     {U"low", U"low"},
    };
    for (const Case& c : severities) EXPECT_EQ(severity_label(c.key), c.label) << show(c.key);
}

TEST(Vocabulary, DecisionStatusIsUndecidedForAbsentAndUnknownKeysButConfirmationShowsTheKey) {
    struct Case {
        std::optional<std::u32string> key;
        std::u32string status;
        std::u32string confirmation;  // only for present keys
    };
    const Case cases[] = {
        {std::nullopt, U"не решено", U""},
        {U"accepted_problem", U"принято как проблема", U"принято как проблема"},
        {U"authorial_device", U"авторский приём", U"авторский приём"},
        {U"ignored", U"игнорируется", U"игнорируется"},
        {U"check_later", U"проверить позже", U"проверить позже"},
        {U"added_to_dictionary", U"добавлено в словарь", U"добавлено в словарь"},
        {U"rejected", U"не решено", U"rejected"},
        {U"", U"не решено", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decision_status_label(c.key), c.status) << show(c.key.value_or(U"<absent>"));
        if (c.key) {
            EXPECT_EQ(decision_confirmation_label(*c.key), c.confirmation) << show(*c.key);
        }
    }
}

TEST(Vocabulary, FilterLabelsLetTheirCategoriesThroughAndUnknownLabelsLetEverythingThrough) {
    EXPECT_EQ(filter_categories(U"Все"), std::nullopt);
    EXPECT_EQ(filter_categories(U"Что-то"), std::nullopt);
    EXPECT_EQ(filter_categories(U"Техника"),
              (std::vector<std::u32string>{U"technical", U"spelling", U"repetition"}));
    EXPECT_EQ(filter_categories(U"Стиль"), (std::vector<std::u32string>{U"style", U"editorial"}));

    struct Case {
        std::u32string label;
        std::u32string category;
        bool through;
    };
    const Case cases[] = {
        {U"Все", U"mystery", true},       {U"Ритмика", U"rhythm", true},   {U"Ритмика", U"style", false},
        {U"Орфография", U"spelling", true}, {U"Орфография", U"technical", false},
        {U"Повторы", U"repetition", true}, {U"Стиль", U"editorial", true}, {U"ритмика", U"style", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter_lets_through(c.label, c.category), c.through) << show(c.label) << " " << show(c.category);
    }

    std::vector<std::u32string_view> offered;
    for (const FilterCategory& row : FILTER_CATEGORIES) offered.push_back(row.label);
    EXPECT_EQ(offered, (std::vector<std::u32string_view>{U"Все", U"Ритмика", U"Техника", U"Стиль", U"Орфография",
                                                          U"Повторы"}));
}

TEST(Vocabulary, TechnicalMarkerByCategory) {
    EXPECT_EQ(technical_marker(remark(U"spelling", U"medium", 1)), U'S');
    EXPECT_EQ(technical_marker(remark(U"repetition", U"medium", 1)), U'R');
    EXPECT_EQ(technical_marker(remark(U"technical", U"weak", 1)), U'P');
    EXPECT_EQ(technical_marker(remark(U"rhythm", U"strong", 1)), U'P');
    EXPECT_EQ(technical_marker(remark(U"mystery", U"weak", 1)), U'P');
}

TEST(Vocabulary, StyleMarkerTestsTheLowerCasedTitleInOrder) {
    struct Case {
        std::u32string title;
        char32_t marker;
    };
    const Case cases[] = {
        {U"Скопление длинных слов", U'L'},
        {U"Тяжёлая абстрактная конструкция", U'A'},
        {U"Повтор начального слова", U'R'},
        {U"Резкий монтажный переход", U'B'},
        {U"Резкий обрыв после длинной строки", U'B'},
        {U"Сильная пунктуационная экспрессия", U'P'},
        {U"Плотная пунктуация", U'P'},
        {U"РЕЗКИЙ ОБРЫВ", U'B'},
        {U"ТЯЖЁЛАЯ АБСТРАКТНАЯ", U'A'},
        {U"Сильное ритмическое отклонение", U'•'},
        {U"", U'•'},
        // Precedence: the earlier test wins when several words occur.
        {U"абстракция длинных обрывов", U'L'},
        {U"переход начального абстракт", U'A'},
        {U"пунктуация начального", U'R'},
        {U"обрыв пунктуации", U'P'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(style_marker(remark(U"style", U"medium", 1, c.title)), c.marker) << show(c.title);
    }
}

TEST(Vocabulary, HeatSymbolIsTheStrongestSeverity) {
    struct Case {
        const char* name;
        std::vector<std::u32string> severities;
        char32_t symbol;
    };
    const Case cases[] = {
        {"none", {}, U'·'},
        {"weak and medium", {U"weak", U"medium"}, U'▓'},
        {"two weak", {U"weak", U"weak"}, U'░'},
        {"strong after weak", {U"weak", U"strong", U"medium"}, U'█'},
        {"unknown severity only", {U"info"}, U'░'},
    };
    for (const Case& c : cases) {
        std::vector<Remark> remarks;
        for (const auto& s : c.severities) remarks.push_back(remark(U"style", s, 1));
        EXPECT_EQ(heat_symbol(remarks), c.symbol) << c.name;
    }
}

TEST(Vocabulary, DetailMarkerByCategory) {
    struct Case {
        std::u32string category;
        std::u32string severity;
        std::u32string title;
        char32_t marker;
    };
    const Case cases[] = {
        {U"rhythm", U"medium", U"Умеренное ритмическое отклонение", U'•'},
        {U"rhythm", U"strong", U"Сильное ритмическое отклонение", U'!'},
        {U"rhythm", U"weak", U"", U'•'},
        {U"technical", U"medium", U"Сильная пунктуационная экспрессия", U'P'},
        {U"spelling", U"medium", U"Возможная орфографическая ошибка", U'S'},
        {U"repetition", U"medium", U"Повтор подряд", U'R'},
        {U"style", U"medium", U"Скопление длинных слов", U'L'},
        {U"editorial", U"medium", U"Резкий монтажный переход", U'B'},
        {U"editorial", U"weak", U"Без слова-признака", U'•'},
        {U"mystery", U"strong", U"Скопление длинных слов", U'i'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail_marker(remark(c.category, c.severity, 1, c.title)), c.marker) << show(c.category);
    }
}

TEST(Vocabulary, CheckActionPrefersTitlesThenCategories) {
    struct Case {
        std::u32string category;
        std::u32string title;
        std::u32string action;
    };
    const Case cases[] = {
        {U"editorial", U"Резкий монтажный переход", U"прочитать переход вслух."},
        {U"style", U"Тяжёлая абстрактная конструкция", U"проверить, не теряется ли образ."},
        // The title rule beats the category rule.
        {U"rhythm", U"Резкий монтажный переход", U"прочитать переход вслух."},
        {U"rhythm", U"Резкий обрыв после длинной строки", U"прочитать вместе с соседними строками."},
        {U"spelling", U"Возможная орфографическая ошибка", U"сверить слово или добавить в словарь."},
        {U"repetition", U"Повтор подряд", U"проверить, намеренный ли повтор."},
        {U"technical", U"Плотная пунктуация", U"проверить звучание вслух."},
        {U"style", U"Скопление длинных слов", U"проверить звучание вслух."},
        {U"editorial", U"Повтор начального слова", U"проверить звучание вслух."},
        {U"editorial", U"резкий монтажный переход", U"проверить звучание вслух."},
        {U"mystery", U"", U"проверить звучание вслух."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_action(remark(c.category, U"medium", 1, c.title)), c.action) << show(c.title);
    }
}

TEST(Vocabulary, TagForHighlightFallsBackToTheMediumTagThenTechnicalMedium) {
    struct Case {
        std::u32string category;
        std::u32string severity;
        std::u32string tag;
    };
    const Case cases[] = {
        {U"repetition", U"strong", U"repetition_medium"},
        {U"repetition", U"weak", U"repetition_medium"},
        {U"rhythm", U"weak", U"rhythm_medium"},
        {U"rhythm", U"strong", U"rhythm_strong"},
        {U"spelling", U"weak", U"spelling_medium"},
        {U"style", U"weak", U"style_medium"},
        {U"style", U"info", U"style_medium"},
        {U"editorial", U"weak", U"editorial_weak"},
        {U"technical", U"strong", U"technical_strong"},
        {U"technical", U"info", U"technical_medium"},
        {U"mystery", U"strong", U"technical_medium"},
        {U"mystery", U"medium", U"technical_medium"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tag_for_remark(remark(c.category, c.severity, 1)), c.tag)
            << show(c.category) << " " << show(c.severity);
    }
    for (std::u32string_view tag : HIGHLIGHT_TAGS) EXPECT_TRUE(is_highlight_tag(tag)) << show(std::u32string(tag));
}

TEST(Vocabulary, HighlightTagsAreRecognisedByTheirCategoryPrefix) {
    struct Case {
        std::u32string name;
        bool is_tag;
    };
    const Case cases[] = {
        {U"selected_issue", false}, {U"style_anything", true}, {U"style_", true},    {U"style", false},
        {U"Style_medium", false},   {U"editorial_x", true},    {U"spellingmedium", false}, {U"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_highlight_tag(c.name), c.is_tag) << show(c.name);
}

TEST(Vocabulary, ClipCollapsesWhitespaceAndCutsWithAnEllipsis) {
    // 28 characters of Cyrillic text: code points, not bytes, are counted.
    const std::u32string text28 = U"Ночь тиха и звёзды над рекой";
    ASSERT_EQ(text28.size(), 28u);
    const std::u32string text29 = text28 + U"ю";
    struct Case {
        const char* name;
        std::u32string text;
        int max_length;
        std::u32string clipped;
    };
    const Case cases[] = {
        {"blanks, line feed and tab collapse", U"  раз \n\tдва  ", 28, U"раз два"},
        {"28 characters stay", text28, 28, text28},
        {"29 characters are cut to 27 and the ellipsis", text29, 28, U"Ночь тиха и звёзды над реко…"},
        {"a blank before the cut stays", U"abc def", 5, U"abc …"},
        {"maximum one", U"ab", 1, U"…"},
        {"no-break and ideographic spaces are whitespace", U"\u00A0a\u3000\u3000b\u2028", 10, U"a b"},
        {"zero width space is not whitespace", U"a\u200Bb", 10, U"a\u200Bb"},
        {"only whitespace", U" \t\n ", 5, U""},
    };
    for (const Case& c : cases) EXPECT_EQ(clip(c.text, c.max_length), c.clipped) << c.name;
}

TEST(Vocabulary, FirstRussianWordIsLowerCasedAndEndsAtOtherLetters) {
    struct Case {
        std::u32string text;
        std::u32string word;
    };
    const Case cases[] = {
        {U"Hello, МИР!", U"мир"},  {U"Ёлка", U"ёлка"},    {U"Київ", U"ки"},
        {U"мо\u0301ре", U"мо"},     {U"123 abc", U""},    {U"", U""},
        {U"по-русски", U"по"},     {U"tree ДОМ дом", U"дом"},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_first_russian_word(c.text), c.word) << show(c.text);
}
