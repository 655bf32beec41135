/*
 * Tests the report vocabulary: Russian labels for categories, severities and decisions, the list
 * filter, one-character markers, the heat symbol, check-action hints, highlight tag names,
 * clipping and extraction of the first Russian word. Remarks are built with the fixture
 * remark(category, severity, line[, title]), and failure messages print values through show().
 * Several tests reword a remark's title to show that markers and actions come from its kind or
 * category and not from the title's words.
 */
#include <gtest/gtest.h>

#include "report/vocabulary.h"
#include "report_fixtures.h"

using namespace tarvelin;
using tarvelin::test::remark;
using tarvelin::test::show;

TEST(Vocabulary, CategorySeverityAndDecisionLabels) {
    // Every one of the seven categories used in the tests has a lowercase Russian label.
    const std::pair<Category, std::u32string> categories[] = {
        {Category::rhythm, U"ритмика"},     {Category::technical, U"техника"}, {Category::spelling, U"орфография"},
        {Category::repetition, U"повтор"}, {Category::style, U"стиль"},       {Category::editorial, U"редактор"},
        {Category::metre, U"метр"},
    };
    for (const auto& [category, label] : categories) EXPECT_EQ(category_label(category), label) << show(label);

    const std::pair<Severity, std::u32string> severities[] = {
        {Severity::info, U"инфо"},
        {Severity::weak, U"слабое"},
        {Severity::medium, U"среднее"},
        {Severity::strong, U"сильное"},
    };
    for (const auto& [severity, label] : severities) EXPECT_EQ(severity_label(severity), label) << show(label);

    const std::pair<std::optional<Decision>, std::u32string> decisions[] = {
        {std::nullopt, U"не решено"},
        {Decision::accepted_problem, U"принято как проблема"},
        {Decision::authorial_device, U"авторский приём"},
        {Decision::ignored, U"игнорируется"},
        {Decision::check_later, U"проверить позже"},
        {Decision::added_to_dictionary, U"добавлено в словарь"},
    };
    // For a made decision, the status label and the confirmation label are the same text. No
    // decision reads "не решено".
    for (const auto& [decision, label] : decisions) {
        EXPECT_EQ(decision_status_label(decision), label) << show(label);
        if (decision) {
            EXPECT_EQ(decision_confirmation_label(*decision), label) << show(label);
        }
    }
}

TEST(Vocabulary, FilterLabelsLetTheirCategoriesThroughAndUnknownLabelsLetEverythingThrough) {
    // nullopt means no restriction. It is returned for "Все" and for any label the filter does not
    // know.
    EXPECT_EQ(filter_categories(U"Все"), std::nullopt);
    EXPECT_EQ(filter_categories(U"Что-то"), std::nullopt);
    // A filter label can cover several categories: "Техника" also takes in spelling and
    // repetition, and "Стиль" takes in editorial.
    EXPECT_EQ(filter_categories(U"Техника"),
              (std::vector<Category>{Category::technical, Category::spelling, Category::repetition}));
    EXPECT_EQ(filter_categories(U"Стиль"), (std::vector<Category>{Category::style, Category::editorial}));

    struct Case {
        std::u32string label;
        Category category;
        bool through;
    };
    const Case cases[] = {
        {U"Все", Category::metre, true},
        {U"Ритмика", Category::rhythm, true},
        {U"Ритмика", Category::style, false},
        {U"Орфография", Category::spelling, true},
        {U"Орфография", Category::technical, false},
        {U"Повторы", Category::repetition, true},
        {U"Стиль", Category::editorial, true},
        {U"ритмика", Category::style, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter_lets_through(c.label, c.category), c.through) << show(c.label) << " " << show(std::u32string(key(c.category)));
    }

    std::vector<std::u32string_view> offered;
    // The labels are offered in this fixed order, starting with "Все".
    for (const FilterCategory& row : FILTER_CATEGORIES) offered.push_back(row.label);
    EXPECT_EQ(offered, (std::vector<std::u32string_view>{U"Все", U"Ритмика", U"Техника", U"Стиль", U"Орфография",
                                                          U"Повторы"}));
}

TEST(Vocabulary, TechnicalMarkerByCategory) {
    // Spelling gets S and repetition gets R. Every other category tried here, including rhythm and
    // metre, falls back to P whatever the severity.
    EXPECT_EQ(technical_marker(remark(Category::spelling, Severity::medium, 1)), U'S');
    EXPECT_EQ(technical_marker(remark(Category::repetition, Severity::medium, 1)), U'R');
    EXPECT_EQ(technical_marker(remark(Category::technical, Severity::weak, 1)), U'P');
    EXPECT_EQ(technical_marker(remark(Category::rhythm, Severity::strong, 1)), U'P');
    EXPECT_EQ(technical_marker(remark(Category::metre, Severity::weak, 1)), U'P');
}

TEST(Vocabulary, StyleMarkerFollowsTheKindWhateverTheTitle) {
    const std::pair<RemarkKind, char32_t> cases[] = {
        {RemarkKind::long_words, U'L'},
        {RemarkKind::abstract_words, U'A'},
        {RemarkKind::repeated_opening, U'R'},
        {RemarkKind::abrupt_transition, U'B'},
        {RemarkKind::abrupt_cut, U'B'},
        {RemarkKind::expressive_punctuation, U'P'},
        {RemarkKind::dense_punctuation, U'P'},
        {RemarkKind::strong_deviation, U'•'},
        {RemarkKind::repeated_word, U'•'},
        {RemarkKind::stress_on_weak, U'•'},
    };
    // Kinds that are not style kinds, such as strong_deviation, repeated_word and stress_on_weak,
    // get the bullet '•'. Pairs such as abrupt_transition and abrupt_cut share one marker.
    for (const auto& [kind, marker] : cases) {
        Remark h = remark(Category::style, Severity::medium, 1);
        h.kind = kind;
        EXPECT_EQ(style_marker(h), marker) << static_cast<int>(kind);
        // Rewording the title, even into another kind's words, changes nothing.
        h.title = U"Скопление длинных слов, абстракция, обрыв";
        EXPECT_EQ(style_marker(h), marker) << static_cast<int>(kind);
    }
}

TEST(Vocabulary, HeatSymbolIsTheStrongestSeverity) {
    struct Case {
        const char* name;
        std::vector<Severity> severities;
        char32_t symbol;
    };
    // Only the strongest severity counts: weak or info gives '░', medium '▓', strong '█'. No
    // remarks at all gives '·'.
    const Case cases[] = {
        {"none", {}, U'·'},
        {"weak and medium", {Severity::weak, Severity::medium}, U'▓'},
        {"two weak", {Severity::weak, Severity::weak}, U'░'},
        {"strong after weak", {Severity::weak, Severity::strong, Severity::medium}, U'█'},
        {"info only", {Severity::info}, U'░'},
    };
    for (const Case& c : cases) {
        std::vector<Remark> remarks;
        for (const Severity s : c.severities) remarks.push_back(remark(Category::style, s, 1));
        EXPECT_EQ(heat_symbol(remarks), c.symbol) << c.name;
    }
}

TEST(Vocabulary, DetailMarkerByCategory) {
    struct Case {
        Category category;
        Severity severity;
        std::u32string title;
        char32_t marker;
    };
    // Rhythm shows '!' only when strong and '•' otherwise. Metre always shows 'i', even with a
    // title that belongs to style. Editorial shows 'B' with its title and '•' without a recognised
    // one.
    const Case cases[] = {
        {Category::rhythm, Severity::medium, U"Умеренное ритмическое отклонение", U'•'},
        {Category::rhythm, Severity::strong, U"Сильное ритмическое отклонение", U'!'},
        {Category::rhythm, Severity::weak, U"", U'•'},
        {Category::technical, Severity::medium, U"Сильная пунктуационная экспрессия", U'P'},
        {Category::spelling, Severity::medium, U"Возможная орфографическая ошибка", U'S'},
        {Category::repetition, Severity::medium, U"Повтор подряд", U'R'},
        {Category::style, Severity::medium, U"Скопление длинных слов", U'L'},
        {Category::editorial, Severity::medium, U"Резкий монтажный переход", U'B'},
        {Category::editorial, Severity::weak, U"Без слова-признака", U'•'},
        {Category::metre, Severity::strong, U"Скопление длинных слов", U'i'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail_marker(remark(c.category, c.severity, 1, c.title)), c.marker) << show(std::u32string(key(c.category)));
    }
}

TEST(Vocabulary, CheckActionByKindThenByCategory) {
    struct Case {
        Category category;
        RemarkKind kind;
        std::u32string action;
    };
    // A known kind decides the action, whatever the category: abrupt_cut under rhythm reads like
    // strong_deviation. Kinds with no action of their own fall back to "проверить звучание
    // вслух.".
    const Case cases[] = {
        {Category::editorial, RemarkKind::abrupt_transition, U"прочитать переход вслух."},
        {Category::style, RemarkKind::abstract_words, U"проверить, не теряется ли образ."},
        {Category::rhythm, RemarkKind::abrupt_cut, U"прочитать вместе с соседними строками."},
        {Category::rhythm, RemarkKind::strong_deviation, U"прочитать вместе с соседними строками."},
        {Category::spelling, RemarkKind::possible_misspelling, U"сверить слово или добавить в словарь."},
        {Category::repetition, RemarkKind::repeated_word, U"проверить, намеренный ли повтор."},
        {Category::technical, RemarkKind::dense_punctuation, U"проверить звучание вслух."},
        {Category::style, RemarkKind::long_words, U"проверить звучание вслух."},
        {Category::editorial, RemarkKind::repeated_opening, U"проверить звучание вслух."},
        {Category::metre, RemarkKind::stress_on_weak, U"проверить звучание вслух."},
    };
    for (const Case& c : cases) {
        Remark h = remark(c.category, Severity::medium, 1);
        h.kind = c.kind;
        EXPECT_EQ(check_action(h), c.action) << show(c.action);
        h.title = U"Резкий монтажный переход";
        EXPECT_EQ(check_action(h), c.action) << "a reworded title: " << show(c.action);
    }
}

TEST(Vocabulary, TagForHighlightFallsBackToTheMediumTagThenTechnicalMedium) {
    struct Case {
        Category category;
        Severity severity;
        std::u32string tag;
    };
    // The tag is "<category>_<severity>" when that tag exists; otherwise "<category>_medium", and
    // failing that "technical_medium". Metre has neither tag, so it always lands on
    // technical_medium.
    const Case cases[] = {
        {Category::repetition, Severity::strong, U"repetition_medium"},
        {Category::repetition, Severity::weak, U"repetition_medium"},
        {Category::rhythm, Severity::weak, U"rhythm_medium"},
        {Category::rhythm, Severity::strong, U"rhythm_strong"},
        {Category::spelling, Severity::weak, U"spelling_medium"},
        {Category::style, Severity::weak, U"style_medium"},
        {Category::style, Severity::info, U"style_medium"},
        {Category::editorial, Severity::weak, U"editorial_weak"},
        {Category::technical, Severity::strong, U"technical_strong"},
        {Category::technical, Severity::info, U"technical_medium"},
        {Category::metre, Severity::strong, U"technical_medium"},
        {Category::metre, Severity::medium, U"technical_medium"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tag_for_remark(remark(c.category, c.severity, 1)), c.tag)
            << show(std::u32string(key(c.category))) << " " << show(std::u32string(key(c.severity)));
    }
    // Each tag that tag_for_remark can return is checked to be a member of HIGHLIGHT_TAGS.
    for (std::u32string_view tag : HIGHLIGHT_TAGS) EXPECT_TRUE(is_highlight_tag(tag)) << show(std::u32string(tag));
}

TEST(Vocabulary, HighlightTagsAreRecognisedByTheirCategoryPrefix) {
    struct Case {
        std::u32string name;
        bool is_tag;
    };
    // A tag is recognised by a lowercase category key followed by "_". Any suffix, even an empty
    // one, counts, while a missing underscore or a capital letter does not.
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
    // Runs of whitespace collapse to one blank and the ends are trimmed. A text longer than
    // max_length keeps max_length − 1 code points plus "…": 29 letters with a limit of 28 become
    // 27 letters and the ellipsis.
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
    // Letters outside the Russian alphabet are skipped before the word and end it after it. "ї"
    // cuts "Київ" to "ки", a combining accent cuts "мо́ре" to "мо", and a hyphen cuts "по-русски"
    // to "по". The word is returned in lowercase, with "Ё" becoming "ё".
    const Case cases[] = {
        {U"Hello, МИР!", U"мир"},  {U"Ёлка", U"ёлка"},    {U"Київ", U"ки"},
        {U"мо\u0301ре", U"мо"},     {U"123 abc", U""},    {U"", U""},
        {U"по-русски", U"по"},     {U"tree ДОМ дом", U"дом"},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_first_russian_word(c.text), c.word) << show(c.text);
}
